#pragma once
// What the exception dialog shows and sends: the stack where an exception was thrown (recorded
// at the throw while tracking is on, because the stack is gone by the time a handler catches
// it), the exception's class and message, and the system report. A fatal signal cannot show a
// window; its handler writes the stack to a crash file that the next start shows.
#include <string>
#include <typeinfo>
#include <vector>

#include "shell/ShareFunc.h"

namespace qzd {

// Records the stack of every exception thrown from now on (per thread, the last one), through a
// throw hook of the program that calls RecordThrowStack (the desktop app has one).
void EnableThrowTracking(bool on);
bool ThrowTrackingEnabled();
// Keeps the current stack as the one of a throw of type (called at the throw).
void RecordThrowStack(const std::type_info* type);
// The stack recorded at the last throw of this thread (empty when none was recorded).
std::vector<void*> LastThrowStack();
// The current stack, without the innermost skip frames.
std::vector<void*> CaptureStack(int skip = 0);

// A C++ symbol made readable; the text itself when it is not a mangled name.
std::string Demangle(const std::string& symbol);
// The frames as "#N module: function+offset [address]", one a line, names demangled.
std::string FormatStack(const std::vector<void*>& frames);

struct TExceptionInfo {
    std::string ClassName;  // demangled type name
    std::string Message;    // what() of a standard exception, else ""
    std::string Thread;     // "main" or the thread's id
    std::vector<void*> Stack;
};
// Inside a catch block: the caught exception's class, message and the best stack at hand (the
// one recorded at its throw when tracking caught it, else the current one).
TExceptionInfo CurrentExceptionInfo();

// A line of 78 '-'.
std::string ReportSeparator();
// System, processor (with its feature list), memory and the loaded modules.
std::string SystemReport();
// The whole report: head, exception, stack, then extra (sections the caller adds, e.g. the
// display and the active window) and the system report.
std::string BuildExceptionReport(const TExceptionInfo& info, const std::string& appTitle, const std::string& appFile,
                                 TDateTime now, const std::string& extra);

// Fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT): the handler writes the signal and the
// stack to crashFile, then lets the signal end the process as it would have.
void InstallFatalSignalHandlers(const std::string& crashFile);
// The crash file's text, removed after reading; "" when there is none.
std::string TakeCrashReport(const std::string& crashFile);

}  // namespace qzd
