/*
 * Maintenance edits of the history database (issues, fixtures, odds and media tips), a full
 * history clear, a tip export and the code tallies of TMtBackfill. Each edit checks its input
 * before touching the database, so a refused edit changes nothing. It then runs its statements
 * through InOneTransaction on the shared dmLottery connection and hands the reason string to
 * Outcome, which builds the TMaintResult. ReadIssueRows serves both grid reads. GetCodeCount
 * tallies how many tips back each code at each position, and GetChip1234 turns those tallies into
 * a bet text.
 */
#include "data/DataMaint.h"

#include <algorithm>
#include <functional>

#include "chip/AChipFunc.h"
#include "data/DataImport.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/LotIssue.h"
#include "model/LotteryDef.h"
#include "shell/AtomicFile.h"
#include "shell/Encoding.h"
#include "shell/Money.h"
#include "shell/TextFile.h"

namespace qzd {

namespace {

TMaintResult Fail(const std::string& msg) { return {false, msg, 0}; }
TMaintResult Done(const std::string& msg = "", int count = 0) { return {true, msg, count}; }

// Runs the statements of one edit in one transaction: work answers false (or throws) to undo
// everything it did. Answers "" when the edit is stored; else why not: the database's own reason
// when the file failed (a full disk, a damaged file, another program's lock), failMsg otherwise.
std::string InOneTransaction(const std::function<bool()>& work, const std::string& failMsg) {
    // With no connection nothing is attempted and the caller's failMsg is the answer.
    if (!dmLottery.Connected()) return failMsg;
    TTransaction trans(dmLottery);
    // If the transaction cannot even begin, the database's own error is the reason rather than
    // failMsg.
    if (!trans.Began()) return dmLottery.LastSqlError();
    bool ok = false;
    try {
        ok = work();
    } catch (const DbFault& e) {
        // A DbFault's text is answered at once; trans leaves scope without Commit having run.
        return e.what();
    } catch (const std::exception&) {
        // Any other exception counts as a plain false, so the same reason rules as a false result
        // apply.
        ok = false;
    }
    // A failure recorded by the connection (for example a full disk during work) takes precedence
    // over failMsg, which only answers when the connection recorded nothing.
    if (!ok) return dmLottery.TransFailure().empty() ? failMsg : dmLottery.TransFailure();
    // Only a successful Commit answers ""; a commit that fails reports LastSqlError, so work
    // succeeding is not enough.
    return trans.Commit() ? std::string() : dmLottery.LastSqlError();
}

// The outcome of a step that ran InOneTransaction: why it failed, or done.
TMaintResult Outcome(const std::string& why, const std::string& msg = "", int count = 0) {
    // An empty reason means success, e.g. Outcome("", "saved", 1) is Done("saved", 1), while
    // Outcome("disk full") is Fail("disk full") with count 0.
    return why.empty() ? Done(msg, count) : Fail(why);
}

// A number cell (sale, prize or count): empty reads as 0, else the draw record's rule for its
// number fields (ParseMoney), so that what the import stores the editor shows and stores back.
bool ReadInt(const std::string& cell, int64_t& value) {
    // A blank or whitespace-only cell is valid and reads as 0, so an unfilled prize field is
    // stored as 0 rather than refused.
    if (TrimView(cell).empty()) {
        value = 0;
        return true;
    }
    return ParseMoney(cell, value);
}

bool IsResultCodes(const std::string& r) {
    // A result needs exactly kPosCount characters, each a code from 0 to 3; a '4', a blank or a
    // letter anywhere refuses it.
    if (r.size() != static_cast<size_t>(kPosCount)) return false;
    return std::all_of(r.begin(), r.end(), [](char c) { return c >= '0' && c <= '3'; });
}

bool IssueExists(const std::string& issue) { return TDbQuery::IssueExists(issue); }

const char* OddsColumn(TOddsKind kind) {
    switch (kind) {
        case TOddsKind::Score: return "BetScore";
        case TOddsKind::Jqs: return "BetJqs";
        default: return "Bet310";
    }
}

// "" when stored, else why not (see InOneTransaction).
std::string StoreOdds(const std::string& issue, TOddsKind kind, const std::string& text) {
    const std::string col = OddsColumn(kind);
    return InOneTransaction(
        [&] {
            // Upsert of one column: an existing row of the issue gets only this column updated and
            // keeps its other odds texts; otherwise a new row is inserted with just this column
            // set.
            if (!dmLottery.IsEmpty("SELECT 1 FROM FL_Bet310 WHERE LotIssue=?", {issue}))
                return dmLottery.ExecuteUpdate("UPDATE FL_Bet310 SET " + col + "=? WHERE LotIssue=?", {text, issue});
            return dmLottery.ExecuteUpdate("INSERT INTO FL_Bet310(LotIssue, " + col + ") VALUES(?, ?)", {issue, text});
        },
        kMsgOddsSaveFailed);
}

// The values of an issue edit, in the column order of IssueColumns.
DbParams IssueValues(const TIssueEdit& e) {
    int64_t v[5] = {};
    const std::string* cells[5] = {&e.Sale, &e.Count1, &e.Bonus1, &e.Count2, &e.Bonus2};
    // ReadInt's answer is ignored here because both callers run CheckIssueEdit first, which has
    // already accepted every one of these cells.
    for (int i = 0; i < 5; ++i) ReadInt(*cells[i], v[i]);
    // An end time of 0 or less is stored as NULL.
    DbValue end = e.EndTime > 0 ? DbValue(DbDate::FormatDate(e.EndTime)) : DbValue();
    // The order must match the placeholders of AddIssue's INSERT and SaveIssue's UPDATE; Count3,
    // Bonus3 and Memo are never written by an edit.
    return {end, Trim(e.Result), v[0], v[1], v[2], v[3], v[4]};
}

}  // namespace

// ------------------------------------------------------------------------------------------------
namespace {
// The issues of the grid: every one newest first, or the one of a condition.
std::vector<TLotIssueInfo> ReadIssueRows(const std::string& where, const DbParams& params) {
    std::vector<TLotIssueInfo> out;
    // where is pasted into the statement text, so callers pass only fixed SQL and put the values
    // in params.
    dmLottery.ForEach(
        "SELECT LotIssue, EndTime, Result, Sale, Count1, Bonus1, Count2, Bonus2, Count3, Bonus3, Memo "
        "FROM FL_Issue " + where + " ORDER BY LotIssue DESC",
        params, [&](const DbRow& r) {
            TLotIssueInfo i;
            i.Issue = Trim(r.Str(0));
            i.EndTime = DbDate::ParseDate(r.Str(1));
            i.Result = Trim(r.Str(2));
            i.Sale = r.Int(3);
            i.Count1 = r.Int(4);
            i.Bonus1 = r.Int(5);
            i.Count2 = r.Int(6);
            i.Bonus2 = r.Int(7);
            i.Count3 = r.Int(8);
            i.Bonus3 = r.Int(9);
            i.Memo = r.Str(10);
            out.push_back(std::move(i));
            // Answering true keeps the walk going over every row.
            return true;
        });
    return out;
}
}  // namespace

std::vector<TLotIssueInfo> TDataMaint::GetIssueRows() { return ReadIssueRows("", {}); }

std::optional<TLotIssueInfo> TDataMaint::GetIssueRow(const std::string& issue) {
    std::vector<TLotIssueInfo> rows = ReadIssueRows("WHERE LotIssue=?", {issue});
    // No matching row answers nullopt rather than an empty record.
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

// Builds the confirmation text; added picks the "added" or "saved" wording, and a missing end date
// or result shows a placeholder instead of 0 or blank.
std::string TDataMaint::IssueStoredText(const TLotIssueInfo& i, bool added) {
    const auto prize = [](int64_t count, int64_t bonus) {
        return std::to_string(count) + " 注，每注 " + std::to_string(bonus) + " 元";
    };
    return "恭喜，第 " + i.Issue + " 期开奖数据" + (added ? "添加" : "保存") + "成功！\r\n\r\n" +
           "截止日期：" + (i.EndTime > 0 ? DbDate::FormatDate(i.EndTime) : std::string("（无）")) + "\r\n" +
           "开奖号码：" + (i.Result.empty() ? std::string("（未开奖）") : i.Result) + "\r\n" +
           "销售金额：" + std::to_string(i.Sale) + " 元\r\n" + "一等奖：" + prize(i.Count1, i.Bonus1) + "\r\n" +
           "二等奖：" + prize(i.Count2, i.Bonus2);
}

std::string TDataMaint::CheckIssueEdit(const TIssueEdit& e, const std::string& failMsg) {
    // The checks run in a fixed order: sale first with its own message, then the four prize cells
    // each named by its label, and only then the issue and result, which fall back to failMsg. An
    // empty result is allowed for an issue not yet drawn.
    int64_t v = 0;
    if (!ReadInt(e.Sale, v)) return kMsgSaleNotInt;
    const std::pair<const std::string*, const char*> cells[] = {
        {&e.Count1, "一等奖注数"}, {&e.Bonus1, "一等奖奖金"}, {&e.Count2, "二等奖注数"}, {&e.Bonus2, "二等奖奖金"}};
    for (const auto& [cell, label] : cells)
        if (!ReadInt(*cell, v)) return std::string("对不起，") + label + "必须为一整数！";
    const std::string result = Trim(e.Result);
    if (!IsIssueText(e.Issue) || (!result.empty() && !IsResultCodes(result))) return failMsg;
    return "";
}

TMaintResult TDataMaint::AddIssue(const TIssueEdit& e) {
    if (std::string why = CheckIssueEdit(e, kMsgIssueAddFailed); !why.empty()) return Fail(why);
    // The issue is the first parameter, followed by the seven values of IssueValues.
    DbParams p{e.Issue};
    const DbParams values = IssueValues(e);
    p.insert(p.end(), values.begin(), values.end());
    const std::string why = InOneTransaction(
        [&] {
            // The existence check runs inside the transaction, so a duplicate issue makes work
            // answer false and the add fails with kMsgIssueAddFailed unless the connection
            // recorded a reason.
            return !IssueExists(e.Issue) &&
                   dmLottery.ExecuteUpdate("INSERT INTO FL_Issue(LotIssue, EndTime, Result, Sale, Count1, Bonus1, Count2, "
                                           "Bonus2) VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
                                           p);
        },
        kMsgIssueAddFailed);
    return Outcome(why, "", 1);
}

TMaintResult TDataMaint::SaveIssue(const TIssueEdit& e) {
    if (std::string why = CheckIssueEdit(e, kMsgIssueSaveFailed); !why.empty()) return Fail(why);
    DbParams p = IssueValues(e);
    // The issue goes last to fill the WHERE placeholder.
    p.push_back(e.Issue);
    const std::string why = InOneTransaction(
        [&] {
            return dmLottery.ExecuteUpdate("UPDATE FL_Issue SET EndTime=?, Result=?, Sale=?, Count1=?, Bonus1=?, Count2=?, "
                                           "Bonus2=? WHERE LotIssue=?",
                                           p) &&
                   dmLottery.Changes() == 1;
        },
        kMsgIssueSaveFailed);
    return Outcome(why, "", 1);
}

TMaintResult TDataMaint::DeleteIssue(const std::string& issue) {
    if (!IsIssueText(issue)) return Fail(kMsgNoIssueToDelete);
    if (!IssueExists(issue)) return Fail(kMsgIssueMissing);
    const std::string why = InOneTransaction(
        [&] {
            // The issue's fixtures are deleted before the issue itself, in the same transaction,
            // so neither can remain without the other.
            return dmLottery.ExecuteUpdate("DELETE FROM FL_Player WHERE LotIssue=?", {issue}) &&
                   dmLottery.ExecuteUpdate("DELETE FROM FL_Issue WHERE LotIssue=?", {issue});
        },
        kMsgIssueSaveFailed);
    return Outcome(why, "", 1);
}

TMaintResult TDataMaint::ClearHistory() {
    int issues = 0;
    const std::string why = InOneTransaction(
        [&] {
            // The count is taken inside the transaction before the deletes, so it matches the
            // issues actually removed.
            issues = static_cast<int>(TDbQuery::IssueCount());
            // The fixtures, odds and tips of the issues go with them; so do the odds rows of other
            // pools, which only ever hold issues of this history.
            for (const char* t : {"FL_Player", "FL_Bet310", "FL_MediaCommend", "FL_LossRatio", "FL_Issue"})
                if (!dmLottery.ExecuteUpdate(std::string("DELETE FROM ") + t)) return false;
            return true;
        },
        "对不起，彩票数据清空失败！");
    return Outcome(why, "", issues);
}

// ------------------------------------------------------------------------------------------------
TMaintResult TDataMaint::SaveFixtures(const std::string& issue, const TFixtureEdits& rows) {
    if (!IsIssueText(issue) || !IssueExists(issue)) return Fail(kMsgIssueMissing);
    // Every match number is read and checked before the transaction opens, so a bad one refuses
    // the save while the old fixtures stay in place.
    std::array<DbValue, 4> ids;
    for (size_t i = 0; i < rows.size(); ++i) {
        int64_t id = 0;
        if (!ReadInt(rows[i].MatchID, id) || id < 0) return Fail("对不起，比赛编号必须为一整数！");
        ids[i] = id;
    }
    const std::string why = InOneTransaction(
        [&] {
            // Replace in full: the issue's old fixtures go, then each row is inserted with ItemID
            // counting from 1 and a default name for a blank team.
            if (!dmLottery.ExecuteUpdate("DELETE FROM FL_Player WHERE LotIssue=?", {issue})) return false;
            for (size_t i = 0; i < rows.size(); ++i) {
                const std::string host = Trim(rows[i].HostTeam), visit = Trim(rows[i].VisitTeam);
                if (!dmLottery.ExecuteUpdate(
                        "INSERT INTO FL_Player(LotIssue, ItemID, HostTeam, VisitTeam, MatchID) VALUES(?, ?, ?, ?, ?)",
                        {issue, static_cast<int64_t>(i + 1), host.empty() ? kDefaultHostTeam : host,
                         visit.empty() ? kDefaultVisitTeam : visit, ids[i]}))
                    return false;
            }
            return true;
        },
        "对不起，对阵表保存失败！");
    // The count reported on success is fixed at 4.
    return Outcome(why, issue + kMsgFixturesSaved, 4);
}

TMaintResult TDataMaint::DeleteFixtures(const std::string& issue) {
    if (!IsIssueText(issue)) return Fail(kMsgNoIssueToDelete);
    int n = 0;
    const std::string why = InOneTransaction(
        [&] {
            const bool ran = dmLottery.ExecuteUpdate("DELETE FROM FL_Player WHERE LotIssue=?", {issue});
            // Changes is read right after the delete so it counts the deleted rows; deleting none
            // still succeeds with count 0.
            n = static_cast<int>(dmLottery.Changes());
            return ran;
        },
        "对不起，对阵表删除失败！");
    return Outcome(why, "", n);
}

// ------------------------------------------------------------------------------------------------
std::string TDataMaint::CheckOdds(TOddsKind kind, const std::string& text) {
    if (kind == TOddsKind::Euro) {
        const std::string t = Trim(text);
        // Euro text that is blank, starts with '#' or holds "##" is taken as having a missing
        // value and is refused before the general odds check.
        if (t.empty() || t[0] == '#' || t.find("##") != std::string::npos) return kMsgEuroIncomplete;
    }
    return TEuroBet::CheckOddsText(kind, text);
}

TMaintResult TDataMaint::SaveOdds(const std::string& issue, TOddsKind kind, const std::string& text) {
    if (!IsIssueText(issue) || !IssueExists(issue)) return Fail(kMsgIssueMissing);
    if (std::string why = CheckOdds(kind, text); !why.empty()) return Fail(why);
    // The trimmed text is stored, not the text as given.
    return Outcome(StoreOdds(issue, kind, Trim(text)), kMsgOddsSaved, 1);
}

TMaintResult TDataMaint::DeleteOdds(const std::string& issue, TOddsKind kind) {
    if (!IsIssueText(issue)) return Fail(kMsgNoIssueToDelete);
    // Deleting writes an empty text into the column and leaves the row; for an issue with no odds
    // row, an empty row is inserted. The issue's existence is not checked here.
    return Outcome(StoreOdds(issue, kind, ""), "", 1);
}

// ------------------------------------------------------------------------------------------------
std::vector<TTipRow> TDataMaint::GetTips(const std::string& issue) {
    std::vector<TTipRow> out;
    dmLottery.ForEach("SELECT MediaName, Commend, FsCount, MatchNum FROM FL_MediaCommend WHERE LotIssue=? "
                      "ORDER BY MediaName",
                      {issue}, [&](const DbRow& r) {
                          out.push_back({r.Str(0), r.Str(1), r.Int(2), r.Int(3)});
                          return true;
                      });
    return out;
}

std::string TDataMaint::TipName(const std::string& name, const std::string& commend, bool autoCount) {
    const std::string n = Trim(name);
    // With autoCount the name is suffixed with the tip's count, e.g. name " abc " with a tip
    // counting 12 becomes "abc_12"; without it only the trim applies.
    return autoCount ? n + "_" + std::to_string(TAChipFunc::GetChipCount(Trim(commend))) : n;
}

namespace {
std::string CheckTip(const std::string& issue, const std::string& name, const std::string& commend) {
    if (!IsIssueText(issue) || !IssueExists(issue)) return kMsgIssueMissing;
    if (Trim(name).empty()) return "对不起，媒体名称不能为空！";
    const std::string tip = Trim(commend);
    // A tip whose count from GetChipCount is zero or less is refused, with the tip quoted in the
    // message.
    if (tip.empty() || TAChipFunc::GetChipCount(tip) <= 0) return "对不起，媒体推荐投注不正确：" + QuoteForMessage(tip);
    return "";
}
}  // namespace

TMaintResult TDataMaint::AddTip(const std::string& issue, const std::string& name, const std::string& commend,
                                bool autoCount) {
    if (std::string why = CheckTip(issue, name, commend); !why.empty()) return Fail(why);
    const std::string tip = Trim(commend), stored = TipName(name, tip, autoCount);
    const std::string why = InOneTransaction(
        [&] {
            // The duplicate check uses the stored (possibly suffixed) name; an existing one makes
            // work false and the add fails with kMsgTipAddFailed. MatchNum is not set by this
            // insert.
            return dmLottery.IsEmpty("SELECT 1 FROM FL_MediaCommend WHERE LotIssue=? AND MediaName=?", {issue, stored}) &&
                   dmLottery.ExecuteUpdate(
                       "INSERT INTO FL_MediaCommend(LotIssue, MediaName, Commend, FsCount) VALUES(?, ?, ?, ?)",
                       {issue, stored, tip, static_cast<int64_t>(TAChipFunc::GetChipCount(tip))});
        },
        kMsgTipAddFailed);
    // The stored name is the result's message, so the caller learns the name that was actually
    // used.
    return Outcome(why, stored, 1);
}

TMaintResult TDataMaint::SaveTip(const std::string& issue, const std::string& name, const std::string& commend) {
    if (std::string why = CheckTip(issue, name, commend); !why.empty()) return Fail(why);
    const std::string tip = Trim(commend);
    const std::string why = InOneTransaction(
        [&] {
            // The row is matched by name exactly as passed (not trimmed); MatchNum is reset to 0
            // and the count is recomputed, and exactly one changed row is required.
            return dmLottery.ExecuteUpdate(
                       "UPDATE FL_MediaCommend SET Commend=?, MatchNum=0, FsCount=? WHERE LotIssue=? AND MediaName=?",
                       {tip, static_cast<int64_t>(TAChipFunc::GetChipCount(tip)), issue, name}) &&
                   dmLottery.Changes() == 1;
        },
        "对不起，媒体推荐投注保存失败！");
    return Outcome(why, "", 1);
}

TMaintResult TDataMaint::DeleteTip(const std::string& issue, const std::string& name) {
    int n = 0;
    const std::string why = InOneTransaction(
        [&] {
            // No issue check here; deleting nothing still succeeds, with count 0.
            const bool ran = dmLottery.ExecuteUpdate("DELETE FROM FL_MediaCommend WHERE LotIssue=? AND MediaName=?",
                                                     {issue, name});
            n = static_cast<int>(dmLottery.Changes());
            return ran;
        },
        "对不起，媒体推荐投注删除失败！");
    return Outcome(why, "", n);
}

TMaintResult TDataMaint::ClearTips(const std::string& issue) {
    if (!IsIssueText(issue)) return Fail(kMsgNoIssueToDelete);
    int n = 0;
    const std::string why = InOneTransaction(
        [&] {
            const bool ran = dmLottery.ExecuteUpdate("DELETE FROM FL_MediaCommend WHERE LotIssue=?", {issue});
            n = static_cast<int>(dmLottery.Changes());
            return ran;
        },
        "对不起，媒体推荐投注删除失败！");
    return Outcome(why, "", n);
}

TMaintResult TDataMaint::ExportTips(const std::string& issue, const std::string& file) {
    std::string text;
    int n = 0;
    for (const auto& t : GetTips(issue)) {
        // One trimmed tip per line with CRLF endings, in GetTips' media-name order.
        text += Trim(t.Commend) + "\r\n";
        ++n;
    }
    // An issue without tips fails before any file is written.
    if (n == 0) return Fail(kMsgTipsEmpty);
    if (!WriteTextFile(file, text)) {
        const std::string& why = LastWriteFailure();
        // The write failure's own reason is appended in brackets only when one was recorded.
        return Fail("对不起，文件保存失败：" + QuoteForMessage(file) + (why.empty() ? std::string() : "（" + why + "）"));
    }
    return Done("媒体推荐投注导出完毕，本次共成功保存 " + std::to_string(n) + " 条记录！", n);
}

// ------------------------------------------------------------------------------------------------
TCodeCount TMtBackfill::GetCodeCount(const std::vector<std::string>& tips) {
    TCodeCount c;
    for (const auto& tip : tips) {
        const std::string t = Trim(tip);
        if (t.empty()) continue;
        // A tip that does not split into exactly kPosCount fields is skipped entirely.
        const auto fields = TAChipFunc::StrChip2StrArr(t);
        if (fields.size() != static_cast<size_t>(kPosCount)) continue;
        for (int p = 0; p < kPosCount; ++p) {
            // "*" stands for all four codes. Each code counts once per field, so field "1131" adds
            // 1 to codes 1 and 3, and one to Tips[p] because it named a valid code.
            const std::string f = fields[p] == "*" ? "0123" : fields[p];
            bool any = false;
            std::array<bool, 4> seen{};
            for (char ch : f)
                if (ch >= '0' && ch <= '3' && !seen[ch - '0']) {
                    seen[ch - '0'] = true;
                    ++c.Count[p][ch - '0'];
                    any = true;
                }
            if (any) ++c.Tips[p];
        }
    }
    return c;
}

std::string TMtBackfill::GetChip1234(const TCodeCount& counts, int threshold) {
    std::string out;
    for (int p = 0; p < kPosCount; ++p) {
        // Codes are ordered by count, descending; stable_sort keeps ties in 0..3 order, e.g.
        // counts {5,2,0,3} give order 0,3,1,2.
        std::array<int, 4> order{0, 1, 2, 3};
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return counts.Count[p][a] > counts.Count[p][b]; });
        std::string codes;
        for (int code : order)
            if (counts.Count[p][code] > 0 && counts.Share(p, code) >= threshold) codes += char('0' + code);
        // When no code qualifies, the top code alone is used, which is 0 when every count is 0, so
        // every position yields at least one code.
        if (codes.empty()) codes = char('0' + order[0]);
        // Several codes go in parentheses and a single one stands bare, e.g. "(03)" or "0".
        out += codes.size() > 1 ? "(" + codes + ")" : codes;
    }
    return out;
}

}  // namespace qzd
