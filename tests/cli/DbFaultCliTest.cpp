// qzd-cli and its database under faults, through the real binary: a damaged page, a disk that
// fills during `db load-sample`, two processes writing at once and reading during a write, and a
// Ctrl-C that lands after the commit.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CliTestUtil.h"
#include "DbDamage.h"
#include "data/Database.h"
#include "model/LotteryGlobals.h"
#include "shell/TextFile.h"

namespace {

namespace fs = std::filesystem;
using qzd::test::CliRun;
using qzd::test::RunCli;
using qzd::test::ScratchDir;

constexpr const char* kTip = "3(01)1(01)3(12)0(01)";

std::string DbFile(const std::string& home) { return (fs::path(home) / "Data" / "qzd.db").string(); }

// What a database file holds: the rows of each table and the derived values still missing.
std::vector<int64_t> Counts(const std::string& file) {
    qzd::TdmLottery db;
    EXPECT_TRUE(db.Open(file, qzd::DefaultDbPassword())) << db.LastError();
    std::vector<int64_t> out;
    for (const char* sql :
         {"SELECT COUNT(*) FROM FL_Issue", "SELECT COUNT(*) FROM FL_Player", "SELECT COUNT(*) FROM FL_Bet310",
          "SELECT COUNT(*) FROM FL_MediaCommend", "SELECT COUNT(*) FROM FT_MatchInfo", "SELECT COUNT(*) FROM FT_Teams",
          "SELECT COUNT(*) FROM FT_MatchInfo WHERE Result310 IS NULL",
          "SELECT COUNT(*) FROM FL_MediaCommend WHERE MatchNum IS NULL",
          "SELECT COUNT(*) FROM FL_Bet310 WHERE Bet310Sum IS NULL"})
        out.push_back(db.GetFirstValInt(sql, -1));
    return out;
}

// The sample history loaded once; each test works on a copy of its database.
class DbFaultCli : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        loaded_ = std::make_unique<ScratchDir>();
        const CliRun r = RunCli({"--home", loaded_->Dir(), "db", "load-sample"});
        ASSERT_EQ(r.rc, 0) << r.err;
    }
    static void TearDownTestSuite() { loaded_.reset(); }

    // A home of its own holding a copy of the loaded database.
    std::string FreshHome() {
        homes_.push_back(std::make_unique<ScratchDir>());
        const std::string home = homes_.back()->Dir();
        fs::create_directories(fs::path(home) / "Data");
        fs::copy_file(DbFile(loaded_->Dir()), DbFile(home));
        return home;
    }
    static CliRun Run(const std::string& home, std::vector<std::string> args) {
        args.insert(args.begin(), {"--home", home});
        return RunCli(args);
    }

    static inline std::unique_ptr<ScratchDir> loaded_;
    std::vector<std::unique_ptr<ScratchDir>> homes_;
};

// One flipped byte where the table or index a command reads starts: the command fails (exit 1)
// with the damage named, and prints no answer.
TEST_F(DbFaultCli, DamagedPageIsAnErrorNeverAnAnswer) {
    ScratchDir io;
    qzd::WriteTextFile(io.File("all.txt"), "(0123)(0123)(0123)(0123)(0123)(0123)(0123)(0123)\r\n", true);
    const struct {
        std::vector<std::string> Args;
        const char* Damaged;  // the table or index whose first page is damaged
    } cases[] = {
        {{"--json", "db", "issues"}, "sqlite_autoindex_FL_Issue_1"},
        {{"db", "export-draws", io.File("draws.txt")}, "FL_Issue"},
        {{"--json", "filter", "--in", io.File("all.txt"), "-o", io.File("kept.txt"), "--set", "开奖历史过滤=D0;"},
         "FL_Issue"},
        {{"--json", "stat", "进0球个数"}, "FL_Issue"},
        {{"db", "restat"}, "FL_Issue"},
        {{"db", "issue", "2026001"}, "FL_MediaCommend"},
        {{"--json", "db", "check"}, "FT_MatchInfo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args[c.Args[0] == "--json" ? 1 : 0] + " " + c.Args[c.Args[0] == "--json" ? 2 : 1]);
        const std::string home = FreshHome();
        const CliRun sound = Run(home, c.Args);
        ASSERT_EQ(sound.rc, 0) << sound.err;
        ASSERT_GT(qzd::test::DamageRootPage(DbFile(home), c.Damaged), 1);
        fs::remove(io.File("draws.txt"));
        fs::remove(io.File("kept.txt"));
        const CliRun r = Run(home, c.Args);
        EXPECT_EQ(r.rc, 1) << r.out;
        EXPECT_NE(r.err.find("数据库文件已损坏"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(DbFile(home)), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(io.File("draws.txt")));
        EXPECT_FALSE(fs::exists(io.File("kept.txt")));
        if (c.Args.back() == "check") {  // the check still answers its JSON
            const auto j = r.Json();
            EXPECT_FALSE(j["ok"].get<bool>());
            EXPECT_NE(j["message"].get<std::string>().find("数据库文件已损坏"), std::string::npos);
        } else {
            EXPECT_EQ(r.out, "");
        }
    }
}

TEST_F(DbFaultCli, CheckOfASoundFile) {
    const std::string home = FreshHome();
    const CliRun r = Run(home, {"--json", "db", "check"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(r.Json()["ok"].get<bool>());
    EXPECT_NE(r.Json()["message"].get<std::string>().find(DbFile(home)), std::string::npos);
}

// An output that is a symbolic link is refused with the reason, and the link's target untouched.
TEST_F(DbFaultCli, SymlinkedOutputIsRefusedWithTheReason) {
    const std::string home = FreshHome();
    ScratchDir io;
    fs::create_symlink(io.File("target.txt"), io.File("link.txt"));
    const CliRun r = Run(home, {"db", "export-draws", io.File("link.txt")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find(io.File("link.txt")), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("是符号链接"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(io.File("target.txt")));
}

// Runs qzd-cli with every file it writes limited to maxBytes: a write beyond fails as on a full
// disk (the limit's signal is ignored, so the write returns an error instead).
CliRun RunWithFileLimit(const std::vector<std::string>& args, rlim_t maxBytes) {
    ScratchDir io;
    std::vector<std::string> all{QZD_CLI_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = io.File("out"), errPath = io.File("err");
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit limit{maxBytes, maxBytes};
        signal(SIGXFSZ, SIG_IGN);
        if (!freopen(outPath.c_str(), "w", stdout) || !freopen(errPath.c_str(), "w", stderr) ||
            setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(99);
        execv(argv[0], argv.data());
        _exit(98);
    }
    CliRun r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = qzd::test::ReadBytes(outPath);
    r.err = qzd::test::ReadBytes(errPath);
    return r;
}

// `db load-sample` on a disk that fills at several points: never a success with data missing.
// A failed run names the database file; a later run with room completes the load.
TEST_F(DbFaultCli, LoadSampleOnAFullDiskNeverReportsSuccessWithDataMissing) {
    const std::string full = DbFile(loaded_->Dir());
    const auto complete = static_cast<rlim_t>(fs::file_size(full));
    const std::vector<int64_t> expected = Counts(full);
    for (const double share : {0.1, 0.5, 0.8, 0.95}) {
        SCOPED_TRACE(share);
        ScratchDir home;
        const auto limit = static_cast<rlim_t>(complete * share);
        for (int run = 1; run <= 2; ++run) {
            const CliRun r = RunWithFileLimit({"--home", home.Dir(), "db", "load-sample"}, limit);
            EXPECT_EQ(r.rc, 1) << "run " << run << ": " << r.out;
            EXPECT_NE(r.err.find(DbFile(home.Dir())), std::string::npos) << r.err;
        }
        const CliRun r = RunCli({"--home", home.Dir(), "db", "load-sample"});
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(Counts(DbFile(home.Dir())), expected);
    }
}

// Two processes writing at once wait for each other; reads during writes wait for the commit.
// Neither ever fails on the other's lock.
TEST_F(DbFaultCli, ConcurrentWritersAndReadersNeverFailOnALock) {
    const std::string home = FreshHome();
    constexpr int kPairs = 20;
    int failures = 0;
    for (int i = 0; i < kPairs; ++i) {
        CliRun a, b;
        std::thread ta([&] { a = Run(home, {"db", "tip-add", "2026001", "甲" + std::to_string(i), kTip}); });
        std::thread tb([&] { b = Run(home, {"db", "tip-add", "2026001", "乙" + std::to_string(i), kTip}); });
        ta.join();
        tb.join();
        for (const CliRun* r : {&a, &b})
            if (r->rc != 0) {
                ++failures;
                ADD_FAILURE() << r->err;
            }
    }
    EXPECT_EQ(failures, 0) << "of " << 2 * kPairs << " concurrent writers";

    // Readers while a writer adds tips one after the other.
    const size_t tipsBefore = Run(home, {"--json", "db", "issue", "2026002"}).Json()["tips"].size();
    std::atomic<bool> writing{true};
    int writeFailures = 0, reads = 0, readFailures = 0;
    std::thread writer([&] {
        for (int i = 0; i < 15; ++i)
            if (Run(home, {"db", "tip-add", "2026002", "丙" + std::to_string(i), kTip}).rc != 0) ++writeFailures;
        writing = false;
    });
    std::vector<std::thread> readers;
    std::mutex m;
    for (int k = 0; k < 2; ++k)
        readers.emplace_back([&] {
            while (writing) {
                const CliRun r = Run(home, {"--json", "db", "issue", "2026002"});
                const std::lock_guard<std::mutex> lock(m);
                ++reads;
                if (r.rc != 0) {
                    ++readFailures;
                    ADD_FAILURE() << r.err;
                }
            }
        });
    writer.join();
    for (auto& t : readers) t.join();
    EXPECT_EQ(writeFailures, 0);
    EXPECT_EQ(readFailures, 0) << "of " << reads << " reads during the writes";
    EXPECT_GT(reads, 0);
    EXPECT_EQ(Run(home, {"--json", "db", "issue", "2026002"}).Json()["tips"].size(), tipsBefore + 15);
}

// Ctrl-C that lands once the change is committed: the run reports what it stored (exit 0) rather
// than a cancel. The process is held (SIGSTOP) at moments of its run until the database shows the
// commit (the file written, the journal gone); then Ctrl-C is pressed and it goes on.
TEST_F(DbFaultCli, CtrlCAfterTheCommitReportsWhatWasStored) {
    const std::string home = FreshHome();
    const std::string db = DbFile(home), journal = db + "-journal";
    int lateCancels = 0;
    for (int i = 0; i < 8; ++i) {
        const auto before = fs::last_write_time(db);
        bool pressed = false;
        const std::string name = "丁" + std::to_string(i);
        const CliRun r = RunCli({"--home", home, "db", "tip-add", "2026003", name, kTip}, std::nullopt, [&](pid_t pid) {
            for (;;) {
                ::kill(pid, SIGSTOP);
                siginfo_t info{};
                if (waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WEXITED | WNOWAIT) != 0 ||
                    info.si_code != CLD_STOPPED)
                    return;  // ended before the commit showed
                std::error_code ec;
                const bool committed = fs::last_write_time(db, ec) != before && !fs::exists(journal, ec);
                if (committed) {
                    ::kill(pid, SIGINT);
                    pressed = true;
                }
                ::kill(pid, SIGCONT);
                if (committed) return;
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
        const auto tips = Run(home, {"--json", "db", "issue", "2026003"}).Json()["tips"];
        bool stored = false;
        for (const auto& t : tips) stored = stored || t["MediaName"] == name;
        EXPECT_TRUE(stored);
        if (!pressed) continue;
        ++lateCancels;
        EXPECT_EQ(r.rc, 0) << r.err;
        EXPECT_NE(r.out.find(name), std::string::npos) << r.out;
        EXPECT_NE(r.err.find("数据已经保存"), std::string::npos) << r.err;
    }
    EXPECT_GT(lateCancels, 0);
}

}  // namespace
