// qzd-cli result replace IN OUT: the replacement window's three pages, one per option group:
//   --team N --codes CODES [--only CODE]     场次替换: position N (1..8) gets the codes
//   --replace STR --with STR                 子串替换 on the eight-character texts
//   --freq N --quotas P0,P1,P2,P3            号码频率调整 at position N with the percentages
// --rows FIRST-LAST limits it to those serial numbers (当前选中的投注结果). Compound sets are
// uncombined first (the window's question: answer with --yes).
#include <memory>
#include <sstream>

#include "main/ResultOps.h"
#include "model/ChipStream.h"
#include "result/ResultFile.h"
#include "result/ResultOpsCli.h"

namespace qzd::cli {
namespace {

class ReplaceCommand : public ResultTransformCommand {
public:
    ReplaceCommand() : ResultTransformCommand("replace", "replace codes: by position, by substring or by frequency quotas") {}

    void Setup(CLI::App& app) override {
        ResultTransformCommand::Setup(app);
        app.add_option("--team", team_, "场次替换: the position 1..8");
        app.add_option("--codes", codes_, "场次替换: the new codes, e.g. 01");
        app.add_option("--only", only_, "场次替换: only lines holding this code at the position");
        app.add_option("--replace", from_, "子串替换: the string replaced");
        app.add_option("--with", with_, "子串替换: the string put in its place (same length)");
        app.add_option("--freq", freq_, "号码频率调整: the position 1..8");
        app.add_option("--quotas", quotas_, "号码频率调整: percentages of codes 0..3, e.g. 50,50,0,0");
        app.add_option("--rows", rows_, "only the records FIRST-LAST (serial numbers)");
    }

protected:
    void Change(Context& ctx, TChipStream& stream) override {
        // Each way counts as 1 through bool-to-int addition. --team 3 with --freq 2 sums to 2 and
        // is refused, and no way at all sums to 0. A lone --with still counts as the substring
        // way.
        const int ways = (team_ > 0) + (!from_.empty() || !with_.empty()) + (freq_ > 0);
        if (ways != 1) throw UsageError("choose one way: --team N --codes C, --replace S --with T, or --freq N --quotas Q");
        if (!stream.IsResultExists()) throw Failure(kMsgResultEmpty);
        TResultScope scope;
        // Without --rows the scope keeps the default bounds of TResultScope.
        if (!rows_.empty()) ParseCountRange("--rows", rows_, scope.First, scope.Last);
        // Uncombining comes after the usage and empty checks, so a refused command never asks the
        // question. It comes before the records are read, so all three ways see single lines.
        UncombineAsked(ctx, stream);
        TArrBinChipF recs = stream.GetAllChipBin();
        std::string message;
        if (team_ > 0) {
            if (team_ > kPosCount) throw UsageError("--team takes a position 1..8");
            // Each code sets its own bit: "01" gives mask 3 (binary 0011) and "13" gives 10
            // (binary 1010). Repeated codes change nothing, and an empty --codes leaves the mask
            // at 0.
            uint8_t mask = 0;
            for (char c : codes_) {
                if (c < '0' || c > '3') throw UsageError("--codes takes codes 0..3, not " + Quote(codes_));
                mask |= static_cast<uint8_t>(1u << (c - '0'));
            }
            // -1 stands for no --only filter; otherwise it holds the code 0..3.
            int limit = -1;
            if (!only_.empty()) {
                if (only_.size() != 1 || only_[0] < '0' || only_[0] > '3') throw UsageError("--only takes one code 0..3");
                limit = only_[0] - '0';
            }
            // Positions are 1-based on the command line and 0-based in the engine, hence team_ -
            // 1.
            message = PositionReplace(recs, scope, team_ - 1, mask, limit, ctx.Progress());
        } else if (freq_ > 0) {
            if (freq_ > kPosCount) throw UsageError("--freq takes a position 1..8");
            std::array<int, kCodeCount> percent{};
            std::stringstream in(quotas_);
            std::string part;
            int n = 0;
            int64_t v = 0;
            // "50,50,0,0" fills percent with {50,50,0,0}. A fifth field fails inside the loop and
            // fewer than four fail just after it. Each value must lie in 0..100, but their sum is
            // not checked here.
            while (std::getline(in, part, ',')) {
                if (n >= kCodeCount || !ParseCountText(part, v, false) || v > 100)
                    throw UsageError("--quotas takes four percentages P0,P1,P2,P3, not " + Quote(quotas_));
                percent[static_cast<size_t>(n++)] = static_cast<int>(v);
            }
            if (n != kCodeCount) throw UsageError("--quotas takes four percentages P0,P1,P2,P3, not " + Quote(quotas_));
            message = FrequencyAdjust(recs, scope, freq_ - 1, percent, ctx.Progress());
        } else {
            message = SubstringReplace(recs, scope, from_, with_, ctx.Progress());
        }
        // A non-empty engine message is a refusal and is thrown before the cancel check.
        ThrowIfRefused(message);
        ctx.ThrowIfCancelled();
        // The three engine calls edit recs in place, so the edited copy is what gets committed.
        ReplaceResult(ctx, stream, recs, "");
    }

private:
    int team_ = 0, freq_ = 0;
    std::string codes_, only_, from_, with_, quotas_, rows_;
};

const CommandRegistrar resultReplaceRegistrar("result", [] { return std::make_unique<ReplaceCommand>(); });

}  // namespace
}  // namespace qzd::cli
