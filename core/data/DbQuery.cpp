#include "data/DbQuery.h"

#include "data/LotIssue.h"
#include "shell/TextFile.h"

namespace qzd {

namespace {
int ColumnIndex(const DbTable& t, const std::string& name) {
    for (size_t i = 0; i < t.Columns.size(); ++i)
        if (t.Columns[i] == name) return static_cast<int>(i);
    return -1;
}
}  // namespace

int64_t TDbQuery::IssueCount() { return dmLottery.GetFirstValInt("SELECT COUNT(*) FROM FL_Issue", 0); }

std::string TDbQuery::GetMaxIssue() { return dmLottery.GetFirstValStr("SELECT MAX(LotIssue) FROM FL_Issue", ""); }

bool TDbQuery::IssueExists(const std::string& issue) {
    return !dmLottery.IsEmpty("SELECT 1 FROM FL_Issue WHERE LotIssue=?", {issue});
}

bool TDbQuery::GetIssueRecords(const std::string& issue, TIssueRecords& records) {
    records.Issue = dmLottery.Select("SELECT * FROM FL_Issue WHERE LotIssue=?", {issue});
    if (records.Issue.Rows.empty()) return false;
    records.Fixtures = dmLottery.Select("SELECT * FROM FL_Player WHERE LotIssue=? ORDER BY ItemID", {issue});
    records.Odds = dmLottery.Select("SELECT * FROM FL_Bet310 WHERE LotIssue=?", {issue});
    records.Tips = dmLottery.Select("SELECT * FROM FL_MediaCommend WHERE LotIssue=? ORDER BY MediaName", {issue});
    return true;
}

std::vector<std::string> TDbQuery::GetDrawnIssues() {
    std::vector<std::string> out;
    dmLottery.ForEach("SELECT LotIssue FROM FL_Issue WHERE Result <> '' ORDER BY LotIssue", {}, [&](const DbRow& row) {
        out.push_back(row.Str(0));
        return true;
    });
    return out;
}

std::vector<TIssueDraw> TDbQuery::GetDrawsBetween(const std::string& a, const std::string& b) {
    DbParams params;
    const std::string sql = TLotIssue::CreateIssueSql(a, b, params);
    std::vector<TIssueDraw> out;
    try {
        const DbTable t = dmLottery.Select(sql, params);
        const int issue = ColumnIndex(t, "LotIssue"), result = ColumnIndex(t, "Result");
        if (issue < 0 || result < 0) return out;
        for (const auto& row : t.Rows) out.push_back({DbValueToStr(row[issue]), DbValueToStr(row[result])});
    } catch (const DbFault&) {
        throw;  // a damaged file is no empty history
    } catch (const DbError&) {
        out.clear();  // like every query function: the empty answer when the statement fails
    }
    return out;
}

bool TDbQuery::RunAllOrNothing(const std::function<void()>& work, IProgress& progress) {
    TTransaction trans(dmLottery);
    if (!trans.Began()) throw DbError(dmLottery.LastSqlError());
    work();  // what it throws passes on, the transaction rolled back
    if (progress.IsCancelled()) return false;
    if (!trans.Commit()) throw DbError(dmLottery.LastSqlError());
    return true;
}

}  // namespace qzd
