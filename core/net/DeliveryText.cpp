#include "net/DeliveryText.h"

#include <vector>

#include "data/DataImport.h"
#include "shell/Encoding.h"
#include "shell/TextFile.h"

namespace qzd {

namespace {

bool HasControlBytes(std::string_view bytes) {
    for (unsigned char c : bytes)
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7f) return true;
    return false;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && SameTextAscii(s.substr(0, prefix.size()), prefix);
}

bool IsHtml(const std::string& text) {
    const std::string_view t = TrimView(text);
    if (!t.empty() && t.front() == '<') return true;
    const std::string lower = AsciiLower(text.substr(0, 4096));
    return lower.find("<html") != std::string::npos || lower.find("<!doctype") != std::string::npos ||
           lower.find("<body") != std::string::npos;
}

bool IsSqlKind(int kind) { return kind != kDataMedia && kind != kDataOdds; }

// Why a line (trimmed, not blank) is not a line of the kind ("" when it is).
std::string LineOfKind(int kind, const std::string& line) {
    if (IsSqlKind(kind)) {
        if (line.rfind("--", 0) == 0) return {};
        const char c = line[0];
        return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) ? std::string() : "不是 SQL 语句";
    }
    if (kind == kDataMedia) return line.find('|') != std::string::npos ? std::string() : "不是媒体推荐";
    if (line.front() == '[' || line.front() == ';' || line.find('=') != std::string::npos) return {};
    return "不是赔率数据";
}

// A statement complete as far as its text shows: quotes and brackets closed, an INSERT ending with
// its value list, an UPDATE or DELETE with its WHERE clause.
bool IsCompleteStatement(const std::string& line) {
    bool quoted = false;
    int depth = 0;
    for (char c : line) {
        if (c == '\'') quoted = !quoted;
        else if (!quoted && c == '(') ++depth;
        else if (!quoted && c == ')') --depth;
    }
    if (quoted || depth != 0) return false;
    if (StartsWithNoCase(line, "INSERT") || StartsWithNoCase(line, "REPLACE")) return line.back() == ')';
    if (StartsWithNoCase(line, "UPDATE") || StartsWithNoCase(line, "DELETE"))
        return AsciiUpper(line).find(" WHERE ") != std::string::npos;
    return true;
}

}  // namespace

std::string CheckDeliveryText(int kind, std::string_view bytes) {
    if (bytes.empty()) return {};
    const std::string text = DecodeText(bytes);
    // Bytes that are neither UTF-8 nor GBK come out of the decoding as U+FFFD.
    if (HasControlBytes(bytes) || text.find("\xEF\xBF\xBD") != std::string::npos) return "含有二进制内容，不是文本文件";
    if (IsHtml(text)) return "是网页（HTML），不是数据文件";
    const std::vector<std::string> lines = SplitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = Trim(lines[i]);
        if (line.empty()) continue;
        const std::string why = LineOfKind(kind, line);
        if (!why.empty()) return "第 " + std::to_string(i + 1) + " 行" + why;
    }
    // The server's files end every line with a break: a last line without one was cut off, unless
    // it is a statement that shows itself complete.
    const char end = bytes.back();
    const std::string last = lines.empty() ? std::string() : Trim(lines.back());
    if (end != '\n' && end != '\r' && !last.empty() && !(IsSqlKind(kind) && IsCompleteStatement(last)))
        return "最后一行不完整（文件在中途被截断）";
    return {};
}

}  // namespace qzd
