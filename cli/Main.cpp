#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <unistd.h>

#include "CliCommon.h"
#include "shell/AppPaths.h"
#include "shell/Progress.h"

namespace qzd::cli {

namespace {
std::vector<std::pair<std::string, SetupFunc>>& Commands() {
    static std::vector<std::pair<std::string, SetupFunc>> table;
    return table;
}

class StderrProgress : public IProgress {
public:
    StderrProgress() : tty_(isatty(STDERR_FILENO) != 0) {}
    void SetLabel(const std::string& text) override {
        label_ = text;
        if (tty_) std::fprintf(stderr, "\r%s\n", text.c_str());
    }
    void SetMax(int64_t max) override { max_ = max; }
    void SetPos(int64_t pos) override {
        if (!tty_ || max_ <= 0) return;
        int pct = static_cast<int>(pos * 100 / max_);
        if (pct != last_) {
            last_ = pct;
            std::fprintf(stderr, "\r%3d%%", pct);
            std::fflush(stderr);
        }
    }

private:
    bool tty_;
    std::string label_;
    int64_t max_ = 0;
    int last_ = -1;
};

void OnInterrupt(int) { UserCancelFlag().store(true); }

// Every (sub)command below app, parents before their children.
std::vector<CLI::App*> AllCommands(CLI::App* app) {
    std::vector<CLI::App*> out;
    for (CLI::App* c : app->get_subcommands({})) {
        out.push_back(c);
        for (CLI::App* d : AllCommands(c)) out.push_back(d);
    }
    return out;
}
}  // namespace

Registrar::Registrar(const std::string& name, SetupFunc setup) { Commands().emplace_back(name, std::move(setup)); }

void Output::Line(const std::string& text) { lines_.push_back(text); }

void Output::Flush() {
    if (json_) {
        std::cout << doc_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        for (auto& l : lines_) std::cout << l << "\n";
    }
    std::cout.flush();
}

}  // namespace qzd::cli

int main(int argc, char** argv) {
    using namespace qzd;
    using namespace qzd::cli;
    CLI::App app{"qzd-cli: the qzd engine on the command line"};
    app.require_subcommand(1);
    app.fallthrough();  // global options may also follow the command
    GlobalOptions opts;
    app.add_option("--home", opts.Home, "application folder (qzd.ini, Data/qzd.db, Matrix/, User/)");
    app.add_flag("--json", opts.Json, "print one JSON object instead of text");
    auto* yes = app.add_flag("--yes", opts.Yes, "answer yes to every question");
    auto* no = app.add_flag("--no", opts.No, "answer no to every question");
    yes->excludes(no);

    // Each command's run belongs to the first (sub)command its setup added, at any depth: a unit
    // may add its command under another one's (`db load-sample`).
    std::map<CLI::App*, RunFunc> runs;
    auto sorted = Commands();
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [name, setup] : sorted) {
        const std::vector<CLI::App*> before = AllCommands(&app);
        RunFunc run = setup(app);
        for (CLI::App* c : AllCommands(&app))
            if (std::find(before.begin(), before.end(), c) == before.end()) {
                runs[c] = run;
                break;
            }
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int rc = app.exit(e);
        return rc == 0 ? kExitOk : kExitUsage;
    }

    std::signal(SIGINT, OnInterrupt);
    Output out(opts.Json);
    StderrProgress progress;
    Context ctx;
    ctx.Options = opts;
    ctx.Out = &out;
    ctx.Progress = &progress;
    ctx.Ask = [&opts](const std::string& question) -> bool {
        if (opts.Yes) return true;
        if (opts.No) return false;
        throw Failure(question + "\n(qzd-cli: the engine asks this question; answer it with --yes or --no)");
    };
    if (!opts.Home.empty()) SetAppDir(opts.Home);
    ctx.AppHome = []() {
        if (!PrepareAppFolder()) throw Failure("对不起，无法创建程序目录：" + AppDir());
        return AppDir();
    };

    for (auto* sub : app.get_subcommands()) {
        // The deepest chosen (sub)command with a run of its own runs.
        auto it = runs.end();
        for (CLI::App* c = sub; c; c = c->get_subcommands().empty() ? nullptr : c->get_subcommands().front())
            if (auto f = runs.find(c); f != runs.end()) it = f;
        if (it == runs.end()) continue;
        try {
            it->second(ctx);
        } catch (const UsageError& e) {
            std::cerr << "qzd-cli: " << e.what() << "\n";
            return kExitUsage;
        } catch (const Failure& e) {
            std::cerr << e.what() << "\n";
            return kExitFailure;
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            return kExitFailure;
        }
    }
    out.Flush();
    return kExitOk;
}
