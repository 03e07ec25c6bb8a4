// The data update against the sample site on loopback: the whole history into an empty database,
// an update with nothing new, and every fault ending with its message and the database intact.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "LoopbackSite.h"
#include "data/DataImport.h"
#include "data/Database.h"
#include "data/DbIni.h"
#include "data/LotIssue.h"
#include "net/DataServer.h"
#include "net/DataUpdater.h"

namespace qzd::test {
namespace {

namespace fs = std::filesystem;

fs::path TempDir(const std::string& tag) {
    static int n = 0;
    auto d = fs::temp_directory_path() / ("qzd-net-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Cancels once the bar has moved a given number of steps.
class CancelAfter : public IProgress {
public:
    explicit CancelAfter(int steps) : left_(steps) {}
    void SetPos(int64_t) override {
        if (--left_ <= 0) cancelled_ = true;
    }
    bool IsCancelled() const override { return cancelled_; }

private:
    int left_;
    bool cancelled_ = false;
};

class DataUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = TempDir("home");
        store_ = TempDir("store");
        SetUserStoreDir(store_.string());
        ASSERT_TRUE(OpenLotteryDatabase(home_.string())) << dmLottery.LastError();
    }
    void TearDown() override {
        dmLottery.Close();
        SetUserStoreDir("");
        std::error_code ec;
        fs::remove_all(home_, ec);
        fs::remove_all(store_, ec);
    }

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
        r.Net.Proxy.Mode = TProxyMode::None;
        return r;
    }
    static int64_t Count(const std::string& table) {
        return dmLottery.GetFirstValInt("SELECT COUNT(*) FROM " + table, -1);
    }
    // Everything the database holds, as counts and one issue row: what "nothing lost" compares.
    static std::string Snapshot() {
        std::string s;
        for (const char* t : {"FL_Issue", "FL_Player", "FL_Bet310", "FL_MediaCommend", "FT_MatchInfo", "FT_Teams"})
            s += std::string(t) + "=" + std::to_string(Count(t)) + " ";
        return s + dmLottery.GetFirstValStr("SELECT Result || '/' || Sale FROM FL_Issue WHERE LotIssue='2010001'", "-");
    }

    fs::path home_, store_;
};

TEST_F(DataUpdateTest, WholeHistoryIntoEmptyDatabaseMatchesTheSite) {
    LoopbackServer server;
    const TUpdateResult r = RunDataUpdate(Request(server.Base()));
    ASSERT_FALSE(r.Failed) << r.Message;
    EXPECT_EQ(r.Message.rfind("恭喜，", 0), 0u) << r.Message;
    const fs::path xml = fs::path(SampleSiteDir()) / "data" / "xml";

    EXPECT_EQ(Count("FL_Issue"), 597);
    EXPECT_EQ(Count("FL_Player"), 2388);
    EXPECT_EQ(Count("FL_Bet310"), 597);
    EXPECT_EQ(Count("FT_MatchInfo"), 15916);
    EXPECT_EQ(Count("FT_Teams"), 111);
    EXPECT_EQ(Count("FT_MatchType"), 3);
    EXPECT_EQ(Count("FL_MediaCommend"), 597 * 12);
    EXPECT_EQ(r.Issues.size(), 597u);

    // A few issues against their delivered files.
    TLotIssueInfo info;
    ASSERT_TRUE(TLotIssueOne::GetLotIssueInfo("2012001", info));
    EXPECT_NE(ReadFile(xml / "result_2012001.sql").find("Result='" + info.Result + "', Sale=" + std::to_string(info.Sale)),
              std::string::npos);
    ASSERT_TRUE(TLotIssueOne::GetLotIssueInfo("2026019", info));
    EXPECT_EQ(info.Result, "");
    TArrTeamVs teams;
    TLotIssueOne::GetIssueTeams("2012001", teams);
    ASSERT_EQ(teams.size(), 4u);
    EXPECT_EQ(teams[0].HostTeam, "ASTON VILLA");  // delivered statements are upper-cased
    EXPECT_EQ(ReadFile(home_ / "Data" / "PL" / "2012001.pl"), ReadFile(xml / "pl_2012001.pl"));

    // The run is recorded: the server's data mark and the update times.
    EXPECT_EQ(GetLocalSince(UserStore()), 20260304);
    EXPECT_FALSE(UserStore()->ReadString("sys", "LastUpdate", "").empty());
    EXPECT_FALSE(UserStore()->ReadString("sys", "LastUpdate4", "").empty());

    // Nothing new: the incremental update adds nothing and says so.
    TUpdateRequest again = Request(server.Base());
    again.Full = false;
    const TUpdateResult r2 = RunDataUpdate(again);
    ASSERT_FALSE(r2.Failed) << r2.Message;
    EXPECT_TRUE(r2.Issues.empty());
    EXPECT_EQ(Count("FL_Issue"), 597);
}

// Each fault on a database that already holds the issues of 2010: the run ends with its message
// and the database holds exactly what it held.
TEST_F(DataUpdateTest, FaultsEndWithTheirMessageAndLoseNothing) {
    {
        LoopbackServer server;
        ASSERT_FALSE(RunDataUpdate(Request(server.Base(), 2010, 2010)).Failed);
    }
    const std::string before = Snapshot();
    ASSERT_EQ(Count("FL_Issue"), 19);

    struct Case {
        const char* name;
        std::function<void(LoopbackServer&, TUpdateRequest&, std::unique_ptr<IProgress>&)> setup;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"server down", [](LoopbackServer&, TUpdateRequest& r, auto&) {
             r.Base = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
         }, kMsgNetFailed},
        {"server error", [](LoopbackServer& s, TUpdateRequest&, auto&) {
             s.SetFault("/data/xml/issue_2011.sql", TFault::Error);
         }, kMsgNetFailed},
        {"truncated body", [](LoopbackServer& s, TUpdateRequest&, auto&) {
             s.SetFault("/data/xml/issue_2012.sql", TFault::Truncated);
         }, kMsgNetFailed},
        {"slow server past the timeout", [](LoopbackServer& s, TUpdateRequest&, auto&) {
             s.SetFault("/data/xml/team_2011.sql", TFault::Slow);
         }, kMsgNetFailed},
        {"proxy that refuses", [](LoopbackServer&, TUpdateRequest& r, auto&) {
             r.Net.Proxy = {TProxyMode::Manual, "127.0.0.1", ClosedPort()};
         }, kMsgNetFailed},
        {"system proxy of the environment that refuses", [](LoopbackServer&, TUpdateRequest& r, auto&) {
             ::setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(ClosedPort())).c_str(), 1);
             r.Net.Proxy.Mode = TProxyMode::System;
         }, kMsgNetFailed},
        {"cancel in the middle", [](LoopbackServer&, TUpdateRequest&, std::unique_ptr<IProgress>& p) {
             p = std::make_unique<CancelAfter>(30);
         }, kMsgImportCancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        TUpdateRequest req = Request(server.Base(), 2010, 2013);
        std::unique_ptr<IProgress> progress;
        c.setup(server, req, progress);
        const TUpdateResult r = RunDataUpdate(req, progress.get());
        ::unsetenv("http_proxy");
        EXPECT_TRUE(r.Failed);
        EXPECT_EQ(r.Message, c.message);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_FALSE(dmLottery.InTransaction());
    }
}

TEST_F(DataUpdateTest, MissingFilesAreEmptyDeliveries) {
    LoopbackServer server;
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
    fs::copy(SampleSiteDir(), site, fs::copy_options::recursive);
    {
        std::ofstream bad(site / "data" / "xml" / "issue_2010.sql", std::ios::app | std::ios::binary);
        bad << "DROP TABLE FL_Player\r\n"
            << "INSERT INTO ini (section, ident, value) VALUES ('sys', 'x', 'y')\r\n"
            << "ATTACH DATABASE '/tmp/x.db' AS x\r\n"
            << "UPDATE FL_Issue SET Memo='" << std::string(kMaxDeliveryLine, 'a') << "' WHERE FLID='2010001'\r\n"
            << "INSERT INTO FL_Issue (FLID, EndTime VALUES\r\n";
    }
    LoopbackServer server(site.string());
    const TUpdateResult r = RunDataUpdate(Request(server.Base(), 2010, 2010));
    ASSERT_FALSE(r.Failed) << r.Message;
    EXPECT_EQ(Count("FL_Issue"), 19);
    EXPECT_EQ(Count("FL_Player"), 19 * 4);
    EXPECT_EQ(dmLottery.GetFirstValStr("SELECT Memo FROM FL_Issue WHERE LotIssue='2010001'", "-").size() < 100, true);
    int refused = 0;
    for (const auto& s : r.Skipped)
        if (s.rfind("issue_2010.sql", 0) == 0) ++refused;
    EXPECT_EQ(refused, 5);
    std::error_code ec;
    fs::remove_all(site, ec);
}

TEST_F(DataUpdateTest, NoServerContactsNothing) {
    TUpdateRequest req = Request("");
    const TUpdateResult r = RunDataUpdate(req);
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(r.Message, kMsgNoDataServer);
}

TEST_F(DataUpdateTest, DataMarkCheck) {
    LoopbackServer server;
    EXPECT_TRUE(ProbeDataServer(server.Base()));
    EXPECT_EQ(CheckUpdateSince(server.Base(), UserStore()), std::optional<int64_t>(20260304));
    SaveUpdateSince(UserStore(), 20260304);
    EXPECT_EQ(CheckUpdateSince(server.Base(), UserStore()), std::nullopt);
    SaveUpdateSince(UserStore(), 1);
    const std::string down = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    EXPECT_FALSE(ProbeDataServer(down));
    EXPECT_EQ(CheckUpdateSince(down, UserStore()), std::nullopt);  // a failed fetch asks nothing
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
    env.Ask = [&](const std::string&) { return ++asked > 1; };  // "no" first, then "yes"

    EXPECT_FALSE(CheckUpdateFile(file, "缩水库文件尚未下载，是否更新？", url, target, env));
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_TRUE(CheckUpdateFile(file, "缩水库文件尚未下载，是否更新？", url, target, env));
    EXPECT_EQ(ReadFile(file), ReadFile(std::string(QZD_SOURCE_DATA_DIR) + "/Matrix/yxb.dll"));
    const int requests = server.Requests();
    EXPECT_TRUE(CheckUpdateFile(file, "缩水库文件尚未下载，是否更新？", url, target, env));
    EXPECT_EQ(server.Requests(), requests);  // there already: nothing asked, nothing fetched
    EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace qzd::test
