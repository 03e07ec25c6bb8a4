// qzd-cli filter with the history, hit and media kinds: --issue against the loaded sample history,
// --media-batch with a total tolerance, and the refusals.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CliTestUtil.h"
#include "data/Database.h"
#include "shell/TextFile.h"

namespace {

using qzd::test::CliRun;
using qzd::test::RunCli;

// The sample history loaded once into one home folder for the whole suite.
class HistMediaCli : public ::testing::Test {
protected:
    // Loads the sample history into one shared home. It writes all.txt as a single compound line
    // that expands to all 4^8 = 65,536 lines, and copies every issue with its trimmed result into
    // issues_. The database is closed again before any test runs the CLI.
    static void SetUpTestSuite() {
        home_ = std::make_unique<qzd::test::ScratchDir>();
        const CliRun r = RunCli({"--home", home_->Dir(), "db", "load-sample"});
        ASSERT_EQ(r.rc, 0) << r.err;
        // Every one of the 65,536 lines.
        qzd::WriteTextFile(home_->File("all.txt"), "(0123)(0123)(0123)(0123)(0123)(0123)(0123)(0123)\r\n", true);
        ASSERT_TRUE(qzd::OpenLotteryDatabase(home_->Dir()));
        // ORDER BY LotIssue leaves issues_ in issue order, which MidIssue and the indices 200 to
        // 202 in the media test depend on.
        qzd::dmLottery.ForEach("SELECT LotIssue, TRIM(Result) FROM FL_Issue ORDER BY LotIssue", {},
                               [](const qzd::DbRow& row) {
                                   issues_.push_back({row.Str(0), row.Str(1)});
                                   return true;
                               });
        qzd::dmLottery.Close();
    }
    static void TearDownTestSuite() { home_.reset(); }

    // Every run is pointed at the shared home by prepending --home.
    CliRun Run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--home", home_->Dir()});
        return RunCli(args);
    }
    static std::string Jsm(const std::string& issue) {
        return std::string(QZD_SOURCE_DATA_DIR) + "/sample/history/media/" + issue + ".jsm";
    }
    // A drawn issue well inside the history.
    static std::string MidIssue() { return issues_[issues_.size() / 2].first; }

    static inline std::unique_ptr<qzd::test::ScratchDir> home_;
    static inline std::vector<std::pair<std::string, std::string>> issues_;
};

TEST_F(HistMediaCli, DrawHistoryOfTheGivenIssue) {
    const std::string issue = MidIssue();
    std::set<std::string> past;
    // Issues are compared as strings, which follows issue order only while issue numbers have
    // equal length. The set drops repeated results, and the size check skips issues without a full
    // 8-character result.
    for (const auto& [i, r] : issues_)
        if (i < issue && r.size() == 8) past.insert(r);
    CliRun r = Run({"--json", "filter", "--in", home_->File("all.txt"), "-o", home_->File("kept.txt"), "--set",
                    "开奖历史过滤=D0;", "--issue", issue});
    ASSERT_EQ(r.rc, 0) << r.err;
    // all.txt holds each line once, so each distinct past draw removes exactly one line.
    EXPECT_EQ(r.Json()["removed"], past.size());

    // Without --issue the newest issue is current: every stored draw is history.
    std::set<std::string> all;
    for (const auto& [i, res] : issues_)
        if (res.size() == 8) all.insert(res);
    r = Run({"--json", "filter", "--in", home_->File("all.txt"), "-o", home_->File("kept.txt"), "--set", "开奖历史过滤=D0;"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.Json()["removed"], all.size());
}

// Hits of the line id against a tip in bracket form, read here on its own.
int Hits(int id, const std::string& tip) {
    // m holds one bitmask per position of the codes the tip allows: a bracket group ORs in each of
    // its digits, and a lone digit sets a single bit.
    std::array<unsigned, 8> m{};
    size_t pos = 0;
    for (size_t i = 0; i < tip.size() && pos < 8; ++i) {
        if (tip[i] == '(') {
            for (++i; i < tip.size() && tip[i] != ')'; ++i) m[pos] |= 1u << (tip[i] - '0');
            ++pos;
        } else {
            m[pos++] = 1u << (tip[i] - '0');
        }
    }
    int h = 0;
    // The id is read as eight base-4 digits, with position 8 in its lowest two bits. For example,
    // id 1 is 00000001 and scores at position 8 only when m[7] has bit 1.
    for (int i = 7; i >= 0; --i, id >>= 2) h += (m[i] >> (id & 3)) & 1;
    return h;
}

// Recomputes the answer by brute force over all 65,536 ids. A file fails a line if any of its tips
// scores below 4 or above 6 hits, and --total 1-1 keeps the lines that fail exactly one of the
// three files. The JSON lists one filter per file.
TEST_F(HistMediaCli, MediaBatchKeepsLinesFailingExactlyOneFile) {
    const std::vector<std::string> chosen{issues_[200].first, issues_[201].first, issues_[202].first};
    std::vector<std::vector<std::string>> tips;
    ASSERT_TRUE(qzd::OpenLotteryDatabase(home_->Dir()));
    for (const auto& i : chosen) {
        tips.emplace_back();
        qzd::dmLottery.ForEach("SELECT Commend FROM FL_MediaCommend WHERE LotIssue = ?", {i}, [&](const qzd::DbRow& row) {
            tips.back().push_back(row.Str(0));
            return true;
        });
    }
    qzd::dmLottery.Close();
    int expected = 0;
    for (int id = 0; id < 65536; ++id) {
        int failing = 0;
        for (const auto& file : tips) {
            bool fails = false;
            for (const auto& t : file) {
                const int h = Hits(id, t);
                fails = fails || h < 4 || h > 6;  // the sample files keep 4-6 hits on every tip
            }
            failing += fails;
        }
        expected += failing == 1;
    }
    CliRun r = Run({"--json", "filter", "--in", home_->File("all.txt"), "-o", home_->File("kept.txt"), "--media-batch",
                    Jsm(chosen[0]) + "," + Jsm(chosen[1]) + "," + Jsm(chosen[2]), "--total", "1-1"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.Json()["after"], expected);
    // A positive expectation guards against the three files and the tolerance keeping nothing,
    // which would make the comparison trivial.
    EXPECT_GT(expected, 0);
    EXPECT_EQ(r.Json()["filters"].size(), 3u);
}

TEST_F(HistMediaCli, Refusals) {
    const auto garbage = home_->File("garbage.jsm");
    std::string bytes;
    // 2048 bytes from a fixed formula, used as a media file the filter cannot read.
    for (int i = 0; i < 2048; ++i) bytes += static_cast<char>((i * 131) & 255);
    qzd::test::WriteBytes(garbage, bytes);
    const std::string in = home_->File("all.txt"), out = home_->File("x.txt");
    struct Case {
        std::vector<std::string> Args;
        int Rc;
        std::string Err;  // part of stderr
    };
    // An issue not stored and an unreadable file with --no exit 1. A malformed issue, a list with
    // no names, and a media batch mixed with --set are usage errors, exit 2.
    const std::vector<Case> cases{
        {{"filter", "--in", in, "-o", out, "--set", "开奖历史过滤=D0;", "--issue", "2099001"}, 1, "对不起，该期数据不存在！"},
        {{"filter", "--in", in, "-o", out, "--set", "开奖历史过滤=D0;", "--issue", "20x9001"}, 2, "--issue"},
        {{"--no", "filter", "--in", in, "-o", out, "--media-batch", garbage}, 1, "过滤条件设置错误"},
        {{"filter", "--in", in, "-o", out, "--media-batch", ","}, 2, "--media-batch"},
        {{"filter", "--in", in, "-o", out, "--media-batch", garbage, "--set", "开奖历史过滤=D0;"}, 2, "exactly one"},
    };
    for (const auto& c : cases) {
        CliRun r = Run(c.Args);
        EXPECT_EQ(r.rc, c.Rc) << c.Args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.Err), std::string::npos) << r.err;
    }
    // With --yes the garbage file is skipped and the run goes on.
    CliRun r = Run({"--yes", "--json", "filter", "--in", in, "-o", out, "--media-batch", garbage + "," + Jsm(MidIssue())});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.Json()["skipped"].size(), 1u);
}

// The home has no database because load-sample never ran, so --issue cannot be looked up and the
// run exits 1.
TEST(HistMediaCliNoDb, IssueWithoutDatabase) {
    qzd::test::ScratchDir home;
    qzd::WriteTextFile(home.File("in.txt"), "00000000\r\n", true);
    CliRun r = RunCli({"--home", home.Dir(), "filter", "--in", home.File("in.txt"), "-o", home.File("o.txt"), "--set",
                       "开奖历史过滤=D0;", "--issue", "2020001"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("对不起，没有找到数据库文件"), std::string::npos) << r.err;
}

}  // namespace
