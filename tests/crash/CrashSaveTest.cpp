// Kills a process with SIGKILL at random moments while it saves schemes, result files, the
// settings file or imports into the database, and checks after every kill that nothing the user
// had is lost: each file is exactly its old or its new version, leftovers of the cut-off save are
// only the writer's temporary files (which the start-up clean-up removes), and the database is
// intact with every import either wholly there or not at all.
//
// QZD_CRASH_TRIES sets the number of kills (default a short run for the test suite).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "TestUtil.h"
#include "crash/SaveLoop.h"
#include "data/Database.h"
#include "shell/AppPaths.h"
#include "shell/AtomicFile.h"

namespace qzd::crash {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::ScratchDir;

constexpr int kDefaultTries = 25;
constexpr int kBaselineBatches = 3;
constexpr int kMinKillWindowUs = 2000;

int TriesWanted() {
    const char* env = std::getenv("QZD_CRASH_TRIES");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : kDefaultTries;
}

struct TFigures {
    int Tries = 0;
    int FilesChecked = 0;
    int DatabasesChecked = 0;
    int CutOffSaves = 0;     // kills that left a temporary file: the kill fell inside a save
    int Journals = 0;        // kills of an import that left a live journal for the next open to roll back
    std::map<std::string, std::array<int, 2>> Versions;  // per file saved: how often each version was left
};

class CrashSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::create_directories(home_.Path() / "User"));
        SetAppDir(home_.Dir());
        for (TSaveKind kind : FileKinds()) {
            const auto start = Clock::now();
            for (int v = 0; v < 2; ++v) {
                const std::string dir = refs_.Dir() + std::to_string(v) + "/";
                fs::create_directories(dir + "User");
                ASSERT_TRUE(SaveVersion(kind, dir, v)) << SaveKindName(kind);
                expected_[kind][v] = ReadBytes(dir + TargetFile(kind));
            }
            NoteSaveTime(kind, Clock::now() - start);
            ASSERT_NE(expected_[kind][0], expected_[kind][1]);
            ASSERT_TRUE(SaveVersion(kind, home_.Dir(), 0));
        }
        ASSERT_TRUE(OpenLotteryDatabase(home_.Dir())) << dmLottery.LastError();
        const auto start = Clock::now();
        for (int b = 1; b <= kBaselineBatches; ++b) ASSERT_TRUE(ImportBatch(b));
        NoteSaveTime(TSaveKind::DbImport, (Clock::now() - start) * 2 / kBaselineBatches);
        dmLottery.Close();
    }
    void TearDown() override {
        dmLottery.Close();
        SetAppDir("");
    }

    using Clock = std::chrono::steady_clock;

    // Kills land anywhere in the first few saves of a writer: the window is scaled by how long two
    // saves of that kind take here and now, so a slow or busy machine is covered as well as a fast one.
    void NoteSaveTime(TSaveKind kind, Clock::duration twoSaves) {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(twoSaves).count();
        killWindowUs_[kind] = std::max<int>(kMinKillWindowUs, static_cast<int>(std::min<int64_t>(us * 2, 2000000)));
    }

    static std::vector<TSaveKind> FileKinds() {
        std::vector<TSaveKind> kinds;
        for (TSaveKind k : AllSaveKinds())
            if (!TargetFile(k).empty()) kinds.push_back(k);
        return kinds;
    }

    // Starts the writer, waits until it saves, lets it run for delayUs and kills it.
    void KillWriterAfter(TSaveKind kind, int delayUs) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            ::execl(QZD_CRASH_WRITER, QZD_CRASH_WRITER, home_.Dir().c_str(), SaveKindName(kind), fd.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        pollfd p{ready[0], POLLIN, 0};
        char byte = 0;
        const bool started = ::poll(&p, 1, 20000) == 1 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (started) std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(started) << "the writer of " << SaveKindName(kind) << " did not start saving";
        // Killed, not ended by itself: a writer that stops on a failed save would hide the fault.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << SaveKindName(kind);
    }

    // Every file is its old or its new version, byte for byte; the figures count which one the
    // file being saved was left at.
    void CheckFiles(TSaveKind killed) {
        for (TSaveKind kind : FileKinds()) {
            const std::string path = home_.Dir() + TargetFile(kind);
            ASSERT_TRUE(fs::is_regular_file(path)) << path << " is missing";
            const std::string bytes = ReadBytes(path);
            const auto& e = expected_[kind];
            const int v = bytes == e[0] ? 0 : bytes == e[1] ? 1 : -1;
            ASSERT_NE(v, -1) << path << " is neither version (" << bytes.size() << " bytes)";
            if (kind == killed) ++figures_.Versions[TargetFile(kind)][v];
            ++figures_.FilesChecked;
        }
    }

    // Only the files the program keeps and the writer's temporary files are in the folders.
    void CheckLeftovers() {
        static const std::set<std::string> known{"qzd.ini", kCommittedLog, "User", "Data", "scheme.zcp",
                                                 "result.zsf", "result.txt", "qzd.db",
                                                 "qzd.db-journal"};
        bool cutOff = false;
        for (const char* sub : {"", "User", "Data"}) {
            for (const auto& e : fs::directory_iterator(home_.Path() / sub)) {
                const std::string name = e.path().filename().string();
                if (IsAtomicTempName(name)) {
                    cutOff = tempsSeen_.insert(name).second || cutOff;
                    continue;
                }
                EXPECT_TRUE(known.count(name)) << "unexpected file left: " << e.path();
            }
        }
        figures_.CutOffSaves += cutOff ? 1 : 0;
    }

    // The database is intact, holds the baseline and every batch whose import returned, and every
    // batch it holds is whole; the batches stored are exactly 1..n (a cut-off one left no row).
    void CheckDatabase() {
        // A live journal (its header written) means the kill fell inside a transaction that had
        // begun to change the file: the open below must roll it back.
        static const std::string kJournalMagic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
        const std::string journal = ReadBytes((home_.Path() / "Data" / "qzd.db-journal").string());
        figures_.Journals += journal.compare(0, kJournalMagic.size(), kJournalMagic) == 0 ? 1 : 0;
        ASSERT_TRUE(OpenLotteryDatabase(home_.Dir())) << dmLottery.LastError();
        EXPECT_EQ(dmLottery.GetFirstValStr("PRAGMA integrity_check", ""), "ok");
        std::map<int64_t, int64_t> rows;
        dmLottery.ForEach("SELECT MatchType, count(*) FROM FT_MatchInfo GROUP BY MatchType", {}, [&](const DbRow& r) {
            rows[r.Int(0)] = r.Int(1);
            return true;
        });
        dmLottery.Close();
        ASSERT_GE(rows.size(), static_cast<size_t>(kBaselineBatches));
        int64_t expectBatch = 1;
        for (const auto& [batch, count] : rows) {
            EXPECT_EQ(batch, expectBatch++) << "a batch is missing below " << batch;
            EXPECT_EQ(count, kRowsPerBatch) << "batch " << batch << " is partly stored";
        }
        const std::string log = ReadBytes(home_.Dir() + kCommittedLog);
        for (size_t pos = 0; pos < log.size();) {
            const size_t eol = log.find('\n', pos);
            if (eol == std::string::npos) break;  // the line being written when the kill came
            const int64_t batch = std::stoll(log.substr(pos, eol - pos));
            EXPECT_TRUE(rows.count(batch)) << "committed batch " << batch << " was lost";
            pos = eol + 1;
        }
        ++figures_.DatabasesChecked;
    }

    // The temporary files the kills left are recognised by the start-up clean-up once no writer
    // holds them, and the files still load afterwards.
    void CheckCleanUp() {
        int removed = 0;
        for (const char* sub : {"", "User", "Data"}) {
            const fs::path dir = home_.Path() / sub;
            for (const auto& e : fs::directory_iterator(dir)) {
                // Older than the clean-up's grace period, as after a restart some time later.
                const timespec old[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
                if (IsAtomicTempName(e.path().filename().string())) {
                    ASSERT_EQ(::utimensat(AT_FDCWD, e.path().c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
                }
            }
            removed += RemoveStaleTempFiles(dir.string());
            for (const auto& e : fs::directory_iterator(dir))
                EXPECT_FALSE(IsAtomicTempName(e.path().filename().string())) << e.path() << " stays";
        }
        std::printf("[ figures  ] temporary files removed by the clean-up: %d\n", removed);
    }

    ScratchDir home_, refs_;
    std::map<TSaveKind, std::array<std::string, 2>> expected_;
    TFigures figures_;
    std::set<std::string> tempsSeen_;
    std::map<TSaveKind, int> killWindowUs_;
};

TEST_F(CrashSaveTest, EveryKillLeavesOldOrNewVersionAndAnIntactDatabase) {
    const int tries = TriesWanted();
    const std::vector<TSaveKind>& kinds = AllSaveKinds();
    std::mt19937 rng(std::random_device{}());
    for (int t = 0; t < tries; ++t) {
        const TSaveKind kind = kinds[static_cast<size_t>(t) % kinds.size()];
        std::uniform_int_distribution<int> delay(0, killWindowUs_[kind]);
        ASSERT_NO_FATAL_FAILURE(KillWriterAfter(kind, delay(rng)));
        ++figures_.Tries;
        ASSERT_NO_FATAL_FAILURE(CheckLeftovers());
        ASSERT_NO_FATAL_FAILURE(CheckFiles(kind));
        // Only the import touches the database; its open is slow (key derivation), so it is
        // checked after the kills of an import.
        if (kind == TSaveKind::DbImport) {
            ASSERT_NO_FATAL_FAILURE(CheckDatabase());
        }
        if (HasFailure()) break;
    }
    CheckCleanUp();
    std::printf("[ figures  ] kills %d, files checked %d, databases checked %d, kills inside a file save %d, "
                "kills that left a live journal %d\n",
                figures_.Tries, figures_.FilesChecked, figures_.DatabasesChecked, figures_.CutOffSaves,
                figures_.Journals);
    for (const auto& [file, v] : figures_.Versions)
        std::printf("[ figures  ] %s left at version 0: %d, version 1: %d\n", file.c_str(), v[0], v[1]);
}

}  // namespace
}  // namespace qzd::crash
