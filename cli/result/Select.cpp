// qzd-cli result select IN OUT: free selection. Random (--money N or --no-limit, --scope, --seed)
// on the uncombined lines, or custom (--from/--to serial numbers, --count-min/--count-max).
#include <memory>

#include "main/ResultOps.h"
#include "model/ChipStream.h"
#include "result/ResultFile.h"
#include "result/ResultOpsCli.h"

namespace qzd::cli {
namespace {

class SelectCommand : public ResultTransformCommand {
public:
    SelectCommand() : ResultTransformCommand("select", "free selection: random within a scope, or by serial or line count") {}

    void Setup(CLI::App& app) override {
        ResultTransformCommand::Setup(app);
        app.add_option("--money", money_, "amount in yuan (限定投注金额为): keeps amount / 2 lines at random");
        app.add_flag("--no-limit", noLimit_, "不限制投注金额: the target is drawn from 0..N-1");
        app.add_option("--scope", scope_, "all | odd | even | spread (选注范围)")
            ->check(CLI::IsMember({"all", "odd", "even", "spread"}));
        app.add_option("--seed", seed_, "seed of the random draw (default: the clock)");
        app.add_option("--from", from_, "custom: first serial number kept (选择第 … 注)");
        app.add_option("--to", to_, "custom: last serial number kept");
        app.add_option("--count-min", countMin_, "custom: fewest single lines of a kept record");
        app.add_option("--count-max", countMax_, "custom: most single lines of a kept record");
    }

protected:
    void Change(Context& ctx, TChipStream& stream) override {
        if (!stream.IsResultExists()) throw Failure(kMsgResultEmpty);
        // Exactly one way must be chosen: --from 1 together with --money 10 sums to 2 and is
        // refused. --scope and --seed only matter to the random way.
        const bool bySerial = !from_.empty() || !to_.empty();
        const bool byCount = !countMin_.empty() || !countMax_.empty();
        const bool random = !money_.empty() || noLimit_;
        if (bySerial + byCount + random != 1)
            throw UsageError("choose one way: --money N | --no-limit, --from/--to, or --count-min/--count-max");
        const int64_t before = stream.LineTotal;
        TArrBinChipF kept;
        if (random) {
            TRandSelectArgs args;
            // When --no-limit is given the limit is off, and any --money text is neither parsed
            // nor used.
            args.LimitMoney = !noLimit_;
            if (args.LimitMoney && !ParseCountText(money_, args.Money, false)) throw Failure(kMsgRandMoneyBad);
            args.Scope = scope_ == "odd" ? TSelectScope::Odd
                         : scope_ == "even" ? TSelectScope::Even
                         : scope_ == "spread" ? TSelectScope::Spread
                                              : TSelectScope::All;
            // A seed of 0, the default, takes the clock seed instead, so --seed 0 cannot reproduce
            // a run.
            std::mt19937_64 gen(seed_ ? seed_ : ClockSeed());
            // The random way draws from an uncombined copy of the records, while the custom ways
            // below work on the records as they are stored.
            kept = RandSelect(Uncombined(stream.GetAllChipBin()), args, gen);
        } else {
            int64_t a = 0, b = 0;
            // Both custom ways share one parse: serial bounds or line-count bounds, with the same
            // failure message for either text.
            const std::string& ta = bySerial ? from_ : countMin_;
            const std::string& tb = bySerial ? to_ : countMax_;
            if (!ParseCountText(ta, a, true) || !ParseCountText(tb, b, true)) throw Failure(kMsgSelectParamBad);
            kept = bySerial ? SelectBySerial(stream.GetAllChipBin(), a, b) : SelectByLineCount(stream.GetAllChipBin(), a, b);
        }
        ReplaceResult(ctx, stream, kept, "");
        // `before` was taken before the commit, so the report compares the line totals before and
        // after.
        ReportMessage(ctx, RandSelectReport(before, stream.LineTotal));
    }

private:
    std::string money_, scope_ = "all", from_, to_, countMin_, countMax_;
    bool noLimit_ = false;
    uint64_t seed_ = 0;
};

const CommandRegistrar resultSelectRegistrar("result", [] { return std::make_unique<SelectCommand>(); });

}  // namespace
}  // namespace qzd::cli
