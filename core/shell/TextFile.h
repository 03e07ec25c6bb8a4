#pragma once
// Reading and writing whole text files. Reading detects the encoding (UTF-8 with or without a
// byte order mark, else GBK); the program's own text formats are written in GBK (as GB18030,
// see Encoding.h). Every write replaces the file atomically (WriteFileAtomic, AtomicFile.h).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "shell/AtomicFile.h"
#include "shell/Encoding.h"

namespace qzd {

// The largest settings, scheme, filter or delivery text read whole (a few MiB at most in use):
// bounds what a wrong path, a device or a runaway file can make the program read.
constexpr std::size_t kMaxTextFileBytes = 256u << 20;
// Raw bytes of a regular file (no device, FIFO or folder) of at most kMaxTextFileBytes; false
// when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::string& bytes);

// Whole file decoded to UTF-8; false when it cannot be read (out is then empty).
bool ReadTextFile(const std::string& path, std::string& out);
bool ReadTextFile(const std::string& path, std::string& out, TTextEncoding& detected);

// Writes utf8Text as GBK (gbk = true) or as UTF-8 without a byte order mark.
bool WriteTextFile(const std::string& path, std::string_view utf8Text, bool gbk = true);

// Lines of a text; CR LF, LF and CR each end a line. A break after the last line does not
// make an extra empty line; an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// Lines joined, each followed by eol (the form a line list is saved in).
std::string JoinLines(const std::vector<std::string>& lines, std::string_view eol = "\r\n");

// The first line break found in the text ("\r\n", "\n" or "\r"); empty when there is none.
std::string DetectLineBreak(std::string_view text);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

}  // namespace qzd
