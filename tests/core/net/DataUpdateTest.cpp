// The data update against the sample site on loopback: the whole history into an empty database,
// an update with nothing new, and every fault ending with its message and the database intact.
#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <unistd.h>

#include "LoopbackSite.h"
#include "data/DataImport.h"
#include "data/DataMaint.h"
#include "data/Database.h"
#include "data/DbIni.h"
#include "data/LotIssue.h"
#include "model/LotteryGlobals.h"
#include "net/DataServer.h"
#include "net/DataUpdater.h"
#include "net/OnlineConfig.h"
#include "net/SiteManifest.h"
#include "shell/TextFile.h"

namespace qzd::test {
namespace {

namespace fs = std::filesystem;

// Each call makes a fresh, empty directory under the system temp directory. The name joins the
// tag, the process id and a per-process counter, so two calls with the same tag still get distinct
// paths. Anything left under that name from an earlier run is removed first.
fs::path TempDir(const std::string& tag) {
    static int n = 0;
    auto d = fs::temp_directory_path() / ("qzd-net-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Reads the whole file as raw bytes. If the file cannot be opened, the stream reads nothing and
// the result is an empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Cancels once the bar has moved a given number of steps.
class CancelAfter : public IProgress {
public:
    explicit CancelAfter(int steps) : left_(steps) {}
    // Each position report counts down. With 30 steps, the thirtieth SetPos call sets the flag.
    // Nothing clears it afterwards, and later calls only drive the counter further below zero.
    void SetPos(int64_t) override {
        if (--left_ <= 0) cancelled_ = true;
    }
    // Reports the flag that SetPos latched.
    bool IsCancelled() const override { return cancelled_; }

private:
    int left_;
    bool cancelled_ = false;
};

// Runs a step when the run's label reaches a text (the run is then at a known point).
class OnLabel : public IProgress {
public:
    OnLabel(std::string text, std::function<void()> step) : text_(std::move(text)), step_(std::move(step)) {}
    void SetLabel(const std::string& label) override {
        // The step runs at most once. std::exchange clears step_ before the call, so later labels
        // holding the same text do nothing, and so does a label raised from within the step
        // itself. A null step given at construction never runs.
        if (step_ && label.find(text_) != std::string::npos) std::exchange(step_, nullptr)();
    }

private:
    std::string text_;
    std::function<void()> step_;
};

// A site copy whose manifest line of a changed file is written anew (a publisher's change).
void RelistInManifest(const fs::path& site, const std::string& rel) {
    std::string text;
    // This ASSERT returns only from this helper, not from the test. On a read failure the caller
    // goes on with an untouched manifest.
    ASSERT_TRUE(ReadFileBytes((site / kManifestPath).string(), text));
    std::string out;
    // Lines are matched by suffix. A line longer than rel that ends with rel, such as "<digest>
    // <size> data/xml/issue_2010.sql", is replaced by a new line computed from the file's current
    // bytes. Every other line is copied as is. Each output line ends in a bare "\n".
    for (const std::string& line : SplitLines(text))
        out += (line.size() > rel.size() && line.compare(line.size() - rel.size(), rel.size(), rel) == 0
                    ? TSiteManifest::Line(rel, ReadFile(site / rel))
                    : line) +
               "\n";
    // Truncates and rewrites the manifest in the site copy, never in the shared sample site.
    std::ofstream(site / kManifestPath, std::ios::binary | std::ios::trunc) << out;
}

class DataUpdateTest : public ::testing::Test {
protected:
    // Each test gets its own application directory and user store, and opens the lottery database
    // in the home directory. A failed open stops the test and shows the database's last error.
    void SetUp() override {
        home_ = TempDir("home");
        store_ = TempDir("store");
        SetUserStoreDir(store_.string());
        ASSERT_TRUE(OpenLotteryDatabase(home_.string())) << dmLottery.LastError();
    }
    // Closes the database before its directory is deleted, and resets the store directory to
    // empty. The error_code overloads keep removal failures from throwing during teardown.
    void TearDown() override {
        dmLottery.Close();
        SetUserStoreDir("");
        std::error_code ec;
        fs::remove_all(home_, ec);
        fs::remove_all(store_, ec);
    }

    // Builds a full update over whole years: From is 1 January of fromYear and To is 31 December
    // of toYear. For example, Request(base, 2010, 2010) spans all of 2010. The short connect time,
    // the 1 byte per 1 second speed floor and the absence of a proxy are what the stall and
    // connect-failure cases below run against.
    TUpdateRequest Request(const std::string& base, int fromYear = 2000, int toYear = 2026) {
        TUpdateRequest r;
        r.Base = base;
        r.AppDir = home_.string();
        r.Store = UserStore();
        r.Full = true;
        r.From = DbDate::EncodeDate(fromYear, 1, 1);
        r.To = DbDate::EncodeDate(toYear, 12, 31);
        r.Net.ConnectTimeoutMs = 2000;
        r.Net.LowSpeedSeconds = 1;
        r.Net.LowSpeedBytes = 1;
        r.Net.Proxy.Mode = TProxyMode::None;
        return r;
    }
    static int64_t Count(const std::string& table) {
        // The -1 passed here is the fallback GetFirstValInt returns when the query yields no
        // value.
        return dmLottery.GetFirstValInt("SELECT COUNT(*) FROM " + table, -1);
    }
    // Everything the history tables hold, as counts and a digest of every row: what "nothing
    // lost, nothing half-done" compares.
    static std::string Snapshot() {
        // Counts stay readable so a failing comparison shows which table changed. The row values,
        // joined with "|" in rowid order, are folded into one SHA-256. Equal snapshots therefore
        // mean the same rows in the same order.
        std::string s, rows;
        // Only these eight tables are compared. A table the update writes but that is not listed
        // here escapes every "nothing lost" check.
        for (const char* t : {"FL_Issue", "FL_Player", "FL_Bet310", "FL_MediaCommend", "FL_LossRatio", "FT_MatchInfo",
                              "FT_Teams", "FT_MatchType"}) {
            s += std::string(t) + "=" + std::to_string(Count(t)) + " ";
            for (const auto& row : dmLottery.Select(std::string("SELECT * FROM ") + t + " ORDER BY rowid").Rows)
                for (const auto& v : row) rows += DbValueToStr(v) + "|";
        }
        return s + Sha256Hex(rows);
    }
    // What the store records of the updates: the data mark and the update times.
    static std::string Records() {
        // Joins the stored data mark with the three update-time keys of section "sys". A missing
        // key reads as empty, so the string is stable as long as nothing writes these keys.
        return std::to_string(GetLocalSince(UserStore())) + " " + UserStore()->ReadString("sys", "LastUpdate", "") +
               " " + UserStore()->ReadString("sys", "LastUpdate1", "") + " " +
               UserStore()->ReadString("sys", "LastUpdate4", "");
    }

    fs::path home_, store_;
};

TEST_F(DataUpdateTest, WholeHistoryIntoEmptyDatabaseMatchesTheSite) {
    LoopbackServer server;
    // An empty database and a full request over 2000 to 2026 take in the sample site's entire
    // history.
    const TUpdateResult r = RunDataUpdate(Request(server.Base()));
    ASSERT_FALSE(r.Failed) << r.Message;
    // rfind with position 0 is a starts-with test on the message prefix.
    EXPECT_EQ(r.Message.rfind("恭喜，", 0), 0u) << r.Message;
    const fs::path xml = fs::path(SampleSiteDir()) / "data" / "xml";

    EXPECT_EQ(Count("FL_Issue"), 597);
    // The sample site holds four players per issue: 597 × 4 = 2388.
    EXPECT_EQ(Count("FL_Player"), 2388);
    EXPECT_EQ(Count("FL_Bet310"), 597);
    EXPECT_EQ(Count("FT_MatchInfo"), 15916);
    EXPECT_EQ(Count("FT_Teams"), 111);
    EXPECT_EQ(Count("FT_MatchType"), 3);
    EXPECT_EQ(Count("FL_MediaCommend"), 597 * 12);
    // Each imported issue is listed once in the result.
    EXPECT_EQ(r.Issues.size(), 597u);

    // A few issues against their delivered files.
    TLotIssueInfo info;
    ASSERT_TRUE(TLotIssueOne::GetLotIssueInfo("2012001", info));
    // Ties the stored row back to the bytes sent: the stored Result and Sale must appear verbatim
    // in the delivered result file for that issue.
    EXPECT_NE(ReadFile(xml / "result_2012001.sql").find("Result='" + info.Result + "', Sale=" + std::to_string(info.Sale)),
              std::string::npos);
    ASSERT_TRUE(TLotIssueOne::GetLotIssueInfo("2026019", info));
    // The sample data carries no draw for 2026019, and the stored result stays empty.
    EXPECT_EQ(info.Result, "");
    TArrTeamVs teams;
    TLotIssueOne::GetIssueTeams("2012001", teams);
    ASSERT_EQ(teams.size(), 4u);
    EXPECT_EQ(teams[0].HostTeam, "阿斯顿维拉");
    // The .pl file lands under Data/PL in the application directory, byte for byte the same as the
    // site's pl_2012001.pl.
    EXPECT_EQ(ReadFile(home_ / "Data" / "PL" / "2012001.pl"), ReadFile(xml / "pl_2012001.pl"));

    // The run is recorded: the server's data mark and the update times.
    EXPECT_EQ(GetLocalSince(UserStore()), 20260304);
    EXPECT_FALSE(UserStore()->ReadString("sys", "LastUpdate", "").empty());
    EXPECT_FALSE(UserStore()->ReadString("sys", "LastUpdate4", "").empty());

    // The site carries a manifest, so every file above was checked against it.
    EXPECT_TRUE(fs::exists(fs::path(SampleSiteDir()) / kManifestPath));

    // Nothing new: the incremental update changes no row and says so.
    const std::string before = Snapshot();
    TUpdateRequest again = Request(server.Base());
    // Same server and range, but incremental. The data mark already matches, so nothing is fetched
    // into any row.
    again.Full = false;
    const TUpdateResult r2 = RunDataUpdate(again);
    ASSERT_FALSE(r2.Failed) << r2.Message;
    EXPECT_TRUE(r2.Issues.empty());
    EXPECT_EQ(r2.Count, 0);
    EXPECT_EQ(r2.Message, "恭喜，数据更新完成，没有新的数据！");
    EXPECT_EQ(Snapshot(), before);
}

// A publication that changes one draw: the update counts the rows it changed, not the statements
// it ran.
TEST_F(DataUpdateTest, CountsTheRowsItChanged) {
    {
        // The first run gets its own scope, so its server is gone before the second one starts.
        LoopbackServer server;
        ASSERT_FALSE(RunDataUpdate(Request(server.Base(), 2010, 2010)).Failed);
    }
    // Two local Sale values are altered. The second run restores both from the server, so Count is
    // 2 however many statements it ran for 2010, and the message names each issue's sale field as
    // replaced.
    ASSERT_TRUE(dmLottery.ExecuteUpdate("UPDATE FL_Issue SET Sale=1 WHERE LotIssue IN ('2010003', '2010004')"));
    LoopbackServer server;
    const TUpdateResult r = RunDataUpdate(Request(server.Base(), 2010, 2010));
    ASSERT_FALSE(r.Failed) << r.Message;
    EXPECT_EQ(r.Count, 2);
    EXPECT_EQ(r.Message,
              "恭喜，数据更新完成！共更新 2 条数据。\r\n以下本地数据已被服务器数据替换：2010003 期销售金额；2010004 期销售金额。");
}

// A draw and odds typed in by hand for issues the server has not drawn yet (its rows hold empty
// values for them) survive the update and are named; a hand value the server replaces by a
// different one is named too.
TEST_F(DataUpdateTest, HandEnteredValuesAreNotWipedByEmptyDeliveries) {
    {
        LoopbackServer server;
        ASSERT_FALSE(RunDataUpdate(Request(server.Base(), 2025, 2025)).Failed);
    }
    TIssueEdit e;
    e.Issue = "2025019";
    // The stored end time is read back so the saved issue keeps its date; the fallback is 0 if no
    // row is found.
    e.EndTime = dmLottery.GetFirstValDbl("SELECT EndTime FROM FL_Issue WHERE LotIssue='2025019'", 0);
    e.Result = "01230123";
    e.Sale = "2500000";
    ASSERT_TRUE(TDataMaint::SaveIssue(e).Ok);
    // A hand-set prize count the delivery holds a different value for. The run overwrites it and
    // lists it in Replaced.
    ASSERT_TRUE(dmLottery.ExecuteUpdate("UPDATE FL_Issue SET Count1=7 WHERE LotIssue='2025001'"));
    const std::string odds = dmLottery.GetFirstValStr("SELECT Bet310 FROM FL_Bet310 WHERE LotIssue='2025001'", "");
    ASSERT_FALSE(odds.empty());
    // A stored value that is emptied counts as no entry; the final check shows the delivery
    // refills it.
    ASSERT_TRUE(dmLottery.ExecuteUpdate("UPDATE FL_Bet310 SET Bet310='' WHERE LotIssue='2025001'"));

    LoopbackServer server;
    const TUpdateResult r = RunDataUpdate(Request(server.Base(), 2025, 2025));
    ASSERT_FALSE(r.Failed) << r.Message;
    EXPECT_EQ(dmLottery.GetFirstValStr("SELECT Result FROM FL_Issue WHERE LotIssue='2025019'", ""), "01230123");
    EXPECT_EQ(dmLottery.GetFirstValInt("SELECT Sale FROM FL_Issue WHERE LotIssue='2025019'", 0), 2500000);
    // Kept names the fields held because the delivery had nothing for them, in the order shown.
    // Replaced names the fields overwritten with different server values.
    EXPECT_EQ(r.Kept, (std::vector<std::string>{"2025019 期开奖号码", "2025019 期销售金额"}));
    EXPECT_EQ(r.Replaced, (std::vector<std::string>{"2025001 期一等奖注数"}));
    EXPECT_NE(r.Message.find("服务器没有这些数据，已保留本地数据：2025019 期开奖号码、销售金额。"), std::string::npos)
        << r.Message;
    EXPECT_NE(r.Message.find("以下本地数据已被服务器数据替换：2025001 期一等奖注数。"), std::string::npos) << r.Message;
    // An emptied stored value is no hand entry: the delivery fills it in again.
    EXPECT_EQ(dmLottery.GetFirstValStr("SELECT Bet310 FROM FL_Bet310 WHERE LotIssue='2025001'", ""), odds);
}

// Each fault on a database that already holds the issues of 2010 (the run asks for 2010 to 2013):
// the run fails with a message that names the file and what was wrong, and the database, the data
// mark and the update records are exactly what they were.
TEST_F(DataUpdateTest, FaultsFailNamingTheFileAndLoseNothing) {
    {
        LoopbackServer server;
        ASSERT_FALSE(RunDataUpdate(Request(server.Base(), 2010, 2010)).Failed);
    }
    // 2010 holds 19 issues in the sample data.
    ASSERT_EQ(Count("FL_Issue"), 19);
    // A mark of 1 and fixed update times give Records distinctive values that any failed run must
    // leave untouched.
    SaveUpdateSince(UserStore(), 1);
    for (const char* key : {"LastUpdate", "LastUpdate1", "LastUpdate4"}) UserStore()->WriteString("sys", key, "20200101000000");
    // Taken once: every case compares against these values, so each case must also leave nothing
    // behind for the next.
    const std::string before = Snapshot(), records = Records();
    // The database file is needed both by the second connection and by the read-only message,
    // which must name it.
    const std::string file = dmLottery.FileName();

    using Setup = std::function<void(LoopbackServer&, TUpdateRequest&, std::unique_ptr<IProgress>&)>;
    const auto onPaths = [](std::vector<std::pair<std::string, TFault>> faults) -> Setup {
        // Each pair is handed to SetFault in the order given.
        return [faults](LoopbackServer& s, TUpdateRequest&, auto&) {
            for (const auto& [path, fault] : faults) s.SetFault(path, fault);
        };
    };
    // Declared outside the cases so the lock case can capture it by reference, and the loop can
    // close it after every case.
    TdmAdoBase other;  // a second writer of the same file
    struct Case {
        const char* name;
        Setup setup;
        // Every text listed here must appear somewhere in the failure message.
        std::vector<std::string> says;
    };
    const std::vector<Case> cases = {
        {"a web page for every path", onPaths({{"*", TFault::Html}}), {"data/manifest.txt", "不是文件清单"}},
        {"web pages, no manifest", onPaths({{"*", TFault::Html}, {"/data/manifest.txt", TFault::NotFound}}),
         {"data/xml/issue_2010.sql", "是网页（HTML），不是数据文件"}},
        {"random bytes, no manifest", onPaths({{"*", TFault::Garbage}, {"/data/manifest.txt", TFault::NotFound}}),
         {"data/xml/issue_2010.sql", "含有二进制内容"}},
        {"every file cut in half, no manifest", onPaths({{"*", TFault::Half}, {"/data/manifest.txt", TFault::NotFound}}),
         {"data/xml/issue_2010.sql", "最后一行不完整"}},
        {"every file cut in half, with the manifest", onPaths({{"*", TFault::Half}, {"/data/manifest.txt", TFault::Pass}}),
         {"data/xml/issue_2010.sql", "与文件清单不符（应为 "}},
        {"one file changed, same size", onPaths({{"/data/xml/pl_2011001.pl", TFault::Altered}}),
         {"data/xml/pl_2011001.pl", "SHA-256"}},
        {"a listed file missing", onPaths({{"/data/xml/player_2012001.sql", TFault::NotFound}}),
         {"data/xml/player_2012001.sql", "HTTP 404"}},
        {"server error", onPaths({{"/data/xml/issue_2011.sql", TFault::Error}}),
         {"data/xml/issue_2011.sql", "服务器返回 HTTP 500"}},
        {"announced length not sent", onPaths({{"/data/xml/issue_2012.sql", TFault::Truncated}}),
         {"data/xml/issue_2012.sql", "下载不完整（应为 100000 字节，只收到 20 字节）"}},
        {"a server that stalls", onPaths({{"/data/xml/team_2011.sql", TFault::Slow}}),
         {"data/xml/team_2011.sql", "下载速度过低"}},
        {"a transfer past its deadline", [](LoopbackServer& s, TUpdateRequest& r, auto&) {
             s.SetFault("/data/xml/team_2011.sql", TFault::Drip);
             // The per-transfer limit is changed for this case only; each case builds a fresh
             // request.
             r.Net.TotalTimeoutMs = 1500;
         }, {"data/xml/team_2011.sql", "下载超时（超过 2 秒的时限"}},
        {"the whole update past its deadline", [](LoopbackServer& s, TUpdateRequest& r, auto&) {
             s.SetFault("*", TFault::Delay);
             // RunTimeoutMs limits the whole run, and the expected message names that limit rather
             // than any file.
             r.Net.RunTimeoutMs = 2000;
         }, {"数据更新超过了 2 秒的时限"}},
        {"server down", [](LoopbackServer&, TUpdateRequest& r, auto&) {
             // ClosedPort gives a loopback port with nothing listening, so the connection is
             // refused.
             r.Base = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
         }, {"since", "无法连接服务器", kMsgNetFailed}},
        {"proxy that refuses", [](LoopbackServer&, TUpdateRequest& r, auto&) {
             // The server is up, but the manual proxy in front of it refuses, and the same
             // connect-failure texts must appear.
             r.Net.Proxy = {TProxyMode::Manual, "127.0.0.1", ClosedPort()};
         }, {"无法连接服务器", kMsgNetFailed}},
        {"system proxy of the environment that refuses", [](LoopbackServer&, TUpdateRequest& r, auto&) {
             ::setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(ClosedPort())).c_str(), 1);
             // The case sets http_proxy so System mode meets a refusing proxy. The loop unsets the
             // variable after every case.
             r.Net.Proxy.Mode = TProxyMode::System;
         }, {"无法连接服务器", kMsgNetFailed}},
        {"cancel in the middle", [](LoopbackServer&, TUpdateRequest&, std::unique_ptr<IProgress>& p) {
             // The thirtieth position report turns on the cancel flag, partway through the run.
             p = std::make_unique<CancelAfter>(30);
         }, {kMsgImportCancelled}},
        // The database refuses writes once the draws are in (a full disk or a read-only file).
        {"database that stops taking writes", [](LoopbackServer&, TUpdateRequest&, std::unique_ptr<IProgress>& p) {
             // Writes are switched off when a label containing "(2/7)" arrives. The failure must
             // then name result_2010001.sql and the import that could not finish.
             p = std::make_unique<OnLabel>("(2/7)", [] { dmLottery.ExecuteUpdate("PRAGMA query_only = 1"); });
         }, {"data/xml/result_2010001.sql", "无法导入", "数据库文件是只读的"}},
        {"database read-only from the start", [](LoopbackServer&, TUpdateRequest&, auto&) {
             // Set before the run starts, so the run fails up front with the read-only message
             // naming the file.
             dmLottery.ExecuteUpdate("PRAGMA query_only = 1");
         }, {"对不起，数据库文件是只读的，无法更新数据！", file}},
        // Another program holds the write lock and lets it go as the first draws come in.
        {"database locked by another program", [&](LoopbackServer&, TUpdateRequest& r, std::unique_ptr<IProgress>& p) {
             r.From = DbDate::EncodeDate(2011, 1, 1);  // the first delivery brings new rows
             // A 200 ms busy wait keeps the lock case short. The loop puts back 5000 ms after
             // every case.
             sqlite3_busy_timeout(dmLottery.Handle(), 200);
             ASSERT_TRUE(other.Open(file, DefaultDbPassword())) << other.LastError();
             ASSERT_TRUE(other.BeginTrans());
             // The other connection rolls back when a label containing "(1/7)" arrives, yet the
             // run must still fail with the in-use message.
             p = std::make_unique<OnLabel>("(1/7)", [&] { other.RollbackTrans(); });
         }, {"对不起，数据库正被其他程序使用"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server per case keeps one case's faults from reaching the next.
        LoopbackServer server;
        // Each case asks for 2010 to 2013 on a database that holds 2010 only.
        TUpdateRequest req = Request(server.Base(), 2010, 2013);
        std::unique_ptr<IProgress> progress;
        c.setup(server, req, progress);
        const auto start = std::chrono::steady_clock::now();
        const TUpdateResult r = RunDataUpdate(req, progress.get());
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // Prints each case's time and the first line of its message, cut at the first "\r\n".
        std::cout << "[ fault    ] " << c.name << ": " << ms.count() << " ms: " << r.Message.substr(0, r.Message.find("\r\n")) << "\n";
        ::unsetenv("http_proxy");
        // Undoes every side effect before the checks, so a failing expectation cannot leave the
        // next case with query_only on, a short busy wait or a second connection open.
        dmLottery.ExecuteUpdate("PRAGMA query_only = 0");
        sqlite3_busy_timeout(dmLottery.Handle(), 5000);
        if (other.InTransaction()) other.RollbackTrans();
        other.Close();
        EXPECT_TRUE(r.Failed);
        for (const auto& text : c.says) EXPECT_NE(r.Message.find(text), std::string::npos) << r.Message;
        // The tables, the data mark and the update times must all match the values taken before
        // the loop, and no transaction may be left open.
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(Records(), records);
        EXPECT_FALSE(dmLottery.InTransaction());
    }
}

TEST_F(DataUpdateTest, MissingFilesAreEmptyDeliveries) {
    LoopbackServer server;
    // Every path answers 404, the manifest included. The run succeeds with zero files, an empty
    // FL_Issue and the data mark still 0.
    server.SetFault("*", TFault::NotFound);
    const TUpdateResult r = RunDataUpdate(Request(server.Base(), 2010, 2011));
    ASSERT_FALSE(r.Failed) << r.Message;
    EXPECT_EQ(r.Files, 0);
    EXPECT_EQ(Count("FL_Issue"), 0);
    EXPECT_EQ(GetLocalSince(UserStore()), 0);
}

// A delivery with statements that reach outside the history, an over-long line and a broken line:
// those lines are refused and named, the rest of the delivery and of the run is stored.
TEST_F(DataUpdateTest, BadStatementsAreRefusedAndTheRestStored) {
    const fs::path site = TempDir("site");
    // The sample site is copied so its files can be altered without touching the shared copy.
    fs::copy(SampleSiteDir(), site, fs::copy_options::recursive);
    {
        std::ofstream bad(site / "data" / "xml" / "issue_2010.sql", std::ios::app | std::ios::binary);
        // Five lines are appended in CRLF. They are a DROP, an insert into the ini table, an
        // ATTACH, an UPDATE whose line is longer than kMaxDeliveryLine, and an INSERT cut off
        // mid-column list.
        bad << "DROP TABLE FL_Player\r\n"
            << "INSERT INTO ini (section, ident, value) VALUES ('sys', 'x', 'y')\r\n"
            << "ATTACH DATABASE '/tmp/x.db' AS x\r\n"
            << "UPDATE FL_Issue SET Memo='" << std::string(kMaxDeliveryLine, 'a') << "' WHERE FLID='2010001'\r\n"
            << "INSERT INTO FL_Issue (FLID, EndTime VALUES\r\n";
    }
    // The manifest line must match the altered file. Otherwise the run would fail the manifest
    // check as a whole, and the line-by-line refusal would never be reached.
    RelistInManifest(site, "data/xml/issue_2010.sql");
    LoopbackServer server(site.string());
    const TUpdateResult r = RunDataUpdate(Request(server.Base(), 2010, 2010));
    ASSERT_FALSE(r.Failed) << r.Message;
    EXPECT_EQ(Count("FL_Issue"), 19);
    // The valid rest of the run is still stored: 19 issues and four players each, 19 × 4 = 76.
    EXPECT_EQ(Count("FL_Player"), 19 * 4);
    // The over-long Memo value did not reach the row.
    EXPECT_EQ(dmLottery.GetFirstValStr("SELECT Memo FROM FL_Issue WHERE LotIssue='2010001'", "-").size() < 100, true);
    int refused = 0;
    // Skipped entries begin with the file name. Exactly the five appended lines must be counted.
    for (const auto& s : r.Skipped)
        if (s.rfind("issue_2010.sql", 0) == 0) ++refused;
    EXPECT_EQ(refused, 5);
    std::error_code ec;
    fs::remove_all(site, ec);
}

TEST_F(DataUpdateTest, NoServerContactsNothing) {
    TUpdateRequest req = Request("");
    // An empty base fails with kMsgNoDataServer.
    const TUpdateResult r = RunDataUpdate(req);
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(r.Message, kMsgNoDataServer);
}

TEST_F(DataUpdateTest, DataMarkCheck) {
    LoopbackServer server;
    EXPECT_TRUE(ProbeDataServer(server.Base()));
    // CheckUpdateSince returns the server's mark while it differs from the stored one, and nullopt
    // once they are equal.
    EXPECT_EQ(CheckUpdateSince(server.Base(), UserStore()), std::optional<int64_t>(20260304));
    SaveUpdateSince(UserStore(), 20260304);
    EXPECT_EQ(CheckUpdateSince(server.Base(), UserStore()), std::nullopt);
    SaveUpdateSince(UserStore(), 1);
    const std::string down = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    EXPECT_FALSE(ProbeDataServer(down));
    EXPECT_EQ(CheckUpdateSince(down, UserStore()), std::nullopt);  // a failed fetch asks nothing
    // The failed fetch left the stored mark at 1.
    EXPECT_EQ(GetLocalSince(UserStore()), 1);
}

TEST_F(DataUpdateTest, IssueListRules) {
    for (const auto& [issue, end] : std::vector<std::pair<std::string, std::string>>{
             {"2025001", "2025-01-04"}, {"2025002", "2025-01-11"}, {"2025003", "2025-02-20"}})
        ASSERT_TRUE(dmLottery.ExecuteUpdate("INSERT INTO FL_Issue (LotIssue, EndTime) VALUES (?, ?)", {issue, end}));
    const double jun = DbDate::EncodeDate(2025, 6, 1), dec20 = DbDate::EncodeDate(2025, 12, 20);
    struct Case {
        int kind;
        bool incremental;
        double from, to, server;
        std::string list;
    };
    const std::vector<Case> cases = {
        {1, true, 0, 0, jun, "2025"},
        {1, true, 0, 0, dec20, "2026"},  // past day 350: the following year
        {7, true, 0, 0, dec20, "2026"},
        {6, true, 0, 0, dec20, "2025"},
        {3, true, 0, 0, jun, ""},
        {1, false, DbDate::EncodeDate(2024, 3, 1), DbDate::EncodeDate(2025, 1, 1), jun, "2024\r2025\r"},
        {1, false, DbDate::EncodeDate(2025, 3, 1), DbDate::EncodeDate(2025, 3, 20), jun, ""},  // within a month
        {6, false, DbDate::EncodeDate(2025, 3, 1), DbDate::EncodeDate(2025, 3, 20), jun, "2025\r"},
        {2, false, DbDate::EncodeDate(2025, 1, 1), DbDate::EncodeDate(2025, 1, 31), jun, "2025001\r2025002"},
        {2, true, 0, 0, DbDate::EncodeDate(2025, 1, 9), "2025002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.incremental ? " incremental" : " full"));
        // The server date fills both of the last two parameters. Entries are separated by "\r";
        // full-mode year lists end with a trailing "\r", while incremental results have none. In
        // the last case, 9 January falls between the first two end dates, 4 and 11 January, and
        // the result is 2025002.
        EXPECT_EQ(GetUpdateIssue(c.kind, c.incremental, c.from, c.to, c.server, c.server), c.list);
    }
}

TEST_F(DataUpdateTest, CoverTablesAreFetchedOnlyWhenMissingAndAgreed) {
    LoopbackServer server;
    const std::string file = (home_ / "Matrix" / "yxb.dll").string();
    const std::string url = server.Base() + kMatrixArchivePath;
    int asked = 0;
    TFileFetchEnv env;
    const TDownloadTarget target = CoverTableTarget(home_.string());
    // Ask answers "no" on its first call and "yes" on every later call.
    env.Ask = [&](const std::string&) { return ++asked > 1; };  // "no" first, then "yes"

    // Declined: the call returns false and the server sees no request at all.
    EXPECT_FALSE(CheckUpdateFile(file, "缩水库文件尚未下载，是否更新？", url, target, env));
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_TRUE(CheckUpdateFile(file, "缩水库文件尚未下载，是否更新？", url, target, env));
    // Accepted: the fetched file matches the copy kept in the source data directory.
    EXPECT_EQ(ReadFile(file), ReadFile(std::string(QZD_SOURCE_DATA_DIR) + "/Matrix/yxb.dll"));
    const int requests = server.Requests();
    EXPECT_TRUE(CheckUpdateFile(file, "缩水库文件尚未下载，是否更新？", url, target, env));
    // The file is already present: true is returned without asking or fetching, so asked stays at
    // 2.
    EXPECT_EQ(server.Requests(), requests);  // there already: nothing asked, nothing fetched
    EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace qzd::test
