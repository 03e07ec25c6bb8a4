// qzd-cli result merge OUT IN... [--min A] [--max B] [--order text|text-desc|count|count-desc]:
// the sources' lines counted; the distinct lines whose count lies in [A, B] are written.
#include <memory>
#include <vector>

#include "main/ResultOps.h"
#include "model/ChipStream.h"
#include "model/ChipText.h"
#include "result/ResultFile.h"
#include "result/ResultOpsCli.h"

namespace qzd::cli {
namespace {

class MergeCommand : public Command {
public:
    MergeCommand() : Command("merge", "merge result files and count each line (合并投注)") {}

    void Setup(CLI::App& app) override {
        app.add_option("OUT", out_, "result file to write")->required();
        app.add_option("IN", ins_, "result files merged")->required();
        app.add_option("--min", min_, "fewest occurrences kept (1..10000)");
        app.add_option("--max", max_, "most occurrences kept (1..10000)");
        app.add_option("--order", order_, "order of the merged list: text, text-desc, count, count-desc")
            ->check(CLI::IsMember({"text", "text-desc", "count", "count-desc"}));
    }

    void Run(Context& ctx) override {
        std::string why;
        // Together these checks hold both bounds within 1..10000: min_ >= 1 and min_ <= max_ <=
        // 10000. For example --min 3 --max 2 is refused, and the defaults give 1..9.
        if (min_ < 1 || max_ > 10000 || min_ > max_) throw Failure(kMsgMergeRange);
        TArrBinChipF sources;
        // The records of every IN file are appended in argument order, so a line that appears in
        // several files is counted once per appearance.
        for (const auto& in : ins_) {
            TChipStream s;
            LoadResultFile(ctx.Out(), s, in);
            const TArrBinChipF recs = s.GetAllChipBin();
            sources.insert(sources.end(), recs.begin(), recs.end());
        }
        // `why` is the engine's refusal text; an empty `why` means success.
        std::vector<TMergedLine> merged = MergeSources(sources, why);
        if (!why.empty()) throw Failure(why);
        // An unknown value cannot reach this point because of the IsMember check; "text", the
        // default, falls through to TextAsc.
        SortMerged(merged, order_ == "text-desc" ? TMergeOrder::TextDesc
                           : order_ == "count"   ? TMergeOrder::CountAsc
                           : order_ == "count-desc" ? TMergeOrder::CountDesc
                                                    : TMergeOrder::TextAsc);
        // The JSON lists every merged line with its count, including lines that the --min/--max
        // range drops below.
        auto& list = ctx.Out().Json()["merged"] = nlohmann::json::array();
        for (const auto& m : merged) list.push_back({{"line", ChipText::Bracket(m.Line)}, {"count", m.Count}});
        // A range that holds none of the merged lines writes an empty result, as the window does.
        const TArrBinChipF kept = ReturnMerged(merged, min_, max_, why);
        if (!why.empty()) throw Failure(why);
        // A fresh stream is filled from only the kept lines, so nothing from the inputs carries
        // over except those records.
        TChipStream stream;
        ReplaceResult(ctx, stream, kept, "");
        SaveResultFile(stream, out_);
        ReportCounts(ctx.Out(), stream);
    }

private:
    std::string out_, order_ = "text";
    std::vector<std::string> ins_;
    // By default a line is kept if it occurs 1 to 9 times.
    int64_t min_ = 1, max_ = 9;
};

const CommandRegistrar resultMergeRegistrar("result", [] { return std::make_unique<MergeCommand>(); });

}  // namespace
}  // namespace qzd::cli
