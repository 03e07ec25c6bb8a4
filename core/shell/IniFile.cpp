/*
 * Keeps an ini text as a vector of lines and edits single lines in place. Reads find a header with
 * FindSection and a key inside its body with FindKey. Writes replace, insert or append one line,
 * then call SaveIfAuto. Every public method except ReadInteger, ReadInt64, ReadBool and ReadIdents
 * takes FLock itself; those four reach it through ReadString or ReadSectionValues. FindSection and
 * FindKey rely on the caller holding it.
 */
#include "shell/IniFile.h"

#include <charconv>

#include "shell/Encoding.h"
#include "shell/TextFile.h"

namespace qzd {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// A body ends at an empty line or a line starting with "[", so a key written after a blank line
// inside a section is not seen as part of it.
bool EndsBody(const std::string& line) { return line.empty() || line[0] == '['; }

// Header text "[section]" compared with the line in any ASCII letter case, nothing around it.
bool IsHeader(const std::string& line, std::string_view section) {
    // Example: section "Main" matches "[main]" (6 = 4 + 2 bytes) but not "[Main] " or " [Main]".
    return line.size() == section.size() + 2 && line.front() == '[' && line.back() == ']' &&
           SameTextAscii(std::string_view(line).substr(1, section.size()), section);
}

bool KeyLineMatches(const std::string& line, std::string_view ident) {
    // The size check keeps line[ident.size()] in range. Ident "Port" matches "Port=80" but not
    // "Ports=1" or "Port =80", since the "=" must follow the key at once.
    return line.size() > ident.size() && line[ident.size()] == '=' && StartsWith(line, ident);
}

// A value must stay on its line: every line break inside it is written as a blank.
std::string OneLine(std::string_view value) {
    std::string r;
    r.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '\r') {
            // CR LF counts as one break, so "a\r\nb\nc" becomes "a b c".
            if (i + 1 < value.size() && value[i + 1] == '\n') ++i;
            r += ' ';
        } else if (c == '\n') {
            r += ' ';
        } else {
            r += c;
        }
    }
    return r;
}

template <typename Int>
bool ParseDecimal(std::string_view text, Int& out) {
    std::string_view t = TrimView(text);
    // from_chars takes a leading "-" but not "+", so one "+" is dropped here.
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    if (t.empty()) return false;
    Int v{};
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, 10);
    if (ec != std::errc() || p != t.data() + t.size()) return false;
    out = v;
    return true;
}

}  // namespace

TExtIniFile::TExtIniFile(const std::string& fileName, bool autoSave) : FFileName(fileName), FAutoSave(autoSave) {
    if (FFileName.empty()) return;
    std::string text;
    if (!ReadTextFile(FFileName, text)) return;
    std::string eol = DetectLineBreak(text);
    if (!eol.empty()) FLineBreak = eol;
    FTrailingBreak = text.empty() || text.back() == '\n' || text.back() == '\r';
    FLines = SplitLines(text);
}

long TExtIniFile::FindSection(std::string_view section) const {
    for (size_t i = 0; i < FLines.size(); ++i)
        if (IsHeader(FLines[i], section)) return static_cast<long>(i);
    return -1;
}

long TExtIniFile::FindKey(long h, std::string_view ident) const {
    for (size_t j = static_cast<size_t>(h) + 1; j < FLines.size(); ++j) {
        const std::string& line = FLines[j];
        if (EndsBody(line)) break;
        if (KeyLineMatches(line, ident)) return static_cast<long>(j);
    }
    return -1;
}

std::string TExtIniFile::ReadString(std::string_view section, std::string_view ident, std::string_view def) const {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    long h = FindSection(section);
    if (h < 0) return std::string(def);
    long k = FindKey(h, ident);
    if (k < 0) return std::string(def);
    return FLines[static_cast<size_t>(k)].substr(ident.size() + 1);
}

int TExtIniFile::ReadInteger(std::string_view section, std::string_view ident, int def) const {
    int v = def;
    return ParseDecimal(ReadString(section, ident), v) ? v : def;
}

int64_t TExtIniFile::ReadInt64(std::string_view section, std::string_view ident, int64_t def) const {
    int64_t v = def;
    return ParseDecimal(ReadString(section, ident), v) ? v : def;
}

bool TExtIniFile::ReadBool(std::string_view section, std::string_view ident, bool def) const {
    std::string v = ReadString(section, ident);
    std::string_view t = TrimView(v);
    // Only an exact "1" or "0" after trimming counts; "true" or "yes" fall back to def.
    if (t == "1") return true;
    if (t == "0") return false;
    return def;
}

bool TExtIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    std::string keyLine;
    keyLine.reserve(ident.size() + value.size() + 1);
    keyLine.append(ident);
    keyLine += '=';
    keyLine += OneLine(value);

    long h = FLines.empty() ? -1 : FindSection(section);
    if (h < 0) {
        std::string header;
        header.reserve(section.size() + 2);
        header += '[';
        header.append(section);
        header += ']';
        FLines.push_back(std::move(header));
        FLines.push_back(std::move(keyLine));
    } else if (static_cast<size_t>(h) + 1 == FLines.size()) {
        FLines.push_back(std::move(keyLine));
    } else {
        // Example: with lines "[A]", "x=1", "", "[B]", WriteString("A", "y", "2") passes "x=1",
        // meets the empty line at index 2 and inserts "y=2" there, before the blank.
        size_t j = static_cast<size_t>(h) + 1;
        for (; j < FLines.size(); ++j) {
            std::string& line = FLines[j];
            if (EndsBody(line)) {
                FLines.insert(FLines.begin() + static_cast<long>(j), std::move(keyLine));
                break;
            }
            if (KeyLineMatches(line, ident)) {
                line = std::move(keyLine);
                break;
            }
        }
        // Only a body that runs to the last line leaves the loop without a break; the key then
        // goes at the end.
        if (j == FLines.size()) FLines.push_back(std::move(keyLine));
    }
    return SaveIfAuto();
}

bool TExtIniFile::WriteInteger(std::string_view section, std::string_view ident, int64_t value) {
    return WriteString(section, ident, std::to_string(value));
}

bool TExtIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    return WriteString(section, ident, value ? "1" : "0");
}

void TExtIniFile::ReadIdents(std::string_view section, std::vector<std::string>& strings) const {
    std::vector<std::pair<std::string, std::string>> entries;
    ReadSectionValues(section, entries);
    strings.reserve(strings.size() + entries.size());
    for (auto& e : entries) strings.push_back(std::move(e.first));
}

void TExtIniFile::ReadSectionValues(std::string_view section,
                                    std::vector<std::pair<std::string, std::string>>& entries) const {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    // A text held only in memory, or a file not yet saved, yields no entries even when FLines
    // holds the section.
    if (FFileName.empty() || !FileExists(FFileName)) return;
    long h = FindSection(section);
    if (h < 0) return;
    for (size_t j = static_cast<size_t>(h) + 1; j < FLines.size(); ++j) {
        const std::string& line = FLines[j];
        if (EndsBody(line)) break;
        size_t eq = line.find('=');
        // Split at the first "=", so "a=b=c" gives key "a" and value "b=c"; lines without "=" are
        // skipped.
        if (eq != std::string::npos) entries.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
}

bool TExtIniFile::EraseSection(std::string_view section) {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    long h = FindSection(section);
    if (h < 0) return true;
    // Unlike FindKey, the erase runs past empty lines and stops only at the next "[" line or the
    // end. A missing section counts as erased and nothing is saved.
    size_t end = static_cast<size_t>(h) + 1;
    while (end < FLines.size() && (FLines[end].empty() || FLines[end][0] != '[')) ++end;
    FLines.erase(FLines.begin() + h, FLines.begin() + static_cast<long>(end));
    return SaveIfAuto();
}

bool TExtIniFile::SectionExists(std::string_view section) const {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    return FindSection(section) >= 0;
}

bool TExtIniFile::ValueExists(std::string_view section, std::string_view ident) const {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    long h = FindSection(section);
    return h >= 0 && FindKey(h, ident) >= 0;
}

void TExtIniFile::SetText(std::string_view text) {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    // FLineBreak and FTrailingBreak keep their loaded values, so the next save still uses them.
    FLines = SplitLines(text);
}

std::string TExtIniFile::GetText() const {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    std::string text = JoinLines(FLines, FLineBreak);
    // FTrailingBreak false means the loaded file ended without a break, so the join is shortened
    // by one break to match.
    if (!FTrailingBreak && !text.empty()) text.resize(text.size() - FLineBreak.size());
    return text;
}

bool TExtIniFile::Save() {
    // WriteString already holds FLock when it reaches here through SaveIfAuto, and GetText takes
    // it again; the recursive mutex allows both.
    std::lock_guard<std::recursive_mutex> guard(FLock);
    if (FFileName.empty()) return false;
    return WriteFileAtomic(FFileName, Utf8ToGbk(GetText()));
}

bool TExtIniFile::SaveIfAuto() {
    // Returns true when nothing needs saving, so a write reports false only for a failed save.
    if (!FAutoSave || FFileName.empty()) return true;
    return Save();
}

}  // namespace qzd
