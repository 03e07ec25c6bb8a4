// qzd-cli stat ITEM [--from ISSUE] [--to ISSUE] [--param TEXT] [--view trend|histogram|table]:
// one statistics item over an issue range. ITEM is an item ID (100000 + kind for a chart item, a
// table ID such as 2005), an indicator name (charted as kind 501) or a filter name with --param as
// its statistics setting (as the filter assistant asks).
// qzd-cli stat recompute [--null]: recomputes the derived history values.
#include <cstdint>
#include <memory>
#include <string>

#include "data/LotIssue.h"
#include "db/DbCommand.h"
#include "stat/FltAssistantStat.h"
#include "stat/StatTables.h"

namespace qzd::cli {
namespace {

constexpr const char* kMsgRecomputed = "恭喜，本次历史数据统计完毕！";
constexpr const char* kMsgRecomputeCancelled = "历史数据统计被取消！";
constexpr int kDefaultIssues = 30;

bool IsNumber(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

nlohmann::json TableJson(const TStatTable& t) {
    return {{"columns", t.Columns}, {"rows", t.Rows}, {"footer", t.Footer}};
}

class StatCommand : public DbCommand {
public:
    StatCommand() : DbCommand("stat", "one statistics item over an issue range, or `stat recompute`") {}
    void Setup(CLI::App& app) override {
        app.add_option("ITEM", item_, "item ID, indicator or filter name, or recompute")->required();
        app.add_option("--from", from_, "oldest issue of the range");
        app.add_option("--to", to_, "newest issue of the range");
        app.add_option("--param", param_, "the item's parameter text");
        app.add_option("--view", view_, "trend (default), histogram or table")
            ->check(CLI::IsMember({"trend", "histogram", "table"}));
        app.add_flag("--null", null_, "recompute: only the values still missing");
    }

protected:
    void CheckUsage() override {
        // An item ID is read once here: a number beyond the ID range is a usage error.
        if (IsNumber(item_)) itemId_ = static_cast<int>(ParseNumberArg("ITEM", item_, 0, INT32_MAX));
        if (!from_.empty()) CheckIssue(from_);
        if (!to_.empty()) CheckIssue(to_);
    }
    bool Writes() const override { return item_ == "recompute"; }
    void Execute(Context& ctx) override {
        if (item_ == "recompute") return Recompute(ctx);
        ResolveRange();
        Output& out = ctx.Out();
        out.Json()["item"] = item_;
        out.Json()["from"] = from_;
        out.Json()["to"] = to_;
        if (itemId_ >= 0 && itemId_ < kChartItemBase) return Table(ctx, itemId_);
        std::string name = item_;
        std::string param = param_;
        if (itemId_ >= 0) {
            // A chart ID: its kind's filter name carries the parameter.
            name = TLotFunc::GetFltNameById(itemId_ - kChartItemBase);
            if (name.empty()) throw Failure("对不起，没有这个统计项目：" + Quote(item_));
        }
        const TStatView view = view_ == "table" ? TStatView::Table : view_ == "histogram" ? TStatView::Histogram : TStatView::Trend;
        const TFltAssistResult r = FltAssistantStat(name, param, from_, to_, view);
        if (!r.Ok) throw Failure(r.Message);
        out.Json()["kind"] = r.Kind;
        out.Json()["range"] = r.Answer;
        auto series = nlohmann::json::array();
        for (const auto& p : r.Series.Points) series.push_back({{"issue", p.Issue}, {"value", FixedToStr(p.Value)}});
        out.Json()["series"] = series;
        auto cells = nlohmann::json::array();
        const TStatHistogram h = CreateHistogram(r.Series, r.Kind);
        for (const auto& b : h.Bars()) cells.push_back({{"value", b.Label}, {"count", b.Count}});
        out.Json()["cells"] = cells;
        out.Json()["outside"] = {{"below", h.Below}, {"above", h.Above}};
        if (!r.Html.empty()) out.Json()["html"] = r.Html;
        out.Line("统计范围： 从 " + r.Low + " 至 " + r.High + " 期");
        if (view == TStatView::Histogram) {
            for (const auto& b : h.Bars()) out.Line(b.Label + "\t" + std::to_string(b.Count));
        } else {
            for (const auto& p : r.Series.Points) out.Line(p.Issue + "\t" + FixedToStr(p.Value));
        }
        out.Line("统计结果：" + r.Answer);
    }

private:
    // Missing ends as the statistics window sets them: the newest issue and the default count.
    void ResolveRange() {
        TIssueRange range;
        range.Issues = AllIssueList();
        range.Reset(to_, kDefaultIssues);
        if (to_.empty()) to_ = range.HighIssue();
        if (from_.empty()) from_ = range.LowIssue();
    }
    void Table(Context& ctx, int id) {
        if (!IsHisStatTable(id)) throw Failure("对不起，没有这个统计项目：" + Quote(item_));
        const TStatTable t = CreateHisStatTable(id, item_, from_, to_);
        ctx.Out().Json()["table"] = TableJson(t);
        std::string head;
        for (const auto& c : t.Columns) head += (head.empty() ? "" : "\t") + c;
        ctx.Out().Line(head);
        for (const auto* rows : {&t.Rows, &t.Footer})
            for (const auto& row : *rows) {
                std::string line;
                for (const auto& c : row) line += (line.empty() ? "" : "\t") + c;
                ctx.Out().Line(line);
            }
    }
    void Recompute(Context& ctx) {
        const int n = null_ ? TLotIssue::ReStatNull(&ctx.Progress()) : TLotIssue::ReStatAll(&ctx.Progress());
        if (n == kRunNotSaved) throw Failure(dmLottery.LastSqlError());
        if (n < 0) throw Failure(kMsgRecomputeCancelled);
        ctx.Out().Json()["count"] = n;
        ctx.Out().Line(kMsgRecomputed);
    }

    std::string item_, from_, to_, param_, view_ = "trend";
    int itemId_ = -1;  // ITEM as an ID; -1 for a name
    bool null_ = false;
};

const CommandRegistrar statRegistrar("", [] { return std::make_unique<StatCommand>(); });

}  // namespace
}  // namespace qzd::cli
