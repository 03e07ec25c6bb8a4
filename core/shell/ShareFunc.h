#pragma once
// Small shared helpers: unique ids, registered temporary files, whole-file text, file deletion
// by mask, and character/bit helpers. Text positions are 1-based character positions (UTF-8
// aware, see Encoding.h); 0 means "none".
#include <chrono>
#include <concepts>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "shell/AppPaths.h"

namespace qzd {

// ---- Unique ids ---------------------------------------------------------------------------
// 24 lowercase hexadecimal digits: Unix seconds (8), machine number (6), thread id (4),
// counter (6). The counter starts at the tick count at process start and is incremented
// atomically before each id, so two ids of the same second differ in their last six digits.
std::string GenId();

// The pieces of an id, for callers and tests that need them.
std::string FormatObjectId(uint32_t seconds, uint32_t machine, uint32_t threadId, uint32_t counter);
// Machine number: the first six hexadecimal digits of the machine id (/etc/machine-id), else
// the host name folded by FoldMachineName.
uint32_t GenIdMachineNumber();
// Folds a computer name into a 24-bit number, starting at 0x010101: a digit d turns n into
// (n * 36 + d) mod 2^24, a letter into (n * 36 + (code mod 32) + 9) mod 2^24; other characters
// are skipped.
uint32_t FoldMachineName(std::string_view name);
// Machine number from the text of a machine id (its first six characters as hexadecimal), or
// nothing when they are not six hexadecimal digits.
std::optional<uint32_t> MachineNumberFromId(std::string_view machineId);

// ---- Temporary files ----------------------------------------------------------------------
// A process-wide list of temporary files; when the process ends every registered file is
// deleted (failures ignored). Guarded by a mutex.
class TVtTempFileList {
public:
    void Add(const std::string& fileName);
    void Remove(const std::string& fileName);  // forget it without deleting
    std::vector<std::string> Files() const;
    // Deletes every registered file and clears the list; returns how many were deleted.
    int DeleteAll();
    ~TVtTempFileList();

private:
    mutable std::mutex FLock;
    std::vector<std::string> FFiles;
};
TVtTempFileList& TempFileList();

// The system temporary folder ($TMPDIR, else /tmp), with a trailing '/'.
std::string GetTempDir();
// A new empty file (mode 0600) temporary folder + "~" + GenId() + six random characters + "_" +
// suffix, created exclusively, registered in TempFileList(); "" when it could not be made.
std::string GetTempFile(std::string_view suffix);
// The same in the machine data folder (created when missing).
std::string GetAppPathTempFile(std::string_view suffix);
// The same in the application folder (undo snapshots: the program's own folder, not the shared
// temporary one; its "~" files also go with the working files when the program closes).
std::string GetAppDirTempFile(std::string_view suffix);

// ---- Files --------------------------------------------------------------------------------
// Whole file decoded to UTF-8; empty when the file is missing or unreadable.
std::string ReadFromTextFile(const std::string& path);
// Replaces the file by the text (GBK unless gbk is false), atomically.
bool Write2TextFile(const std::string& path, std::string_view text, bool gbk = true);

// Deletes the regular files matching mask, a path whose last part may hold '*' and '?'
// ("*.*" matches every name; letter case is ignored; '\' is read as a separator).
// Returns how many were deleted; failures are ignored.
int DeleteFiles(std::string_view mask);
// The same for a name mask inside folder.
int DeleteSomeFiles(std::string_view folder, std::string_view mask);
// Name matching as DeleteFiles does it.
bool MatchesFileMask(std::string_view name, std::string_view mask);

// ---- Bits and characters ------------------------------------------------------------------
template <std::integral T>
int Bits1InBin(T value) {
    using U = std::make_unsigned_t<T>;
    U v = static_cast<U>(value);
    int n = 0;
    while (v) { v &= static_cast<U>(v - 1); ++n; }
    return n;
}

// Occurrences of a character (an ASCII byte, or one UTF-8 character given as text).
int GetCharCount(std::string_view text, char ch);
int GetCharCount(std::string_view text, std::string_view ch);

// Every occurrence of one character replaced by another.
std::string CharReplace(std::string_view text, char from, char to);
std::string CharReplace(std::string_view text, std::string_view from, std::string_view to);

// 1-based character position of the first occurrence of ch at or after the character position
// start (start < 1 reads as 1); 0 for none.
size_t PosChar(char ch, std::string_view text, size_t start = 1);
size_t PosChar(std::string_view ch, std::string_view text, size_t start = 1);
// 1-based character position of the last occurrence of ch; 0 for none.
size_t LastPosChar(char ch, std::string_view text);
size_t LastPosChar(std::string_view ch, std::string_view text);

// Binary search in a list sorted by plain byte comparison; index of an exact match or -1.
int HalfSearch(const std::vector<std::string>& sorted, std::string_view text);

// ---- Line-break encoding of one-line settings values ---------------------------------------
// CR becomes ';' and an LF that follows it the character 7 (a lone LF is written as ";" + 7).
std::string EncodeLineBreaks(std::string_view text);
// ';' becomes CR and a character 7 right after it LF.
std::string DecodeLineBreaks(std::string_view text);

// ---- Dates and times -----------------------------------------------------------------------
// Civil date and time without a zone (the program writes "yyyy-MM-dd" and "H:mm:ss").
using TDateTime = std::chrono::sys_seconds;

// Reads a time stamp whose characters 1-10 are the date "yyyy-mm-dd" and 12-19 the time
// "hh:nn:ss", whatever character stands between them. A text of exactly ten characters is a
// date at midnight. Nothing when the text does not have this form or names no real date.
std::optional<TDateTime> GetGoDateTime(std::string_view text);

// The local civil time now.
TDateTime LocalNow();
// "yyyy-MM-dd", "H:mm:ss" and "yyyy-MM-dd H:mm:ss".
std::string FormatDate(TDateTime t);
std::string FormatTime(TDateTime t);
std::string FormatDateTime(TDateTime t);
// A duration as every run message writes it: seconds with three decimals and " 秒" ("0.023 秒").
std::string FormatSeconds(double seconds);

// The same helpers grouped as class functions.
struct TShareFunc {
    static std::string GetAbsolutePath(std::string_view name) { return qzd::GetAbsolutePath(name); }
    static std::string ReadFromTextFile(const std::string& path) { return qzd::ReadFromTextFile(path); }
    static bool Write2TextFile(const std::string& path, std::string_view text, bool gbk = true) {
        return qzd::Write2TextFile(path, text, gbk);
    }
    static int DeleteFiles(std::string_view mask) { return qzd::DeleteFiles(mask); }
    static int DeleteSomeFiles(std::string_view folder, std::string_view mask) {
        return qzd::DeleteSomeFiles(folder, mask);
    }
    template <std::integral T>
    static int Bits1InBin(T value) { return qzd::Bits1InBin(value); }
    static int GetCharCount(std::string_view text, char ch) { return qzd::GetCharCount(text, ch); }
    static std::string CharReplace(std::string_view text, char from, char to) {
        return qzd::CharReplace(text, from, to);
    }
    static size_t PosChar(char ch, std::string_view text, size_t start = 1) {
        return qzd::PosChar(ch, text, start);
    }
    static size_t LastPosChar(char ch, std::string_view text) { return qzd::LastPosChar(ch, text); }
    static int HalfSearch(const std::vector<std::string>& sorted, std::string_view text) {
        return qzd::HalfSearch(sorted, text);
    }
    template <typename T>
    static void Swap(T& a, T& b) { T t = std::move(a); a = std::move(b); b = std::move(t); }
};

}  // namespace qzd
