/*
 * Reads, decodes and atomically writes whole text files, and splits or joins their lines. Every
 * read goes through ReadFileBytes, which hands the kMaxTextFileBytes cap to ReadRegularFile and
 * drops its error message. Decoding and GBK conversion are done by the Encoding.h functions, and
 * writing by WriteFileAtomic.
 */
#include "shell/TextFile.h"

#include "shell/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace qzd {

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    std::string err;
    // The error text is discarded, so callers only see true or false.
    return ReadRegularFile(path, kMaxTextFileBytes, bytes, err);
}

bool ReadTextFile(const std::string& path, std::string& out, TTextEncoding& detected) {
    std::string bytes;
    // out and detected are set before reading, so a failed read leaves "" and Utf8.
    out.clear();
    detected = TTextEncoding::Utf8;
    if (!ReadFileBytes(path, bytes)) return false;
    out = DecodeText(bytes, detected);
    return true;
}

bool ReadTextFile(const std::string& path, std::string& out) {
    TTextEncoding e;
    return ReadTextFile(path, out, e);
}

bool WriteTextFile(const std::string& path, std::string_view utf8Text, bool gbk) {
    if (gbk) return WriteFileAtomic(path, Utf8ToGbk(utf8Text));
    return WriteFileAtomic(path, utf8Text);
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0, i = 0, n = text.size();
    while (i < n) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            // A CR directly followed by an LF is one break: "a" CR LF "b" LF LF "c" gives "a",
            // "b", "" and "c".
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // Text after the last break is kept as a final line.
    if (start < n) lines.emplace_back(text.substr(start));
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines, std::string_view eol) {
    size_t total = 0;
    for (const auto& l : lines) total += l.size() + eol.size();
    std::string out;
    out.reserve(total);
    for (const auto& l : lines) {
        out += l;
        out += eol;
    }
    return out;
}

std::string DetectLineBreak(std::string_view text) {
    size_t i = text.find_first_of("\r\n");
    if (i == std::string_view::npos) return {};
    if (text[i] == '\n') return "\n";
    if (i + 1 < text.size() && text[i + 1] == '\n') return "\r\n";
    return "\r";
}

bool FileExists(const std::string& path) {
    struct stat st {};
    // stat follows links, and anything that is not a folder counts, including devices and FIFOs.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace qzd
