/*
 * Keeps values the user typed into the lottery tables from being emptied by a delivery. Read
 * snapshots each guarded table's columns per issue into before_; Restore reads them again, writes
 * back each old non-empty value that is now empty, recording it in kept_, and records changed
 * non-empty values in replaced_ without touching them. Read must run first, since Restore compares
 * against before_. GuardedValuesText turns such a list into one message line.
 */
#include "net/UpdateGuard.h"

#include <algorithm>

#include "shell/Encoding.h"

namespace qzd {

namespace {

struct TGuardedColumn {
    const char* Name;
    const char* Label;  // as the maintenance window names the value
    // Sales, prizes and dates of an issue not drawn yet are stored as 0: for them 0 is empty.
    bool ZeroIsEmpty;
};

struct TGuardedTable {
    const char* Table;
    std::vector<TGuardedColumn> Columns;
};

// The values the maintenance window lets the user type in, per table keyed by issue.
const std::vector<TGuardedTable>& GuardedTables() {
    // Column order matters: ReadTables stores values in this order and Restore matches them to
    // Columns by index.
    static const std::vector<TGuardedTable> tables = {
        {"FL_Issue",
         {{"EndTime", "截止日期", true},
          {"Result", "开奖号码", false},
          {"Sale", "销售金额", true},
          {"Count1", "一等奖注数", true},
          {"Bonus1", "一等奖奖金", true},
          {"Count2", "二等奖注数", true},
          {"Bonus2", "二等奖奖金", true}}},
        {"FL_Bet310", {{"Bet310", "胜负赔率", false}, {"BetScore", "波胆赔率", false}, {"BetJqs", "进球数赔率", false}}},
    };
    return tables;
}

std::string Text(const DbValue& v) { return Trim(DbValueToStr(v)); }

bool IsEmptyValue(const DbValue& v, const TGuardedColumn& c) {
    if (DbIsNull(v)) return true;
    const std::string t = Text(v);
    if (t.empty()) return true;
    if (!c.ZeroIsEmpty) return false;
    // Zero is empty only for ZeroIsEmpty columns: text must be exactly "0", while numeric values
    // are compared as numbers, so 0.0 is empty too.
    return std::holds_alternative<std::string>(v) ? t == "0" : DbValueToDbl(v, 1) == 0;
}

std::string SelectText(const TGuardedTable& t) {
    std::string sql = "SELECT LotIssue";
    for (const auto& c : t.Columns) sql += std::string(", ") + c.Name;
    return sql + " FROM " + t.Table;
}

}  // namespace

bool TUpdateGuard::ReadTables(std::vector<TRows>& tables) {
    tables.clear();
    for (const TGuardedTable& t : GuardedTables()) {
        TRows& rows = tables.emplace_back();
        const bool read = dmLottery.ForEach(SelectText(t), {}, [&](const DbRow& row) {
            // Rows are keyed by the issue text as read; a repeated issue keeps only its last row.
            std::vector<DbValue>& values = rows[row.Str(0)];
            values.clear();
            for (int i = 1; i < row.ColumnCount(); ++i) values.push_back(row.Value(i));
            return true;
        });
        // A failed read returns false at once, leaving tables partly filled.
        if (!read) return false;
    }
    return true;
}

bool TUpdateGuard::Read() {
    kept_.clear();
    replaced_.clear();
    return ReadTables(before_);
}

bool TUpdateGuard::Restore() {
    std::vector<TRows> after;
    if (!ReadTables(after)) return false;
    const auto& tables = GuardedTables();
    for (size_t t = 0; t < tables.size() && t < before_.size(); ++t) {
        for (const auto& [issue, old] : before_[t]) {
            const auto now = after[t].find(issue);
            if (now == after[t].end()) continue;  // a row a delivery removed was not emptied
            for (size_t c = 0; c < tables[t].Columns.size() && c < old.size() && c < now->second.size(); ++c) {
                const TGuardedColumn& col = tables[t].Columns[c];
                // Only non-empty old values are written back; the update uses the untrimmed issue
                // as key, the record the trimmed one.
                if (IsEmptyValue(old[c], col)) continue;
                const TGuardedValue named{Trim(issue), col.Label};
                if (IsEmptyValue(now->second[c], col)) {
                    const std::string sql =
                        std::string("UPDATE ") + tables[t].Table + " SET " + col.Name + "=? WHERE LotIssue=?";
                    // A failed update stops at once; kept_ then lists only the values already
                    // written.
                    if (!dmLottery.ExecuteUpdate(sql, {old[c], issue})) return false;
                    kept_.push_back(named);
                } else if (Text(now->second[c]) != Text(old[c])) {
                    replaced_.push_back(named);
                }
            }
        }
    }
    return true;
}

std::string GuardedValuesText(const std::vector<TGuardedValue>& values, size_t maxIssues) {
    std::vector<TGuardedValue> byIssue = values;
    // The stable sort groups each issue's fields while keeping their order; issues compare as
    // text, so "10" comes before "9".
    std::stable_sort(byIssue.begin(), byIssue.end(), [](const auto& a, const auto& b) { return a.Issue < b.Issue; });
    std::string out, issue;
    size_t issues = 0;
    for (const TGuardedValue& v : byIssue) {
        if (v.Issue != issue) {
            issue = v.Issue;
            // Issues past maxIssues are only counted: with maxIssues 1 and values for issue 1 (B,
            // C) and issue 2 (A), the text is "1 期B、C 等 2 期".
            if (++issues > maxIssues) continue;
            if (issues > 1) out += "；";
            out += v.Issue + " 期" + v.Field;
        } else if (issues <= maxIssues) {
            out += "、" + v.Field;
        }
    }
    if (issues > maxIssues) out += " 等 " + std::to_string(issues) + " 期";
    return out;
}

}  // namespace qzd
