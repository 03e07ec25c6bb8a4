// qzd-cli: the frame. Global options, the command table, one run of the chosen command, and the
// exit status: 0 success, 1 the engine reported a failure or the run was cancelled (message on
// stderr), 2 a usage error.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <unistd.h>

#include "Command.h"
#include "data/Database.h"
#include "shell/Progress.h"

namespace qzd::cli {
namespace {

// Progress on stderr when stderr is a terminal; cancel is the shared flag that Ctrl-C sets.
class StderrProgress : public IProgress {
public:
    StderrProgress() : tty_(isatty(STDERR_FILENO) != 0) {}
    void SetLabel(const std::string& text) override {
        if (tty_) std::fprintf(stderr, "\r%s\n", text.c_str());
    }
    void SetMax(int64_t max) override { max_ = max; }
    void SetPos(int64_t pos) override {
        if (!tty_ || max_ <= 0) return;
        const int pct = static_cast<int>(pos * 100 / max_);
        if (pct != last_) {
            last_ = pct;
            std::fprintf(stderr, "\r%3d%%", pct);
            std::fflush(stderr);
        }
    }

private:
    bool tty_;
    int64_t max_ = 0;
    int last_ = -1;
};

void OnInterrupt(int) { UserCancelFlag().store(true); }

// Ctrl-C asks the run to stop at its next checkpoint; the handler is installed before anything
// else so that an early Ctrl-C is never lost. A second Ctrl-C ends the process at once
// (SA_RESETHAND), for a step that has no checkpoint.
void InstallInterruptHandler() {
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &sa, nullptr);
}

int Fail(int code, const std::string& message) {
    std::cerr << message << "\n";
    return code;
}

int Main(int argc, char** argv) {
    InstallInterruptHandler();

    CLI::App app{"qzd-cli: the qzd engine on the command line"};
    app.require_subcommand(1);
    app.set_version_flag("--version", "qzd-cli " QZD_VERSION);
    app.fallthrough();  // global options may also follow the command
    GlobalOptions opts;
    app.add_option("--home", opts.Home, "application folder (qzd.ini, Data/qzd.db, Matrix/, User/)");
    app.add_flag("--json", opts.Json, "print one JSON object instead of text");
    auto* yes = app.add_flag("--yes", opts.Yes, "answer yes to every question");
    auto* no = app.add_flag("--no", opts.No, "answer no to every question");
    yes->excludes(no);
    const CommandList commands = AddCommands(app, "");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? kExitOk : kExitUsage;
    }

    Output out(opts.Json);
    StderrProgress progress;
    Context ctx(opts, out, progress);
    Command* command = ChosenCommand(commands);
    if (!command) return kExitUsage;
    try {
        command->Run(ctx);
        // A read that met a damaged page fails the run even where a step made do with less.
        if (dmLottery.Damaged()) throw Failure(dmLottery.DamageMessage());
        // An engine step that let a cancel pass unnoticed still must not end as a success; once
        // the command's changes are stored, a late Ctrl-C cancels nothing and the result stands.
        if (!ctx.Stored()) ctx.ThrowIfCancelled();
    } catch (const UsageError& e) {
        return Fail(kExitUsage, "qzd-cli: " + ForTerminal(e.what()));
    } catch (const std::exception& e) {
        // A damaged file is the reason, whatever a step made of it.
        std::string message = e.what();
        if (dmLottery.Damaged() && message.find(dmLottery.DamageMessage()) == std::string::npos)
            message = dmLottery.DamageMessage();
        return Fail(kExitFailure, ForTerminal(message));
    }
    out.Flush();
    if (ctx.Stored() && ctx.Progress().IsCancelled()) std::cerr << ForTerminal(kMsgCancelTooLate) << "\n";
    return kExitOk;
}

}  // namespace
}  // namespace qzd::cli

int main(int argc, char** argv) { return qzd::cli::Main(argc, argv); }
