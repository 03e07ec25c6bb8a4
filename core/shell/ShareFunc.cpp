/*
 * Makes 24-digit hexadecimal ids, keeps a process-wide register of temporary files that are
 * unlinked when it is destroyed, deletes files by wildcard mask, and supplies byte, UTF-8
 * position, line-break and date helpers. The id state pairs a machine number with an atomic
 * counter. Both are built once during static initialization, and GenId combines them with the
 * wall-clock second and the kernel thread id. Each temporary-file maker creates the file through
 * CreateUniqueFile and then registers it with TempFileList, so the file is removed at process end
 * unless Remove is called. DeleteFiles splits a path mask into a folder and a name mask for
 * DeleteSomeFiles, which collects every match before unlinking any.
 */
#include "shell/ShareFunc.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "shell/Encoding.h"
#include "shell/TextFile.h"

namespace qzd {

// ---- Unique ids ---------------------------------------------------------------------------

namespace {

uint32_t TickCount() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // Milliseconds on the monotonic clock, cut to 32 bits, so the value wraps about every 49.7
    // days; only its low 24 bits reach an id, because FormatObjectId masks the counter.
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

// The kernel's thread id from the gettid system call; FormatObjectId keeps only its low 16 bits.
uint32_t CurrentThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

std::string FirstLineOf(const char* path) {
    std::string bytes;
    // ReadFileBytes caps the size and refuses non-regular files; an unreadable file yields "",
    // which MachineNumberFromId then rejects.
    if (!ReadFileBytes(path, bytes)) return {};
    size_t eol = bytes.find_first_of("\r\n");
    // With no CR or LF in the text, substr(0, npos) keeps the whole text.
    return Trim(bytes.substr(0, eol));
}

// Set once per process: the machine number and the counter's start at the tick count.
struct TIdState {
    // The machine-id and host-name lookups run here, once, when the state is first built.
    uint32_t Machine = GenIdMachineNumber();
    std::atomic<uint32_t> Counter{TickCount()};
};

// A function-local static is built on the first call, and the language makes that construction
// thread-safe.
TIdState& IdState() {
    static TIdState state;
    return state;
}

// The machine number and the counter are fixed when the program starts, not at the first id.
const bool kIdStateReady = (IdState(), true);

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::optional<uint32_t> MachineNumberFromId(std::string_view machineId) {
    // Fewer than six characters, including the empty text of an unreadable file, give nothing;
    // characters after the sixth are ignored, so the result is at most 0xFFFFFF.
    if (machineId.size() < 6) return std::nullopt;
    uint32_t n = 0;
    for (size_t i = 0; i < 6; ++i) {
        char c = machineId[i];
        if (!IsHexDigit(c)) return std::nullopt;
        // OR-ing 0x20 lowers an ASCII capital, so 'B' and 'b' both give 11; "0a1B2c" yields
        // 0x0a1b2c.
        uint32_t d = (c <= '9') ? static_cast<uint32_t>(c - '0') : static_cast<uint32_t>((c | 0x20) - 'a' + 10);
        n = n * 16 + d;
    }
    return n;
}

uint32_t FoldMachineName(std::string_view name) {
    // Digits map to 0..9 and letters to 10..35, as in base 36, and case does not matter because
    // 'A' and 'a' agree mod 32. For example, "A1" gives 65793*36+10 = 2368558, then 2368558*36+1 =
    // 85268089, which is masked to 1382009. An empty name gives 0x010101.
    uint32_t n = 0x010101;
    for (char c : name) {
        if (c >= '0' && c <= '9') {
            n = (n * 36u + static_cast<uint32_t>(c - '0')) & 0xFFFFFFu;
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            n = (n * 36u + static_cast<uint32_t>(c) % 32u + 9u) & 0xFFFFFFu;
        }
    }
    return n;
}

uint32_t GenIdMachineNumber() {
    // The two machine-id files are tried in order; the first whose first line starts with six
    // hexadecimal digits decides.
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"})
        if (auto n = MachineNumberFromId(FirstLineOf(path))) return *n;
    std::string name;
    char host[256] = {};
    // Passing one byte less than the zero-filled buffer keeps a terminating zero even when the
    // name is cut.
    if (::gethostname(host, sizeof host - 1) == 0) name = host;
    if (name.empty())
        if (const char* v = std::getenv("COMPUTERNAME")) name = v;
    if (name.empty())
        if (const char* v = std::getenv("HOSTNAME")) name = v;
    // When every source is empty, folding "" gives 0x010101.
    return FoldMachineName(name);
}

std::string FormatObjectId(uint32_t seconds, uint32_t machine, uint32_t threadId, uint32_t counter) {
    // The masks fit each value to its field width, so the text is always 24 digits plus the
    // terminator; (5, 0x1234567, 0x12345, 7) gives "00000005" "234567" "2345" "000007".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%08x%06x%04x%06x", seconds, machine & 0xFFFFFFu, threadId & 0xFFFFu,
                  counter & 0xFFFFFFu);
    return buf;
}

std::string GenId() {
    TIdState& st = IdState();
    // fetch_add returns the old value, so every caller gets a distinct new value even with relaxed
    // ordering, since only atomicity is needed; the 24 kept bits repeat after 2^24 ids.
    uint32_t counter = st.Counter.fetch_add(1, std::memory_order_relaxed) + 1;
    auto seconds = static_cast<uint32_t>(std::time(nullptr));
    return FormatObjectId(seconds, st.Machine, CurrentThreadId(), counter);
}

// ---- Temporary files ----------------------------------------------------------------------

void TVtTempFileList::Add(const std::string& fileName) {
    // An empty name is skipped, and a name already present is not added again, so DeleteAll tries
    // each path only once.
    if (fileName.empty()) return;
    std::lock_guard<std::mutex> guard(FLock);
    if (std::find(FFiles.begin(), FFiles.end(), fileName) == FFiles.end()) FFiles.push_back(fileName);
}

void TVtTempFileList::Remove(const std::string& fileName) {
    std::lock_guard<std::mutex> guard(FLock);
    // Forgets every copy of the name; the file stays on disk.
    FFiles.erase(std::remove(FFiles.begin(), FFiles.end(), fileName), FFiles.end());
}

std::vector<std::string> TVtTempFileList::Files() const {
    std::lock_guard<std::mutex> guard(FLock);
    // Returns a copy, so callers can iterate over it without holding the lock.
    return FFiles;
}

// The lock is held through all unlinks; failed unlinks are not counted but still leave the list,
// so they are never retried.
int TVtTempFileList::DeleteAll() {
    std::lock_guard<std::mutex> guard(FLock);
    int deleted = 0;
    for (const auto& f : FFiles)
        if (::unlink(f.c_str()) == 0) ++deleted;
    FFiles.clear();
    return deleted;
}

// Runs at process end for the static list of TempFileList, which unlinks every file still
// registered.
TVtTempFileList::~TVtTempFileList() { DeleteAll(); }

TVtTempFileList& TempFileList() {
    // Made with the id state so that it outlives nothing it depends on; destroyed at process
    // end, which deletes the files.
    static TVtTempFileList list;
    return list;
}

std::string GetTempDir() {
    const char* t = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string dir = (t && *t) ? t : "/tmp";
    return IncludeTrailingSlash(dir);
}

namespace {

// The file is made here, exclusively and under a name no one can guess (the id alone is
// predictable: time, machine and a counter), so nobody can plant a file or a link under it first,
// least of all in the shared temporary folder.
std::string MakeRegisteredTempFile(const std::string& folder, std::string_view suffix) {
    // The "~" prefix is what DeleteWorkingFiles later matches with "~*" in the application folder.
    std::string name = CreateUniqueFile(folder, "~" + GenId(), "_" + std::string(suffix));
    TempFileList().Add(name);
    return name;
}

}  // namespace

std::string GetTempFile(std::string_view suffix) { return MakeRegisteredTempFile(GetTempDir(), suffix); }

std::string GetAppPathTempFile(std::string_view suffix) {
    // The machine data folder is made first so that the file can be created inside it.
    EnsureMachineDataDir();
    return MakeRegisteredTempFile(MachineDataDir(), suffix);
}

std::string GetAppDirTempFile(std::string_view suffix) { return MakeRegisteredTempFile(AppDir(), suffix); }

// ---- Files --------------------------------------------------------------------------------

std::string ReadFromTextFile(const std::string& path) {
    std::string text;
    // ReadTextFile clears the text before reading, so a failed read returns "".
    ReadTextFile(path, text);
    return text;
}

bool Write2TextFile(const std::string& path, std::string_view text, bool gbk) {
    return WriteTextFile(path, text, gbk);
}

namespace {

// Converts ASCII letters only; other bytes, including those of UTF-8 characters, must match
// exactly.
char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Greedy matching with one backtrack point: after a mismatch following a '*', the star swallows
// one more name byte and matching resumes just after it. Matching "abc.txt" against "*.txt"
// retries at n = 1, 2 and 3 until '.' meets '.'. A '?' matches a single byte, not a whole UTF-8
// character.
bool Wild(std::string_view name, std::string_view mask) {
    size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (m < mask.size() && (mask[m] == '?' || Up(mask[m]) == Up(name[n]))) {
            ++m;
            ++n;
        } else if (starM != std::string_view::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

}  // namespace

bool MatchesFileMask(std::string_view name, std::string_view mask) {
    if (mask.empty() || name.empty()) return false;
    if (mask == "*.*" || mask == "*") return true;
    // Wild must fail first: "read*.*" fails on "readme", which has no dot, and is then retried as
    // "read*", which matches.
    if (Wild(name, mask)) return true;
    // "x.*" also takes names without any extension.
    if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
        return Wild(name, mask.substr(0, mask.size() - 2));
    return false;
}

int DeleteSomeFiles(std::string_view folder, std::string_view mask) {
    if (mask.empty()) return 0;
    std::string dir = folder.empty() ? std::string("./") : IncludeTrailingSlash(NormalizeSeparators(folder));
    // An empty folder means the current one; a folder that cannot be opened deletes nothing.
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    std::vector<std::string> victims;
    while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        if (!MatchesFileMask(name, mask)) continue;
        std::string path = dir + std::string(name);
        struct stat st {};
        // lstat judges a link by itself, so a link to a folder is unlinked while a real folder is
        // skipped; entries that cannot be examined are skipped.
        if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        victims.push_back(std::move(path));
    }
    ::closedir(d);
    // Unlinking waits until the listing is closed, so the folder does not change while readdir
    // walks it.
    int deleted = 0;
    for (const auto& v : victims)
        if (::unlink(v.c_str()) == 0) ++deleted;
    return deleted;
}

int DeleteFiles(std::string_view mask) {
    std::string m = NormalizeSeparators(mask);
    // "/tmp/~*.txt" gives folder "/tmp/" and name mask "~*.txt"; a mask ending in '/' leaves an
    // empty name mask and deletes nothing.
    size_t slash = m.rfind('/');
    if (slash == std::string::npos) return DeleteSomeFiles("", m);
    return DeleteSomeFiles(m.substr(0, slash + 1), m.substr(slash + 1));
}

// ---- Characters ---------------------------------------------------------------------------

int GetCharCount(std::string_view text, char ch) {
    // Counts bytes, so the result only means a character count for an ASCII character.
    return static_cast<int>(std::count(text.begin(), text.end(), ch));
}

int GetCharCount(std::string_view text, std::string_view ch) {
    // Matches do not overlap, so "aaaa" holds "aa" twice; an empty ch gives 0 instead of looping
    // forever.
    if (ch.empty()) return 0;
    int n = 0;
    for (size_t i = text.find(ch); i != std::string_view::npos; i = text.find(ch, i + ch.size())) ++n;
    return n;
}

std::string CharReplace(std::string_view text, char from, char to) {
    std::string r(text);
    std::replace(r.begin(), r.end(), from, to);
    return r;
}

std::string CharReplace(std::string_view text, std::string_view from, std::string_view to) {
    // An empty from returns the text unchanged and keeps the loop below from never advancing.
    if (from.empty()) return std::string(text);
    std::string r;
    r.reserve(text.size());
    size_t i = 0;
    // Scanning resumes after each replaced match, so inserted text is never rescanned and matches
    // do not overlap: "aaa" with "aa" replaced by "b" gives "ba".
    for (size_t j = text.find(from); j != std::string_view::npos; j = text.find(from, i)) {
        r.append(text.substr(i, j - i));
        r.append(to);
        i = j + from.size();
    }
    r.append(text.substr(i));
    return r;
}

size_t PosChar(std::string_view ch, std::string_view text, size_t start) { return Utf8Pos(ch, text, start); }

size_t PosChar(char ch, std::string_view text, size_t start) {
    return Utf8Pos(std::string_view(&ch, 1), text, start);
}

size_t LastPosChar(std::string_view ch, std::string_view text) {
    if (ch.empty()) return 0;
    // k counts characters while i steps by whole UTF-8 characters, so a match is only tried at the
    // start of a character. Each match overwrites found, leaving the last one. Matches may
    // overlap: "aaa" searched for "aa" gives 2.
    size_t found = 0, k = 1;
    for (size_t i = 0; i < text.size(); i += Utf8CharLen(text, i), ++k)
        if (text.size() - i >= ch.size() && text.compare(i, ch.size(), ch) == 0) found = k;
    return found;
}

size_t LastPosChar(char ch, std::string_view text) { return LastPosChar(std::string_view(&ch, 1), text); }

int HalfSearch(const std::vector<std::string>& sorted, std::string_view text) {
    // string_view comparison orders bytes as unsigned char, so the list must be sorted the same
    // way; with duplicates, the first of them is found.
    auto it = std::lower_bound(sorted.begin(), sorted.end(), text,
                               [](const std::string& a, std::string_view b) { return std::string_view(a) < b; });
    // lower_bound only gives the first element not less than text, so equality is checked before
    // its index is returned.
    if (it != sorted.end() && *it == text) return static_cast<int>(it - sorted.begin());
    return -1;
}

// ---- Line-break encoding ------------------------------------------------------------------

std::string EncodeLineBreaks(std::string_view text) {
    std::string r;
    r.reserve(text.size() + 8);
    // For example, "a" CR LF "b" LF "c" CR "d" becomes "a;" 7 "b;" 7 "c;d"; after decoding, the
    // lone LF comes back as CR LF.
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            r += ';';
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                r += '\x07';
                ++i;
            }
        } else if (c == '\n') {
            r += ";\x07";
        } else {
            r += c;
        }
    }
    return r;
}

std::string DecodeLineBreaks(std::string_view text) {
    std::string r;
    r.reserve(text.size() + 8);
    // A character 7 that does not follow ';' is copied unchanged.
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == ';') {
            r += '\r';
            if (i + 1 < text.size() && text[i + 1] == '\x07') {
                r += '\n';
                ++i;
            }
        } else {
            r += c;
        }
    }
    return r;
}

// ---- Dates and times ----------------------------------------------------------------------

namespace {

// There is no bounds check, so the caller must ensure pos + count does not exceed s.size(); out is
// only written on success.
bool Digits(std::string_view s, size_t pos, size_t count, int& out) {
    int v = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        char c = s[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

TDateTime FromFields(int y, int mo, int d, int h, int mi, int s) {
    using namespace std::chrono;
    // Builds the value without validating the fields; GetGoDateTime checks them first, and
    // LocalNow passes fields from localtime_r.
    return sys_days{year{y} / month{static_cast<unsigned>(mo)} / day{static_cast<unsigned>(d)}} + hours{h} +
           minutes{mi} + seconds{s};
}

}  // namespace

std::optional<TDateTime> GetGoDateTime(std::string_view text) {
    using namespace std::chrono;
    // Only a length of 10, or of 19 or more, passes; lengths 11 to 18 are refused, and characters
    // past the 19th are ignored.
    if (text.size() != 10 && text.size() < 19) return std::nullopt;
    int y, mo, d, h = 0, mi = 0, s = 0;
    if (!Digits(text, 0, 4, y) || text[4] != '-' || !Digits(text, 5, 2, mo) || text[7] != '-' ||
        !Digits(text, 8, 2, d))
        return std::nullopt;
    // ok() refuses month 00 or 13, day 00, and February 29 outside leap years.
    if (!year_month_day{year{y} / month{static_cast<unsigned>(mo)} / day{static_cast<unsigned>(d)}}.ok())
        return std::nullopt;
    if (text.size() >= 19) {
        if (!Digits(text, 11, 2, h) || text[13] != ':' || !Digits(text, 14, 2, mi) || text[16] != ':' ||
            !Digits(text, 17, 2, s))
            return std::nullopt;
        // A second of 60 is refused.
        if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    }
    return FromFields(y, mo, d, h, mi, s);
}

TDateTime LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    // The local broken-down fields are stored as if they were UTC, so the formatters print the
    // local clock without a zone.
    return FromFields(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::string FormatDate(TDateTime t) {
    using namespace std::chrono;
    // floor rounds down rather than truncating, so a time before the epoch still lands on its own
    // day.
    year_month_day ymd{floor<days>(t)};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return buf;
}

std::string FormatSeconds(double seconds) {
    char buf[64];
    // A negative duration prints as 0.000.
    std::snprintf(buf, sizeof buf, "%.3f 秒", seconds < 0 ? 0.0 : seconds);
    return buf;
}

std::string FormatTime(TDateTime t) {
    using namespace std::chrono;
    // Seconds since midnight; 3725 gives "1:02:05", with hours written without a leading zero.
    auto secs = (t - floor<days>(t)).count();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                  static_cast<int>(secs % 60));
    return buf;
}

std::string FormatDateTime(TDateTime t) { return FormatDate(t) + " " + FormatTime(t); }

}  // namespace qzd
