/*
 * Builds readable crash and exception reports for this process. Stack frames are named in one of
 * three ways: through dladdr, through the function symbols read from the program file itself, or
 * as an offset into their module. RecordThrowStack keeps the stack of a throw in per-thread
 * storage, and CurrentExceptionInfo prefers that stack over the catch site when the exception
 * types match. BuildExceptionReport joins the exception, its stack and a system section into one
 * text. For fatal signals, InstallFatalSignalHandlers must run first to fill gCrashFile. The
 * handler then writes a raw backtrace to that file, and TakeCrashReport reads it back on a later
 * call, formats it and deletes it.
 */
#include "net/ExceptionReport.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "shell/Encoding.h"
#include "net/OnlineServices.h"
#include "shell/TextFile.h"

namespace qzd {

namespace detail {
// Switched by EnableThrowTracking and read with relaxed ordering by ThrowTrackingEnabled.
std::atomic<bool> gTrackThrows{false};
// Each thread keeps only its latest recorded throw, at most 64 frames, the same cap every
// backtrace call here uses.
thread_local void* tThrowStack[64];
thread_local int tThrowDepth = 0;
thread_local const std::type_info* tThrowType = nullptr;
}  // namespace detail

namespace {

// Taken during static initialization, so "main" names the thread that ran the initialization of
// this file.
const std::thread::id gMainThread = std::this_thread::get_id();

std::string Hex(const void* p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", p);
    return buf;
}

// The function symbols of the program file itself: a program that does not export its symbols
// would otherwise show only offsets for its own frames.
struct TExeSymbols {
    // Start and Size are as the symbol table gives them: offsets from the base for a
    // position-independent program, absolute addresses otherwise.
    struct TSym {
        uintptr_t Start = 0, Size = 0;
        std::string Name;
    };
    // Must stay sorted by Start, because Find binary-searches it.
    std::vector<TSym> Syms;  // by start
    bool Relative = true;    // a position-independent program: symbols are offsets from its base

    // The name and the offset into it of an address in the program (taken relative when needed).
    bool Find(uintptr_t addr, std::string& name, uintptr_t& offset) const {
        // upper_bound finds the first symbol starting after addr, and stepping back gives the last
        // one starting at or before it. With symbols at 0x1000 (size 0x40) and 0x2000, 0x1010
        // gives offset 0x10, while 0x1050 fails the size check below. A symbol of size 0 takes any
        // address up to the next one.
        auto it = std::upper_bound(Syms.begin(), Syms.end(), addr, [](uintptr_t a, const TSym& s) { return a < s.Start; });
        if (it == Syms.begin()) return false;
        --it;
        if (it->Size != 0 && addr >= it->Start + it->Size) return false;
        name = it->Name;
        offset = addr - it->Start;
        return true;
    }
};

// Any failed check leaves Syms empty, so Find then always fails and frames show offsets only.
TExeSymbols LoadExeSymbols() {
    TExeSymbols out;
    const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    struct stat st {};
    // The descriptor is closed right after mapping, since the mapping stays readable without it.
    void* map = ::fstat(fd, &st) == 0 && st.st_size > 0 ? ::mmap(nullptr, st.st_size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (map == MAP_FAILED) return out;
    const auto* base = static_cast<const unsigned char*>(map);
    const size_t size = static_cast<size_t>(st.st_size);
    const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(base);
    // Only 64-bit ELF files whose section header table lies wholly inside the file are read.
    const bool ok = size >= sizeof(Elf64_Ehdr) && std::memcmp(eh->e_ident, ELFMAG, SELFMAG) == 0 &&
                    eh->e_ident[EI_CLASS] == ELFCLASS64 && eh->e_shoff + size_t(eh->e_shnum) * sizeof(Elf64_Shdr) <= size;
    if (ok) {
        out.Relative = eh->e_type == ET_DYN;
        const auto* sh = reinterpret_cast<const Elf64_Shdr*>(base + eh->e_shoff);
        for (int i = 0; i < eh->e_shnum; ++i) {
            // A symbol table whose string table index or data lies outside the file is skipped,
            // not trusted for offsets.
            if (sh[i].sh_type != SHT_SYMTAB || sh[i].sh_link >= eh->e_shnum) continue;
            const Elf64_Shdr& strs = sh[sh[i].sh_link];
            if (sh[i].sh_offset + sh[i].sh_size > size || strs.sh_offset + strs.sh_size > size) continue;
            const auto* sym = reinterpret_cast<const Elf64_Sym*>(base + sh[i].sh_offset);
            const size_t count = sh[i].sh_size / sizeof(Elf64_Sym);
            for (size_t k = 0; k < count; ++k) {
                // Only function symbols with an address are kept, and only when their name starts
                // inside the string table. strnlen below stops the name at that table's end.
                if (ELF64_ST_TYPE(sym[k].st_info) != STT_FUNC || sym[k].st_value == 0 || sym[k].st_name >= strs.sh_size)
                    continue;
                const char* name = reinterpret_cast<const char*>(base + strs.sh_offset + sym[k].st_name);
                out.Syms.push_back({sym[k].st_value, sym[k].st_size, std::string(name, ::strnlen(name, strs.sh_size - sym[k].st_name))});
            }
        }
        std::sort(out.Syms.begin(), out.Syms.end(), [](const auto& a, const auto& b) { return a.Start < b.Start; });
    }
    ::munmap(map, size);
    return out;
}

// Loaded once, on first use, and kept for the life of the process.
const TExeSymbols& ExeSymbols() {
    static const TExeSymbols symbols = LoadExeSymbols();
    return symbols;
}

std::string OffsetText(uintptr_t offset) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "+0x%zx", static_cast<size_t>(offset));
    return buf;
}

std::string BaseName(const char* path) {
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    return slash ? slash + 1 : (path ? path : "");
}

std::string ExeBaseName() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
}

// "module: function+offset [address]" of a frame of this process. A frame above the innermost is
// a return address, which may already lie past the end of a calling function that ends with the
// call: its name is looked up one byte before.
std::string DescribeFrame(void* frame, bool returnAddress) {
    Dl_info info{};
    Dl_info self{};
    // Return addresses are looked up one byte earlier, but the printed address in brackets is
    // still the original frame.
    const auto addr = reinterpret_cast<uintptr_t>(frame) - (returnAddress ? 1 : 0);
    if (!::dladdr(reinterpret_cast<void*>(addr), &info)) return Hex(frame);
    std::string out = BaseName(info.dli_fname) + ": ";
    std::string name;
    uintptr_t offset = 0;
    if (info.dli_sname) {
        name = info.dli_sname;
        offset = addr - reinterpret_cast<uintptr_t>(info.dli_saddr);
    } else if (::dladdr(reinterpret_cast<void*>(&LoadExeSymbols), &self) && self.dli_fbase == info.dli_fbase) {
        const TExeSymbols& exe = ExeSymbols();
        const uintptr_t rel = exe.Relative ? addr - reinterpret_cast<uintptr_t>(info.dli_fbase) : addr;
        // Without a matching symbol the name stays empty and is printed as "?" followed by the
        // module-relative offset.
        if (!exe.Find(rel, name, offset)) offset = rel;
    } else {
        offset = addr - reinterpret_cast<uintptr_t>(info.dli_fbase);
    }
    out += (name.empty() ? "?" : Demangle(name)) + OffsetText(offset) + " [" + Hex(frame) + "]";
    return out;
}

// "module(symbol+0x1f) [0x...]" -> module, symbol, offset.
std::string FormatFrame(const char* raw) {
    // A line without both '(' and ')' is returned as it is.
    const std::string text = raw;
    const size_t open = text.find('(');
    const size_t plus = text.find('+', open == std::string::npos ? 0 : open);
    const size_t close = text.find(')', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos) return text;
    std::string module = text.substr(0, open);
    if (const size_t slash = module.rfind('/'); slash != std::string::npos) module.erase(0, slash + 1);
    std::string symbol, offset;
    if (plus != std::string::npos && plus < close) {
        symbol = text.substr(open + 1, plus - open - 1);
        offset = text.substr(plus, close - plus);
    } else {
        symbol = text.substr(open + 1, close - open - 1);
    }
    // For example "/usr/bin/app(+0x1a2b) [0x55…]" gives module "app" with no symbol. If that is
    // this program, 0x1a2b is looked up as an offset in its own symbols, which only makes sense
    // for a position-independent program.
    if (symbol.empty() && offset.rfind("+0x", 0) == 0 && module == ExeBaseName()) {
        // A frame of the program itself by its offset (the same program file reads its own crash file).
        std::string name;
        uintptr_t within = 0;
        const TExeSymbols& exe = ExeSymbols();
        const uintptr_t at = std::strtoull(offset.c_str() + 3, nullptr, 16);
        if (exe.Relative && exe.Find(at, name, within)) {
            symbol = name;
            offset = OffsetText(within);
        }
    }
    std::string out = module + ": " + (symbol.empty() ? "?" : Demangle(symbol)) + offset;
    // The bracketed address, when present, is kept after the name.
    if (const size_t bracket = text.find('[', close); bracket != std::string::npos) out += " " + text.substr(bracket);
    return out;
}

// Returns the trimmed text after the first colon of the first line starting with key, or "" when
// the file, the key or the colon is missing.
std::string ReadFirstLineWith(const char* file, const char* key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) {
            const size_t colon = line.find(':');
            return colon == std::string::npos ? std::string() : Trim(line.substr(colon + 1));
        }
    return {};
}

// In /proc/cpuinfo each logical processor has one line starting with "processor", which is what
// gets counted.
int CountLinesWith(const char* file, const char* key) {
    std::ifstream in(file);
    std::string line;
    int n = 0;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) ++n;
    return n;
}

// stoll reads the leading number and ignores the " kB" that follows. Rounding to the nearest MB
// turns 1536 kB into (1536+512)/1024 = 2 MB. Empty or non-numeric text gives "?".
std::string MegaBytes(const std::string& kbText) {
    try {
        return std::to_string((std::stoll(kbText) + 512) / 1024) + " MB";
    } catch (...) {
        return "?";
    }
}

// Entries with an empty name are left out. Returning 0 lets dl_iterate_phdr go on to the next
// module.
int CollectModule(dl_phdr_info* info, size_t, void* user) {
    auto* out = static_cast<std::string*>(user);
    if (info->dlpi_name && info->dlpi_name[0]) *out += " " + Hex(reinterpret_cast<void*>(info->dlpi_addr)) + " " + info->dlpi_name + "\n";
    return 0;
}

// What the signal handler needs, prepared before any signal can come.
char gCrashFile[4096];

// The header and the blank line after it are the layout TakeCrashReport relies on, since the
// frames start after the first empty line. Only descriptor writes are used here, with no
// formatting of strings.
void OnFatalSignal(int sig) {
    const int fd = ::open(gCrashFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        const char* name = sig == SIGSEGV ? "SIGSEGV" : sig == SIGBUS ? "SIGBUS" : sig == SIGILL ? "SIGILL"
                           : sig == SIGFPE ? "SIGFPE" : sig == SIGABRT ? "SIGABRT" : "signal";
        const char head[] = "Exception class: fatal signal ";
        ssize_t ignored = ::write(fd, head, sizeof head - 1);
        ignored = ::write(fd, name, std::strlen(name));
        ignored = ::write(fd, "\n\n", 2);
        (void)ignored;
        void* frames[64];
        const int n = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, n, fd);
        ::close(fd);
    }
    // Restoring the default action before raising again ends the process with the original signal
    // rather than re-entering this handler.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

// Only turning tracking on warms the unwinder; turning it off just clears the flag.
void EnableThrowTracking(bool on) {
    if (on) {
        // The first backtrace loads the unwinder; do it here, not inside a throw or a signal.
        void* warm[2];
        ::backtrace(warm, 2);
    }
    detail::gTrackThrows = on;
}

bool ThrowTrackingEnabled() { return detail::gTrackThrows.load(std::memory_order_relaxed); }

void RecordThrowStack(const std::type_info* type) {
    // Overwrites this thread's previous record, so only the latest throw is kept.
    detail::tThrowDepth = ::backtrace(detail::tThrowStack, 64);
    detail::tThrowType = type;
}

std::vector<void*> LastThrowStack() {
    return std::vector<void*>(detail::tThrowStack, detail::tThrowStack + detail::tThrowDepth);
}

std::vector<void*> CaptureStack(int skip) {
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    // Skips this function plus skip callers; min keeps the start within a shorter stack. With skip
    // 1 and n 10, frames[2..9] are returned.
    const int first = std::min(n, skip + 1);  // this function too
    return std::vector<void*>(frames + first, frames + n);
}

std::string Demangle(const std::string& symbol) {
    int status = 0;
    // A name that is not mangled gives a nonzero status and comes back unchanged. The demangled
    // buffer is released with free.
    char* plain = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
    if (status != 0 || !plain) return symbol;
    std::string out = plain;
    std::free(plain);
    return out;
}

std::string FormatStack(const std::vector<void*>& frames) {
    if (frames.empty()) return "(no stack)\n";
    std::string out;
    // Frame 0 is an exact address; every later frame is a return address and is described as such.
    for (size_t i = 0; i < frames.size(); ++i) out += "#" + std::to_string(i) + " " + DescribeFrame(frames[i], i > 0) + "\n";
    return out;
}

TExceptionInfo CurrentExceptionInfo() {
    TExceptionInfo info;
    // Null when no exception is being handled, which leaves ClassName empty.
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type) info.ClassName = Demangle(type->name());
    try {
        // Rethrowing is the only way to reach what(). Exceptions not derived from std::exception
        // leave Message empty.
        if (std::exception_ptr p = std::current_exception()) std::rethrow_exception(p);
    } catch (const std::exception& e) {
        info.Message = SanitizeUtf8(e.what());
    } catch (...) {
    }
    info.Thread = std::this_thread::get_id() == gMainThread ? "main" : [] {
        std::ostringstream s;
        s << std::this_thread::get_id();
        return s.str();
    }();
    // The stack of the throw when the hook kept one for an exception of this type (the frames of
    // the recording and of the hook left out); else where it was caught.
    if (type && detail::tThrowDepth > 2 && detail::tThrowType && *detail::tThrowType == *type)
        info.Stack.assign(detail::tThrowStack + 2, detail::tThrowStack + detail::tThrowDepth);
    else
        info.Stack = CaptureStack(1);
    return info;
}

std::string ReportSeparator() { return std::string(78, '-'); }

std::string SystemReport() {
    std::string out;
    utsname u{};
    if (::uname(&u) == 0)
        out += std::string("System: ") + u.sysname + " " + u.release + " " + u.version + " " + u.machine + "\n";
    out += "Processor: " + ReadFirstLineWith("/proc/cpuinfo", "model name") + ", " +
           std::to_string(CountLinesWith("/proc/cpuinfo", "processor")) + " processor(s)\n";
    out += "Features: " + ReadFirstLineWith("/proc/cpuinfo", "flags") + "\n";
    out += "Memory: " + MegaBytes(ReadFirstLineWith("/proc/meminfo", "MemTotal")) + "; free " +
           MegaBytes(ReadFirstLineWith("/proc/meminfo", "MemAvailable")) + "\n";
    out += ReportSeparator() + "\nModules:\n";
    ::dl_iterate_phdr(CollectModule, &out);
    return out;
}

std::string BuildExceptionReport(const TExceptionInfo& info, const std::string& appTitle, const std::string& appFile,
                                 TDateTime now, const std::string& extra) {
    const std::string sep = ReportSeparator() + "\n";
    std::string out = "Exception log with detailed tech info. Generated on " + FormatStamp(now) +
                      ".\nYou may send it to the application vendor, helping him to understand what had happened.\n"
                      " Application title: " + appTitle + "\n Application file: " + appFile + "\n";
    out += sep;
    out += "Exception class: " + info.ClassName + "\n";
    out += "Exception message: " + info.Message + "\n";
    out += "Thread: " + info.Thread + "\n";
    out += sep;
    out += "Stack list, generated on " + FormatStamp(now) + ":\n" + FormatStack(info.Stack);
    out += sep;
    // extra is placed between separators and always ends with a line break.
    if (!extra.empty()) out += extra + (extra.back() == '\n' ? "" : "\n") + sep;
    out += SystemReport();
    return out;
}

void InstallFatalSignalHandlers(const std::string& crashFile) {
    // An empty path or one that does not fit the buffer with its terminator installs no handlers
    // at all.
    if (crashFile.empty() || crashFile.size() >= sizeof gCrashFile) return;
    std::memcpy(gCrashFile, crashFile.c_str(), crashFile.size() + 1);
    // Warms the unwinder now, so the handler's first backtrace does not have to load it.
    void* warm[2];
    ::backtrace(warm, 2);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) std::signal(sig, OnFatalSignal);
}

// Removes the file after reading it, so each crash is reported once. No file gives "".
std::string TakeCrashReport(const std::string& crashFile) {
    std::ifstream in(crashFile, std::ios::binary);
    if (!in) return {};
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::remove(crashFile.c_str());
    // The handler wrote raw frames: make them readable as the dialog's own stacks are.
    std::istringstream lines(raw);
    std::string line, out;
    bool frames = false;
    int n = 0;
    while (std::getline(lines, line)) {
        // Numbering matches FormatStack, and lines before the first empty one, the header, are
        // copied as they are.
        if (frames && !line.empty()) {
            out += "#" + std::to_string(n++) + " " + FormatFrame(line.c_str()) + "\n";
        } else {
            out += line + "\n";
            if (line.empty()) frames = true;
        }
    }
    return SanitizeUtf8(out);
}

}  // namespace qzd
