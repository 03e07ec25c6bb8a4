// The process the kill test kills: it saves one kind of file (or imports into the database) over
// and over until it is killed.
//
//   qzd_crash_writer HOME KIND READY_FD
//
// HOME is the application folder, KIND a name of SaveKindName. Once set up it writes one byte to
// READY_FD, so the test can time its kill from the start of the saves rather than from the start
// of the process. Exit status 2 when the arguments are wrong, 1 when a save fails.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "crash/SaveLoop.h"
#include "data/Database.h"
#include "shell/AppPaths.h"

using namespace qzd;
using namespace qzd::crash;

namespace {

void SignalReady(int fd) {
    const char byte = 'r';
    if (::write(fd, &byte, 1) != 1) std::_Exit(1);
    ::close(fd);
}

[[noreturn]] void SaveFilesForever(TSaveKind kind, const std::string& home, int readyFd) {
    SignalReady(readyFd);
    for (int version = 1;; version ^= 1)
        if (!SaveVersion(kind, home, version)) std::_Exit(1);
}

// Each import that returned is noted in the log, so the test can tell a committed batch (it must
// survive the kill) from one that was cut off (it must be gone without a trace).
[[noreturn]] void ImportForever(const std::string& home, int readyFd) {
    if (!OpenLotteryDatabase(home)) std::_Exit(1);
    const int log = ::open((home + kCommittedLog).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (log < 0) std::_Exit(1);
    SignalReady(readyFd);
    for (int batch = NextBatch();; ++batch) {
        if (!ImportBatch(batch)) std::_Exit(1);
        const std::string line = std::to_string(batch) + "\n";
        if (::write(log, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    TSaveKind kind{};
    if (argc != 4 || !SaveKindFromName(argv[2], kind)) {
        std::fprintf(stderr, "usage: qzd_crash_writer HOME KIND READY_FD\n");
        return 2;
    }
    const std::string home = IncludeTrailingSlash(argv[1]);
    SetAppDir(home);
    const int readyFd = std::atoi(argv[3]);
    if (kind == TSaveKind::DbImport) ImportForever(home, readyFd);
    SaveFilesForever(kind, home, readyFd);
}
