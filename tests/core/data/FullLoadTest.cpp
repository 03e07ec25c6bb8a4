// The sample history loaded into a fresh database, then the counts and the derived values checked
// against values computed here straight from the sample files; a second load, a cancelled load and
// odds the user already had.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "DataTestUtil.h"
#include "data/DataImport.h"
#include "data/EuroBet.h"
#include "data/LotIssue.h"
#include "data/MediaFunc.h"
#include "data/SampleData.h"
#include "shell/TextFile.h"

namespace qzd::test {
namespace {

std::string ReadText(const std::string& path) {
    std::string t;
    EXPECT_TRUE(ReadTextFile(path, t)) << path;
    return t;
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep)) out.push_back(cur);
    if (!s.empty() && s.back() == sep) out.push_back("");
    return out;
}

// Lines of a sample file that start with the text (statement lines of one table, tip lines).
int CountLines(const std::string& rel, const std::string& head) {
    int n = 0;
    for (const auto& l : SplitLines(ReadText(SampleFile(rel)))) n += l.rfind(head, 0) == 0;
    return n;
}

int CountFiles(const std::string& rel) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(SampleFile(rel))) n += e.is_regular_file();
    return n;
}

std::map<std::string, int> KindCounts(const TSampleLoad& load) {
    std::map<std::string, int> m;
    for (const auto& k : load.Kinds) m[k.Key] = k.Count;
    return m;
}

int64_t Count(const std::string& sql) { return dmLottery.GetFirstValInt(sql, -1); }

class FullLoadTest : public SampleSuiteTest {};

TEST_F(FullLoadTest, Counts) {
    const int league = CountLines("league/league.sql", "INSERT INTO FT_");
    const int issues = CountLines("history/issues.sql", "INSERT INTO FL_Issue ");
    const int fixtures = CountLines("history/fixtures.sql", "INSERT INTO FL_Player ");
    int tips = 0;
    for (const auto& e : std::filesystem::directory_iterator(SampleFile("history/media")))
        for (const auto& l : SplitLines(ReadText(e.path().string()))) tips += l.rfind("Y|", 0) == 0;
    const std::map<std::string, int> expected{{"league", league},     {"issues", issues},
                                              {"fixtures", fixtures}, {"draws", 0},  // issues.sql has them all
                                              {"odds", CountFiles("history/odds")}, {"media", tips}};
    EXPECT_EQ(KindCounts(Load()), expected);
    EXPECT_EQ(Load().Count, league + issues + fixtures + CountFiles("history/odds") + tips);
    EXPECT_TRUE(Load().Skipped.empty());
    EXPECT_EQ(Load().Message.rfind("恭喜，示例数据导入完毕，本次共添加 " + std::to_string(Load().Count) + " 条记录", 0), 0u)
        << Load().Message;
    // The figures the sample's README gives.
    EXPECT_EQ(league, 3 + 111 + 15916);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FL_Issue"), 597);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FL_Issue WHERE length(Result)=8"), 586);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FT_MatchInfo WHERE Winning>=0"), 15636);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FT_Teams"), 111);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FL_Player"), 2388);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FL_MediaCommend"), 597 * 12);
    EXPECT_EQ(TLotIssue::GetLotIssues(true).substr(0, 7), "2026019");
    EXPECT_EQ(TLotIssue::GetPrevIssue("2011001"), "2010019");
}

TEST_F(FullLoadTest, SecondLoadAddsNothing) {
    const char* tables[] = {"FT_MatchType", "FT_Teams", "FT_MatchInfo", "FL_Issue", "FL_Player", "FL_Bet310",
                            "FL_MediaCommend"};
    std::map<std::string, int64_t> before;
    for (const char* t : tables) before[t] = Count(std::string("SELECT COUNT(*) FROM ") + t);
    const double sum = dmLottery.GetFirstValDbl("SELECT SUM(Bet310Sum) FROM FL_Bet310", -1);
    const TSampleLoad again = LoadSampleData(Home().string(), nullptr, SampleFile(""));
    EXPECT_FALSE(again.Failed);
    EXPECT_EQ(again.Count, 0);
    EXPECT_EQ(again.Message, "示例数据已经导入，未添加任何记录。");
    for (const char* t : tables) EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM ") + t), before[t]) << t;
    EXPECT_DOUBLE_EQ(dmLottery.GetFirstValDbl("SELECT SUM(Bet310Sum) FROM FL_Bet310", -1), sum);
}

// Outcome of every league match from its goals, computed here from the statements of league.sql.
TEST_F(FullLoadTest, LeagueOutcomes) {
    const std::string head = "INSERT INTO FT_MatchInfo ";
    std::map<int64_t, int> expected;
    for (const auto& l : SplitLines(ReadText(SampleFile("league/league.sql")))) {
        if (l.rfind(head, 0) != 0) continue;
        // "... VALUES (id, type, season, round, 'date', host, visit, winning, losing, NULL);"
        const auto f = Split(l.substr(l.find("VALUES (") + 8), ',');
        ASSERT_EQ(f.size(), 10u) << l;
        const int w = std::stoi(f[7]), g = std::stoi(f[8]);
        expected[std::stoll(f[0])] = w < 0 ? -1 : (w > g ? 3 : (w == g ? 1 : 0));
    }
    ASSERT_EQ(expected.size(), 15916u);
    int checked = 0;
    dmLottery.ForEach("SELECT MatchID, Result310 FROM FT_MatchInfo", {}, [&](const DbRow& r) {
        EXPECT_EQ(r.Int(1, -1), expected[r.Int(0)]) << r.Int(0);  // not played: -1 or NULL
        ++checked;
        return true;
    });
    EXPECT_EQ(checked, 15916);
}

// Odds sums and the favourite hits, computed here from the odds files and draws.txt.
TEST_F(FullLoadTest, OddsStatistics) {
    std::map<std::string, std::string> results;
    for (const auto& l : SplitLines(ReadText(SampleFile("history/draws.txt")))) {
        if (l.size() > 20 && l[0] == '2') {
            const auto f = Split(l, ' ');  // "a  b  c": fields at 0, 2, 4
            if (f.size() > 4 && f[4].size() == 8) results[f[0]] = f[4];
        }
    }
    ASSERT_EQ(results.size(), 586u);
    int checked = 0;
    for (const auto& entry : results) {
        // Plain names rather than a structured binding, which some compilers cannot capture in the lambda below.
        const auto& issue = entry.first;
        const auto& result = entry.second;
        std::string euro;
        for (const auto& l : SplitLines(ReadText(SampleFile("history/odds/" + issue + ".pl"))))
            if (l.rfind("威廉希尔=", 0) == 0) euro = l.substr(std::string("威廉希尔=").size());
        const auto v = Split(euro, '#');
        ASSERT_GE(v.size(), 12u) << issue;
        double sum = 0;
        int hit1 = 0, hit2 = 0;
        for (int m = 0; m < 4; ++m) {
            const int h = result[2 * m] - '0', a = result[2 * m + 1] - '0';
            const int k = h > a ? 0 : (h == a ? 1 : 2);
            double o[3];
            for (int j = 0; j < 3; ++j) o[j] = std::stod(v[3 * m + j]);
            sum += o[k];
            // outcomes ordered by odds, lowest first, by three compare-and-swap steps
            char ch[3] = {'3', '1', '0'};
            double ov[3] = {o[0], o[1], o[2]};
            for (auto [i, j] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}})
                if (ov[i] > ov[j]) {
                    std::swap(ov[i], ov[j]);
                    std::swap(ch[i], ch[j]);
                }
            const char drawn = "310"[k];
            const int rank = ch[0] == drawn ? 0 : (ch[1] == drawn ? 1 : 2);
            hit1 += rank == 0;
            hit2 += rank == 1;
        }
        dmLottery.ForEach("SELECT Bet310Sum, Bet310Hit1, Bet310Hit2, Bet310Hit3 FROM FL_Bet310 WHERE LotIssue=?", {issue},
                          [&](const DbRow& r) {
                              EXPECT_NEAR(r.Dbl(0), sum, 1e-6) << issue;
                              EXPECT_EQ(r.Int(1), hit1) << issue;
                              EXPECT_EQ(r.Int(2), hit2) << issue;
                              EXPECT_EQ(r.Int(3), 4 - hit1 - hit2) << issue;
                              ++checked;
                              return false;
                          });
    }
    EXPECT_EQ(checked, 586);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FL_Bet310 WHERE Bet310Sum IS NULL"), 11);
}

// Hit counts of the media tips: positions whose group holds the drawn code.
TEST_F(FullLoadTest, MediaHitCounts) {
    std::map<std::string, std::string> results;
    dmLottery.ForEach("SELECT LotIssue, Result FROM FL_Issue WHERE length(Result)=8", {}, [&](const DbRow& r) {
        results[r.Str(0)] = r.Str(1);
        return true;
    });
    int checked = 0, withResult = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SampleFile("history/media"))) {
        const std::string issue = entry.path().stem().string();
        for (const auto& l : SplitLines(ReadText(entry.path().string()))) {
            const auto f = Split(l, '|');
            ASSERT_GE(f.size(), 3u);
            // groups of the tip: a digit or a bracketed run of digits
            std::vector<std::string> groups;
            for (size_t i = 0; i < f[2].size(); ++i) {
                if (f[2][i] == '(') {
                    size_t j = f[2].find(')', i);
                    groups.push_back(f[2].substr(i + 1, j - i - 1));
                    i = j;
                } else {
                    groups.push_back(std::string(1, f[2][i]));
                }
            }
            ASSERT_EQ(groups.size(), 8u) << l;
            int64_t lines = 1;
            for (const auto& g : groups) lines *= static_cast<int64_t>(g.size());
            const auto res = results.find(issue);
            int hits = 0;
            if (res != results.end())
                for (int p = 0; p < 8; ++p) hits += groups[p].find(res->second[p]) != std::string::npos;
            dmLottery.ForEach("SELECT MatchNum, FsCount FROM FL_MediaCommend WHERE LotIssue=? AND MediaName=?",
                              {issue, f[1]}, [&](const DbRow& r) {
                                  if (res == results.end())
                                      EXPECT_TRUE(r.IsNull(0)) << issue;
                                  else
                                      EXPECT_EQ(r.Int(0, -1), hits) << issue << " " << f[1];
                                  EXPECT_EQ(r.Int(1), lines);
                                  ++checked;
                                  return false;
                              });
            withResult += res != results.end();
        }
    }
    EXPECT_EQ(checked, 597 * 12);
    EXPECT_EQ(withResult, 586 * 12);
}

TEST_F(FullLoadTest, IssueLookUps) {
    TArrTeamVs teams;
    TLotIssue::GetIssueTeams("2010001", teams);
    ASSERT_EQ(teams.size(), 4u);
    EXPECT_EQ(teams[0].HostTeam, "热刺");  // the Chinese name in common use
    EXPECT_EQ(teams[0].MatchID, 1);
    EXPECT_EQ(teams[0].MatchType, 2);
    EXPECT_EQ(TMatch::GetTeamSimpNameByID(teams[0].HostTeamID), "热刺");
    // The match information keeps the club's English name as the sample writes it, case and all.
    EXPECT_EQ(dmLottery.GetFirstValStr("SELECT TeamName FROM FT_Teams WHERE TeamID=?", "", {int64_t(teams[0].HostTeamID)}),
              "Tottenham Hotspur FC");
    EXPECT_EQ(TEuroBet::GetEuroBetByIssue("2010001"), "2.06#3.67#3.03#2.06#3.67#3.03#2.06#3.67#3.03#2.06#3.67#3.03#");
    EXPECT_EQ(TMatch::GetMatchTypes(true, true), "意甲联赛\r\n英超联赛\r\n德甲联赛");
    // Nothing is left to compute after the load: the tips without a hit are visited again but
    // their 0 stands, so nothing is written.
    ASSERT_GT(Count("SELECT COUNT(*) FROM FL_MediaCommend WHERE MatchNum=0"), 0);
    EXPECT_EQ(TLotIssue::ReStatNull(), 0);
}

// A progress sink that cancels as soon as the load reaches the kind whose label holds `at`.
class CancelAt : public IProgress {
public:
    explicit CancelAt(std::string at) : at_(std::move(at)) {}
    void SetLabel(const std::string& text) override { cancelled_ = cancelled_ || text.find(at_) != std::string::npos; }
    bool IsCancelled() const override { return cancelled_; }

private:
    std::string at_;
    bool cancelled_ = false;
};

class SampleLoadTest : public DataTest {};

// A cancel keeps the kinds loaded before it; the next load adds the rest. Odds the user already
// had for a sample issue are kept.
TEST_F(SampleLoadTest, CancelledLoadIsCompletedLaterAndOwnOddsStay) {
    const std::string own = "1.50#3.00#5.00#";
    ASSERT_TRUE(TEuroBet::UpdateEuroBetByIssue("2010001", own));

    CancelAt cancel("赔率");
    TSampleLoad first = LoadSampleData(home_.string(), &cancel, SampleFile(""));
    EXPECT_TRUE(first.Failed);
    EXPECT_TRUE(first.Cancelled);
    EXPECT_NE(first.Message.find("再次导入示例数据即可补全"), std::string::npos) << first.Message;
    ASSERT_EQ(first.Kinds.size(), 5u);  // league .. odds; the odds rolled back
    EXPECT_EQ(first.Kinds.back().Key, "odds");
    EXPECT_EQ(first.Kinds.back().Count, 0);
    EXPECT_EQ(Count("FL_Issue"), 597);
    EXPECT_EQ(Count("FL_Bet310"), 1);
    EXPECT_EQ(Count("FL_MediaCommend"), 0);

    TSampleLoad rest = LoadSampleData(home_.string(), nullptr, SampleFile(""));
    ASSERT_FALSE(rest.Failed) << rest.Message;
    EXPECT_EQ(rest.Count, 596 + 597 * 12);
    EXPECT_EQ(Count("FL_Bet310"), 597);
    EXPECT_EQ(TEuroBet::GetEuroBetByIssue("2010001"), own);
    EXPECT_EQ(Count("FL_MediaCommend"), 597 * 12);
}

TEST_F(SampleLoadTest, MissingSampleFolderIsNamed) {
    const TSampleLoad load = LoadSampleData(home_.string(), nullptr, (home_ / "nowhere").string());
    EXPECT_TRUE(load.Failed);
    EXPECT_EQ(load.Message.rfind("对不起，找不到程序自带的示例数据：", 0), 0u) << load.Message;
    EXPECT_EQ(Count("FL_Issue"), 0);
}

}  // namespace
}  // namespace qzd::test
