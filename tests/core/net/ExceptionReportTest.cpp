// The exception report: the stack of the throw itself (not of the handler that caught it), the
// exception's class and message, readable names, and the crash file a fatal signal leaves.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "net/ExceptionReport.h"

namespace qzd::test {
namespace {

namespace fs = std::filesystem;

struct TDeepError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The program's throw hook records the stack at the throw; this stands in for it (its frame and
// the recording's are the two the report leaves out).
[[gnu::noinline]] void HookedThrow() {
    RecordThrowStack(&typeid(TDeepError));
    throw TDeepError("数据错误 in depth");
}

// Its only way out is the throw at the bottom, on purpose: the compilers see a recursion that never
// returns and say so.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
[[gnu::noinline]] void ThrowDeep(int depth) {
    if (depth == 0) HookedThrow();
    ThrowDeep(depth - 1);
    asm volatile("");  // keeps the recursion from becoming a loop
}
#pragma GCC diagnostic pop

TEST(ExceptionReport, TheThrowsStackClassAndMessage) {
    EnableThrowTracking(true);
    TExceptionInfo info;
    try {
        ThrowDeep(3);
    } catch (...) {
        info = CurrentExceptionInfo();
    }
    EnableThrowTracking(false);
    EXPECT_EQ(info.ClassName, "qzd::test::(anonymous namespace)::TDeepError");
    EXPECT_EQ(info.Message, "数据错误 in depth");
    EXPECT_EQ(info.Thread, "main");
    // The recorded stack runs through the throwing recursion (gone by the time it is caught; the
    // compiler may fold its innermost call into the throw).
    const std::string stack = FormatStack(info.Stack);
    size_t frames = 0;
    for (size_t p = 0; (p = stack.find("ThrowDeep", p)) != std::string::npos; ++p) ++frames;
    EXPECT_GE(frames, 3u) << stack;
}

TEST(ExceptionReport, WithoutTrackingTheCatchingStackIsShown) {
    TExceptionInfo info;
    try {
        throw 42;
    } catch (...) {
        info = CurrentExceptionInfo();
    }
    EXPECT_EQ(info.ClassName, "int");
    EXPECT_EQ(info.Message, "");
    EXPECT_FALSE(info.Stack.empty());
}

TEST(ExceptionReport, NamesAreDemangled) {
    EXPECT_EQ(Demangle("_ZN3qzd5TChip3RunEv"), "qzd::TChip::Run()");
    EXPECT_EQ(Demangle("main"), "main");
    EXPECT_EQ(Demangle(""), "");
}

TEST(ExceptionReport, TheReportHasItsSections) {
    TExceptionInfo info{"std::runtime_error", "boom", "main", CaptureStack()};
    const std::string r = BuildExceptionReport(info, "VantorKetrova", "/opt/qzd/qzd", LocalNow(), "Display: 1920x1080");
    for (const char* part : {"Exception log with detailed tech info. Generated on ", " Application title: VantorKetrova",
                             " Application file: /opt/qzd/qzd", "Exception class: std::runtime_error",
                             "Exception message: boom", "Thread: main", "Display: 1920x1080", "Processor: ",
                             "Memory: ", "Modules:"})
        EXPECT_NE(r.find(part), std::string::npos) << part;
    EXPECT_NE(r.find(std::string(78, '-') + "\n"), std::string::npos);
    EXPECT_NE(r.find("libc.so"), std::string::npos);  // the loaded modules
}

TEST(ExceptionReport, AFatalSignalLeavesACrashFile) {
    const fs::path file = fs::temp_directory_path() / ("qzd-crash-" + std::to_string(::getpid()));
    fs::remove(file);
    const pid_t child = ::fork();
    if (child == 0) {
        InstallFatalSignalHandlers(file.string());
        std::raise(SIGSEGV);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));  // the signal still ends the process
    const std::string report = TakeCrashReport(file.string());
    EXPECT_NE(report.find("Exception class: fatal signal SIGSEGV"), std::string::npos) << report;
    EXPECT_NE(report.find("#0 "), std::string::npos) << report;
    EXPECT_FALSE(fs::exists(file));  // shown once
    EXPECT_EQ(TakeCrashReport(file.string()), "");
}

}  // namespace
}  // namespace qzd::test
