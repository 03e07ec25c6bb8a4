// qzd-cli pick24: the 24-line pick of a result file, and its one-away statistics.
//
//   qzd-cli pick24 --in IN -o OUT (--standard "K:MIN-MAX;…" | --group "MASK:MIN~MAX;…" | --fast MIN-MAX)
//                  [--tol MIN-MAX]
//   qzd-cli pick24 --stats --in IN [--range MIN-MAX]
//
// The pick keeps the lines whose neighbour counts lie in the ranges (the standard and group forms
// allow --tol conditions to be violated; the fast form has no tolerance) and writes them, in their
// order, to OUT; compound records are expanded first. --stats counts, for every line, how many of
// its 24 one-away neighbours are in the set, and how many lines lie in --range (default 0-24).
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "Command.h"
#include "model/ChipStream.h"
#include "result/ResultFile.h"
#include "validate/Pick24.h"

namespace qzd::cli {
namespace {

// Upper bound of a tolerance: far above any number of conditions a list can hold.
constexpr int kTolUpper = 10000;

TPickRange ReadRange(const std::string& text, int upper) {
    TPickRange r;
    if (std::string msg = ParsePickRange(text, upper, r); !msg.empty()) throw Failure(msg);
    return r;
}

class Pick24Command : public Command {
public:
    Pick24Command() : Command("pick24", "the 24-line pick of a result file, or its one-away statistics") {}

    void Setup(CLI::App& app) override {
        app.add_option("--in", in_, "result file to read")->required();
        auto* out = app.add_option("-o,--out", out_, "result file to write the kept lines to");
        auto* standard = app.add_option("--standard", standard_, "K:MIN-MAX;… counts of lines sharing K of 8 positions");
        auto* group = app.add_option("--group", group_, "MASK:MIN~MAX;… counts of lines one away in the Y positions");
        auto* fast = app.add_option("--fast", fast_, "MIN-MAX one-away neighbours present in the set");
        auto* tol = app.add_option("--tol", tol_, "MIN-MAX conditions a line may violate (standard, group)");
        auto* stats = app.add_flag("--stats", stats_, "the one-away statistics instead of a pick");
        auto* range = app.add_option("--range", range_, "MIN-MAX range the statistics mark (default 0-24)");
        standard->excludes(group)->excludes(fast);
        group->excludes(fast);
        tol->excludes(fast);
        stats->excludes(out)->excludes(standard)->excludes(group)->excludes(fast)->excludes(tol);
        range->needs(stats);
    }

    void Run(Context& ctx) override {
        if (stats_) return Stats(ctx);
        const int forms = (standard_ ? 1 : 0) + (group_ ? 1 : 0) + (fast_ ? 1 : 0);
        if (forms != 1) throw UsageError("one of --standard, --group, --fast is required (or --stats)");
        if (out_.empty()) throw UsageError("-o is required for a pick");

        TPickRequest request = Request();
        TChipStream stream;
        LoadResultFile(ctx.Out(), stream, in_);
        const TPickRun run = RunPick24(stream, request, ctx.Progress());
        ctx.ThrowIfCancelled(kMsgRunCancelled);
        if (!run.Ok()) throw Failure(run.Message);
        SaveResultFile(stream, out_);

        Output& o = ctx.Out();
        o.Json()["before"] = run.Before;
        o.Json()["after"] = run.After;
        o.Line("before: " + std::to_string(run.Before));
        o.Line("after: " + std::to_string(run.After));
    }

private:
    TPickRequest Request() const {
        TPickRequest r;
        if (standard_) {
            r.Kind = TPickKind::Standard;
            if (std::string msg = ParseShotConds(*standard_, r.Shots); !msg.empty()) throw Failure(msg);
            if (r.Shots.empty()) throw Failure(kMsgPick24NoCondition);
        } else if (group_) {
            r.Kind = TPickKind::Group;
            if (std::string msg = ParseGroupConds(*group_, r.Groups); !msg.empty()) throw Failure(msg);
            if (r.Groups.empty()) throw Failure(kMsgPick24NoCondition);
        } else {
            r.Kind = TPickKind::Fast;
            r.Fast = ReadRange(*fast_, kOneAwayMax);
        }
        if (tol_) {
            const TPickRange t = ReadRange(*tol_, kTolUpper);
            r.Tol = {true, t.Min, t.Max};
        }
        return r;
    }

    void Stats(Context& ctx) {
        const TPickRange range = range_ ? ReadRange(*range_, kOneAwayMax) : TPickRange{0, kOneAwayMax};
        TChipStream stream;
        LoadResultFile(ctx.Out(), stream, in_);
        std::vector<int> ids;
        std::string message;
        if (!LineIdsOfStream(stream, ids, message)) throw Failure(message);
        ctx.Progress().SetLabel(kMsgPick24Counting);
        const TOneAwayStat stat = OneAwayStat(ids, range);
        ctx.ThrowIfCancelled(kMsgRunCancelled);

        Output& o = ctx.Out();
        auto& rows = o.Json()["rows"] = nlohmann::json::array();
        o.Line("count  lines  share");
        for (int c = 0; c <= kOneAwayMax; ++c) {
            const double share = stat.Share(stat.Lines[c]) / 100.0;
            rows.push_back({{"count", c}, {"lines", stat.Lines[c]}, {"share", share}});
            o.Line(fmt::format("{:>5}  {:>5}  {:.2f}%{}", c, stat.Lines[c], 100.0 * share,
                               range.Contains(c) ? " *" : ""));
        }
        o.Json()["lines"] = stat.Total;
        o.Json()["inside"] = stat.Inside;
        o.Json()["share"] = stat.Share(stat.Inside) / 100.0;
        o.Line(fmt::format("lines: {}", stat.Total));
        o.Line(fmt::format("inside {}-{}: {} ({:.2f}%)", range.Min, range.Max, stat.Inside, stat.Share(stat.Inside)));
    }

    std::string in_, out_;
    std::optional<std::string> standard_, group_, fast_, tol_, range_;
    bool stats_ = false;
};

const CommandRegistrar pick24Registrar("", [] { return std::make_unique<Pick24Command>(); });

}  // namespace
}  // namespace qzd::cli
