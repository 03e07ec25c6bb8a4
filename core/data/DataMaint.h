#pragma once
// Keeping the history by hand: issues with their draw, sales and prizes, the four fixtures of an
// issue, its three odds texts and its media tips, and clearing the whole history. Every edit
// checks its input first (a refused edit changes nothing), binds every value it stores and runs
// in one transaction, so a failure in the middle leaves the database as it was.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/EuroBet.h"
#include "data/LotIssue.h"

namespace qzd {

// The messages the maintenance windows show.
inline constexpr const char* kMsgSaleNotInt = "对不起，销售金额必须为一整数！";
inline constexpr const char* kMsgIssueAddFailed = "对不起，彩票期号信息添加失败！\r\n请检查是否该期数据已经存在，或者数据输入错误。";
inline constexpr const char* kMsgIssueSaveFailed = "对不起，本期数据保存失败！";
inline constexpr const char* kMsgFixturesSaved = " 期足球Ketrova对阵表更新成功！";
inline constexpr const char* kMsgNoIssueToDelete = "对不起，请选择要删除的彩票期号！";
inline constexpr const char* kMsgEuroIncomplete = "对不起，请输入完整的胜负赔率数据！";
inline constexpr const char* kMsgOddsSaved = "恭喜，本期赔率数据保存成功！";
inline constexpr const char* kMsgOddsSaveFailed = "对不起，保存赔率数据失败！";
inline constexpr const char* kMsgTipAddFailed = "添加失败，可能本期已经有同名媒体数据存在！";
inline constexpr const char* kMsgTipsEmpty = "对不起，媒体推荐投注为空！";
// Names that empty team cells are stored as.
inline constexpr const char* kDefaultHostTeam = "主队";
inline constexpr const char* kDefaultVisitTeam = "客队";

// Outcome of one maintenance step: Ok, or Message says why nothing was changed. Message holds the
// success text where the window has one. Count: rows stored or deleted.
struct TMaintResult {
    bool Ok = false;
    std::string Message;
    int Count = 0;
};

// An issue as the draw-record editor holds it: the number cells are kept as typed, so that a
// letter in one is refused with its message instead of being read as 0.
struct TIssueEdit {
    std::string Issue;      // seven digits: year and number
    double EndTime = 0;     // day number (DbDate); 0 = no date
    std::string Result;     // eight codes 0..3, or empty while undrawn
    std::string Sale = "0";
    std::string Count1 = "0", Bonus1 = "0", Count2 = "0", Bonus2 = "0";
};

// One fixture row of the editor: empty names are stored as "主队" / "客队"; the match number is
// a league match key or empty (0).
struct TFixtureEdit {
    std::string HostTeam, VisitTeam, MatchID;
};
using TFixtureEdits = std::array<TFixtureEdit, 4>;

// A media tip as the tips page lists it.
struct TTipRow {
    std::string MediaName;
    std::string Commend;
    int64_t FsCount = 0;
    int64_t MatchNum = 0;  // 0 while not computed
};

class TDataMaint {
public:
    // --- issues --------------------------------------------------------------------------------
    // Every issue, newest first.
    static std::vector<TLotIssueInfo> GetIssueRows();
    // One issue as the grid lists it; nothing when it is not stored.
    static std::optional<TLotIssueInfo> GetIssueRow(const std::string& issue);
    // What 添 加 / 保 存 tell the user after storing: the issue and the values as now stored.
    static std::string IssueStoredText(const TLotIssueInfo& i, bool added);
    // Why an issue edit cannot be stored ("" when it can); failMsg is the step's own failure text
    // that stands for a bad issue number or draw result.
    static std::string CheckIssueEdit(const TIssueEdit& e, const std::string& failMsg);
    // Adds the issue (refused when it exists already).
    static TMaintResult AddIssue(const TIssueEdit& e);
    // Rewrites end time, result, sale and the two prizes of a stored issue.
    static TMaintResult SaveIssue(const TIssueEdit& e);
    // Deletes the issue's fixtures and then the issue.
    static TMaintResult DeleteIssue(const std::string& issue);
    // Deletes every issue with its fixtures, odds and media tips (the league data stays).
    static TMaintResult ClearHistory();

    // --- fixtures ------------------------------------------------------------------------------
    // Replaces the issue's fixtures by the four rows.
    static TMaintResult SaveFixtures(const std::string& issue, const TFixtureEdits& rows);
    static TMaintResult DeleteFixtures(const std::string& issue);

    // --- odds ----------------------------------------------------------------------------------
    // Why an odds text of the kind cannot be stored ("" when it can): a European text with a gap
    // gives kMsgEuroIncomplete; a value that is no odds value the odds check's words.
    static std::string CheckOdds(TOddsKind kind, const std::string& text);
    static TMaintResult SaveOdds(const std::string& issue, TOddsKind kind, const std::string& text);
    // Stores an empty text of the kind.
    static TMaintResult DeleteOdds(const std::string& issue, TOddsKind kind);

    // --- media tips ----------------------------------------------------------------------------
    // The issue's tips by media name.
    static std::vector<TTipRow> GetTips(const std::string& issue);
    // The name a tip is stored under: with autoCount "_" and its line count are appended.
    static std::string TipName(const std::string& name, const std::string& commend, bool autoCount);
    // Adds a tip under TipName(...) (refused when the issue has a tip of that name).
    static TMaintResult AddTip(const std::string& issue, const std::string& name, const std::string& commend,
                               bool autoCount);
    // Rewrites a stored tip; its hit count is computed again by the next statistics run.
    static TMaintResult SaveTip(const std::string& issue, const std::string& name, const std::string& commend);
    static TMaintResult DeleteTip(const std::string& issue, const std::string& name);
    static TMaintResult ClearTips(const std::string& issue);
    // Writes the tip list file: the issue's tips, one a line.
    static TMaintResult ExportTips(const std::string& issue, const std::string& file);
};

// Media back-fill: how often each code stands in a list of tips and the compound bet of the codes
// that reach a share.
struct TCodeCount {
    std::array<std::array<int, 4>, 8> Count{};  // [position][code]: tips whose set holds the code
    std::array<int, 8> Tips{};                  // [position]: tips counted there (a code set given)
    // Integer percent of the tips counted at the position (0 when none).
    int Share(int pos, int code) const { return Tips[pos] ? Count[pos][code] * 100 / Tips[pos] : 0; }
};

class TMtBackfill {
public:
    // Counts the codes of the tips (bracket or comma form; "*" holds every code); tips that do
    // not have eight positions are skipped.
    static TCodeCount GetCodeCount(const std::vector<std::string>& tips);
    // The compound bet (bracket form): at each position the codes whose share is at least
    // threshold percent and above 0, most frequent first; when none qualifies, the most frequent
    // code (the lowest of equals).
    static std::string GetChip1234(const TCodeCount& counts, int threshold);
};

}  // namespace qzd
