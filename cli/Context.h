#pragma once
// The shared setup of every command: the global options, the application folder and what lives in
// it (cover tables, settings file), the answers to the engine's questions, progress and cancel.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "Output.h"
#include "data/DbQuery.h"
#include "shell/Progress.h"

namespace qzd {
class TExtIniFile;
}

namespace qzd::cli {

enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

// Thrown by a command to end with the engine's failure message (exit 1) or a usage error (exit 2).
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What the frame says when a run was cancelled (Ctrl-C) and the command had no word of its own:
// the engine's own text for a cancelled run.
inline constexpr const char* kMsgUserCancelled = kMsgRunCancelled;
// What the frame adds when Ctrl-C came after the command's changes were stored.
inline constexpr const char* kMsgCancelTooLate = "取消操作时数据已经保存，以上是本次保存的结果。";

struct GlobalOptions {
    std::string Home;   // --home: the application folder ("" = resolved as the app does)
    bool Json = false;  // --json
    bool Yes = false;   // --yes
    bool No = false;    // --no
};

class Context {
public:
    Context(GlobalOptions options, Output& out, IProgress& progress);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const GlobalOptions& Options() const { return options_; }
    Output& Out() { return out_; }
    // Progress on stderr; its IsCancelled() is the Ctrl-C flag.
    IProgress& Progress() { return progress_; }

    // The answer to an engine question from --yes/--no; without either a question is a Failure.
    bool Ask(const std::string& question) const;
    // The same as the engine's question callback.
    QuestionFunc Asker() const;

    // The application folder (from --home or the app's own resolution), prepared on first use;
    // with a trailing separator. Throws Failure when it cannot be created.
    std::string AppHome();
    // The cover tables of the shrink modes: Matrix/ of the application folder.
    std::string MatrixDir();
    // qzd.ini of the application folder (plug-in filters are found through it), opened once.
    TExtIniFile& Settings();

    // Ends the command with a Failure when the user cancelled (Ctrl-C): message, or the frame's
    // own cancel text when message is empty.
    void ThrowIfCancelled(const std::string& message = {}) const;
    // The command's changes are stored for good: a Ctrl-C from now on no longer turns the run
    // into a cancelled one (the frame reports what was stored).
    void MarkStored() { stored_ = true; }
    bool Stored() const { return stored_; }

private:
    GlobalOptions options_;
    Output& out_;
    IProgress& progress_;
    std::string home_;
    std::unique_ptr<TExtIniFile> settings_;
    bool stored_ = false;
};

// The failure of saving an output file: the file and, when the writer said, why (a symbolic link,
// a folder, a failed write).
std::string SaveFailedText(const std::string& path);

// True for one line as codes: exactly one of 0..3 per position.
bool IsLineCodes(const std::string& codes);
// True for a selection/banker mask: exactly one Y (chosen) or n (not chosen) per position.
bool IsPositionMask(const std::string& mask);
// Refuses (UsageError) a mask that IsPositionMask rejects, naming the option and quoting the value.
void CheckPositionMask(const std::string& option, const std::string& mask);
// A whole number given for option (an option or argument name): UsageError naming the option and
// quoting the value when it is not one or lies outside low..high (never a conversion exception).
int64_t ParseNumberArg(const std::string& option, const std::string& value, int64_t low, int64_t high);
// An issue range FROM-TO given for option: the two issue numbers; UsageError naming the option and
// quoting the value when it is not two issue numbers.
std::pair<std::string, std::string> ParseIssueRange(const std::string& option, const std::string& text);

}  // namespace qzd::cli
