// qzd-cli db issue ISSUE: the issue's record, fixtures, odds and media tips, as rows keyed by the
// database's column names.
#include <memory>
#include <string>

#include "data/DbQuery.h"
#include "db/DbCommand.h"

namespace qzd::cli {
namespace {

// Each alternative DbValue holds (integer, double or string) maps to the matching JSON type, and
// any other alternative becomes JSON null.
nlohmann::json ToJson(const DbValue& v) {
    if (std::holds_alternative<int64_t>(v)) return std::get<int64_t>(v);
    if (std::holds_alternative<double>(v)) return std::get<double>(v);
    if (std::holds_alternative<std::string>(v)) return std::get<std::string>(v);
    return nullptr;
}

// Builds one object per row keyed by column name, reading r[i] for each column index, so each row
// needs at least as many values as t.Columns has names.
nlohmann::json RowsToJson(const DbTable& t) {
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& r : t.Rows) {
        nlohmann::json o = nlohmann::json::object();
        for (size_t i = 0; i < t.Columns.size(); ++i) o[t.Columns[i]] = ToJson(r[i]);
        rows.push_back(std::move(o));
    }
    return rows;
}

// Joins name=value pairs with two spaces, e.g. columns A,B with values 1,x give "A=1  B=x".
std::string RowText(const DbTable& t, size_t row) {
    std::string s;
    for (size_t i = 0; i < t.Columns.size(); ++i) {
        if (i) s += "  ";
        s += t.Columns[i] + "=" + DbValueToStr(t.Rows[row][i]);
    }
    return s;
}

class DbIssueCommand : public DbCommand {
public:
    DbIssueCommand() : DbCommand("issue", "an issue with its fixtures, odds and media tips") {}

    void Setup(CLI::App& app) override { app.add_option("ISSUE", issue_, "issue number, e.g. 2010001")->required(); }

protected:
    void Execute(Context& ctx) override {
        TIssueRecords rec;
        if (!TDbQuery::GetIssueRecords(issue_, rec)) throw Failure(std::string(kMsgIssueMissing) + "(" + Quote(issue_) + ")");
        Output& out = ctx.Out();
        auto& j = out.Json();
        // Only the first issue row is used, and the code relies on a successful GetIssueRecords
        // having filled rec.Issue. Fixtures and tips keep every row.
        j["issue"] = RowsToJson(rec.Issue)[0];
        j["fixtures"] = RowsToJson(rec.Fixtures);
        // Missing odds become JSON null, not an empty array, and the text output prints the
        // heading with no row under it.
        j["odds"] = rec.Odds.Rows.empty() ? nlohmann::json(nullptr) : RowsToJson(rec.Odds)[0];
        j["tips"] = RowsToJson(rec.Tips);
        out.Line(RowText(rec.Issue, 0));
        out.Line("对阵:");
        for (size_t i = 0; i < rec.Fixtures.Rows.size(); ++i) out.Line("  " + RowText(rec.Fixtures, i));
        out.Line("赔率:");
        if (!rec.Odds.Rows.empty()) out.Line("  " + RowText(rec.Odds, 0));
        out.Line("媒体推荐:");
        for (size_t i = 0; i < rec.Tips.Rows.size(); ++i) out.Line("  " + RowText(rec.Tips, i));
    }

private:
    std::string issue_;
};

const CommandRegistrar dbIssueRegistrar("db", [] { return std::make_unique<DbIssueCommand>(); });

}  // namespace
}  // namespace qzd::cli
