// qzd-cli db: the sample history loaded by the documented command sequence and by
// `db load-sample`, the look-ups, the exports and the refusals, run through the real binary.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CliTestUtil.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using qzd::test::CliRun;
using qzd::test::ReadBytes;
using qzd::test::RunCli;

const std::string kData = std::string(QZD_SOURCE_DATA_DIR) + "/sample";

// The whole sample history, loaded once by the documented command sequence.
class DbCliLoaded : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new qzd::test::ScratchDir;
        counts_ = new std::vector<int64_t>;
        const std::vector<std::vector<std::string>> steps{
            {"db", "init"},
            {"db", "import-sql", kData + "/league/league.sql"},
            {"db", "import-sql", kData + "/history/issues.sql"},
            {"db", "import-sql", kData + "/history/fixtures.sql"},
            {"db", "import-draws", kData + "/history/draws.txt"},
            {"db", "import-odds", "--dir", kData + "/history/odds"},
            {"db", "import-media", "--dir", kData + "/history/media"},
            {"db", "restat"},
        };
        for (const auto& s : steps) {
            std::vector<std::string> args{"--home", Home(), "--json"};
            args.insert(args.end(), s.begin(), s.end());
            CliRun r = RunCli(args);
            ASSERT_EQ(r.rc, 0) << s[1] << ": " << r.err;
            counts_->push_back(r.Json()["count"].get<int64_t>());
        }
    }
    static void TearDownTestSuite() {
        delete dir_;
        delete counts_;
    }
    CliRun Db(std::vector<std::string> args) {
        args.insert(args.begin(), {"--home", Home(), "--json", "db"});
        return RunCli(args);
    }
    static std::string Home() { return dir_->Path().string(); }
    static qzd::test::ScratchDir* dir_;
    static std::vector<int64_t>* counts_;
};
qzd::test::ScratchDir* DbCliLoaded::dir_ = nullptr;
std::vector<int64_t>* DbCliLoaded::counts_ = nullptr;

TEST_F(DbCliLoaded, SequenceCounts) {
    EXPECT_EQ(*counts_, (std::vector<int64_t>{0, 3 + 111 + 15916, 597, 2388, 0, 597, 597 * 12, (*counts_)[7]}));
    EXPECT_GT((*counts_)[7], 597 * 12 + 586);  // tips, odds rows and match outcomes
    CliRun r = Db({"issues"});
    ASSERT_EQ(r.rc, 0);
    auto issues = r.Json()["issues"];
    ASSERT_EQ(issues.size(), 597u);
    EXPECT_EQ(issues.front(), "2026019");
    EXPECT_EQ(issues.back(), "2010001");
}

TEST_F(DbCliLoaded, IssueRecordWithDerivedValues) {
    CliRun r = Db({"issue", "2010001"});
    ASSERT_EQ(r.rc, 0) << r.err;
    json j = r.Json();
    EXPECT_EQ(j["issue"]["Result"], "00100030");
    EXPECT_EQ(j["issue"]["Sale"], 3091038);
    ASSERT_EQ(j["fixtures"].size(), 4u);
    EXPECT_EQ(j["fixtures"][3]["ItemID"], 4);
    ASSERT_EQ(j["tips"].size(), 12u);
    // 00 10 00 30 against the odds 2.06/3.67/3.03 of every match: draw, home, draw, home.
    EXPECT_DOUBLE_EQ(j["odds"]["Bet310Sum"].get<double>(), 3.67 + 2.06 + 3.67 + 2.06);
    EXPECT_EQ(j["odds"]["Bet310Hit1"], 2);
    EXPECT_EQ(j["odds"]["Bet310Hit2"], 0);
    EXPECT_EQ(j["odds"]["Bet310Hit3"], 2);
    for (const auto& t : j["tips"]) {
        if (t["MediaName"] == "看台视点") {
            EXPECT_EQ(t["Commend"], "1(01)11(013)00(012)");
            EXPECT_EQ(t["FsCount"], 18);
            EXPECT_EQ(t["MatchNum"], 5);  // positions 2, 3, 5, 6, 8
        }
    }
    // An undrawn issue has no derived values.
    j = Db({"issue", "2026019"}).Json();
    EXPECT_TRUE(j["odds"]["Bet310Sum"].is_null());
    EXPECT_TRUE(j["tips"][0]["MatchNum"].is_null());
    // Text form.
    CliRun t = RunCli({"--home", Home(), "db", "issue", "2010001"});
    EXPECT_NE(t.out.find("Result=00100030"), std::string::npos);
}

TEST_F(DbCliLoaded, ExportsAndReimport) {
    const fs::path out = dir_->Path() / "export.txt";
    CliRun r = Db({"export-draws", out.string()});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.Json()["count"], 597);
    EXPECT_EQ(ReadBytes(out.string()), ReadBytes(kData + "/history/draws.txt"));
    r = Db({"export-draws", "--codes", (dir_->Path() / "codes.txt").string()});
    EXPECT_EQ(r.Json()["count"], 586);
    // Every issue exists already: nothing is imported.
    r = Db({"import-draws", out.string()});
    EXPECT_EQ(r.Json()["count"], 0);
}

class DbCli : public qzd::test::CliTest {};

// `db load-sample` adds the rows of the sequence above in one command; a second run adds nothing.
TEST_F(DbCli, LoadSampleTwice) {
    CliRun r = Run({"--json", "db", "load-sample"});
    ASSERT_EQ(r.rc, 0) << r.err;
    json j = r.Json();
    EXPECT_EQ(j["message"], "恭喜，示例数据导入完毕，本次共添加 26776 条记录：联赛、球队和比赛 16030 条，期号 597 期，"
                            "对阵 2388 场，赔率 597 期，媒体推荐 7164 条。");
    EXPECT_EQ(j["count"], 3 + 111 + 15916 + 597 + 2388 + 597 + 597 * 12);
    EXPECT_EQ(j["kinds"], json({{"league", 3 + 111 + 15916},
                                {"issues", 597},
                                {"fixtures", 2388},
                                {"draws", 0},
                                {"odds", 597},
                                {"media", 597 * 12}}));
    r = Run({"--json", "db", "issue", "2010001"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.Json()["odds"]["Bet310Hit1"], 2);  // derived values are computed by the load
    // The sample is read where it is shipped, not copied into the application folder.
    EXPECT_FALSE(fs::exists(home_ / "sample"));

    r = Run({"db", "load-sample"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "示例数据已经导入，未添加任何记录。\n");
    EXPECT_EQ(Run({"--json", "db", "issues"}).Json()["count"], 597);
}

TEST_F(DbCli, LoadSampleWithoutShippedSample) {
    ::setenv("QZD_DATA_DIR", (home_ / "shipped").string().c_str(), 1);
    fs::create_directories(home_ / "shipped");
    CliRun r = Run({"db", "load-sample"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("对不起，找不到程序自带的示例数据"), std::string::npos) << r.err;
}

TEST_F(DbCli, BadInputAndRefusals) {
    const fs::path home = home_;
    auto db = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--home", home.string(), "--json", "db"});
        return RunCli(args);
    };
    EXPECT_EQ(db({"import-odds"}).rc, 2);
    EXPECT_EQ(db({"import-odds", "20x0001", "f.pl"}).rc, 2);
    EXPECT_EQ(db({"import-odds", "2020001", (home / "missing.pl").string()}).rc, 1);
    EXPECT_EQ(db({"issue", "2020001"}).rc, 1);

    // A draw-record file with a malformed line: the good lines go in, the bad one is named.
    const fs::path draws = home / "draws.txt";
    std::ofstream(draws) << "[x]\r\n2020001  2020-01-04  01230123  1  2  3  4  5\r\n2020002  bad\r\n";
    CliRun r = db({"import-draws", draws.string()});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.Json()["count"], 1);
    ASSERT_EQ(r.Json()["skipped"].size(), 1u);

    // A media file with an illegal tip keeps the good ones.
    const fs::path jsm = home / "2020001.jsm";
    std::ofstream(jsm) << "Y|a|01230123|x\r\nY|b|0123012z|x\r\n";
    r = db({"import-media", "2020001", jsm.string()});
    EXPECT_EQ(r.Json()["count"], 1);
    EXPECT_EQ(r.Json()["skipped"].size(), 1u);

    // A database opened with another password is refused; the file stays as it was.
    const fs::path dbFile = home / "Data" / "qzd.db";
    const auto size = fs::file_size(dbFile);
    std::ofstream(home / "qzd.ini") << "[SYSTEM]\r\nDbPassword=something else\r\n";
    r = db({"issues"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("密码"), std::string::npos);
    EXPECT_EQ(r.err.find("something else"), std::string::npos);
    EXPECT_EQ(fs::file_size(dbFile), size);
    fs::remove(home / "qzd.ini");

    // A file that is no database at all.
    fs::remove(dbFile);
    std::ofstream(dbFile) << std::string(2048, 'z');
    r = db({"init"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(fs::file_size(dbFile), 2048u);
}

}  // namespace
