#pragma once
// Harness of the command-line tests: runs the built qzd-cli and captures its exit code, stdout and
// stderr; a fixture that gives every test a fresh home folder.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "TestUtil.h"

extern char** environ;

namespace qzd::test {

struct CliRun {
    int rc = -1;  // -1: not started, or ended by a signal
    std::string out, err;
    nlohmann::json Json() const { return nlohmann::json::parse(out); }
};

// Runs qzd-cli with the given arguments (no shell involved, so any text passes through as is).
// With input, stdin reads that text; without, the program shares the test's own stdin.
// whileRunning, when given, is called with the process id after the start and before the wait.
inline CliRun RunCli(const std::vector<std::string>& args, const std::optional<std::string>& input = std::nullopt,
                     const std::function<void(pid_t)>& whileRunning = {}) {
    const ScratchDir io;
    const std::string outPath = io.File("out"), errPath = io.File("err"), inPath = io.File("in");
    if (input) WriteBytes(inPath, *input);

    std::vector<std::string> all{QZD_CLI_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (input) posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    CliRun r;
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) {
        if (whileRunning) whileRunning(pid);
        int status = 0;
        waitpid(pid, &status, 0);
        r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    r.out = ReadBytes(outPath);
    r.err = ReadBytes(errPath);
    return r;
}

// True once the process catches SIGINT itself (bit 2 of SigCgt in /proc/PID/status), i.e. its
// Ctrl-C handler is in place and a SIGINT asks it to cancel instead of ending it.
inline bool CatchesSigint(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGINT - 1))) != 0;
    return false;
}

// Runs qzd-cli and presses Ctrl-C as soon as it listens for it: the run is then at or before its
// first checkpoint, so a command that takes longer than a few milliseconds sees the cancel.
inline CliRun RunCliInterrupted(const std::vector<std::string>& args) {
    return RunCli(args, std::nullopt, [](pid_t pid) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!CatchesSigint(pid) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        ::kill(pid, SIGINT);
    });
}

// A fresh home folder per test, removed in TearDown along with any QZD_DATA_DIR the test set.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_.emplace();
        home_ = scratch_->Path();
    }
    void TearDown() override {
        ::unsetenv("QZD_DATA_DIR");
        scratch_.reset();
    }
    std::string Home() const { return home_.string(); }
    std::string File(const std::string& name) const { return (home_ / name).string(); }
    // Runs qzd-cli with --home set to this test's home folder.
    CliRun Run(std::vector<std::string> args, const std::optional<std::string>& input = std::nullopt) const {
        args.insert(args.begin(), {"--home", Home()});
        return RunCli(args, input);
    }

    std::filesystem::path home_;

private:
    std::optional<ScratchDir> scratch_;
};

}  // namespace qzd::test
