// qzd-cli result dedup IN OUT --fixed MASK [--keep K] [--all-combinations] [--reverse]:
// position de-duplication. MASK fixes positions with Y (2..7 of them); for each fixed-position
// projection at most K lines are kept, the free-position patterns taken in text order
// (--reverse: the reverse order).
#include <memory>

#include "main/ResultOps.h"
#include "model/ChipStream.h"
#include "result/ResultFile.h"
#include "result/ResultOpsCli.h"

namespace qzd::cli {
namespace {

class DedupCommand : public ResultTransformCommand {
public:
    DedupCommand() : ResultTransformCommand("dedup", "position de-duplication: at most K lines per fixed-position pattern") {}

    void Setup(CLI::App& app) override {
        ResultTransformCommand::Setup(app);
        app.add_option("--fixed", fixed_, "fixed positions as Y/n per position (定位场次), e.g. YYnnnnnn")->required();
        app.add_option("--keep", keep_, "lines kept per projection (定位重复结果保留注数)");
        app.add_flag("--all-combinations", all_, "全部组合 instead of 仅当前结果已有组合");
        app.add_flag("--reverse", reverse_, "take the free-position patterns in reverse text order (倒序)");
    }

protected:
    void Change(Context& ctx, TChipStream& stream) override {
        CheckPositionMask("--fixed", fixed_);
        const TPosMask mask = PosMaskFromText(fixed_);
        ThrowIfRefused(CheckDedupPositions(mask));
        int64_t keep = 0;
        if (!ParseCountText(keep_, keep, true) || keep < 1) throw Failure(kMsgDedupKeep);
        if (!stream.IsResultExists()) throw Failure(kMsgResultEmpty);
        const bool ok = stream.UnCombineResult(ctx.Progress());
        ctx.ThrowIfCancelled();
        if (!ok) throw Failure(stream.LastError());
        const TArrBinChipF lines = stream.GetAllChipBin();
        TArrBinChipF patterns = DedupPatterns(lines, mask, all_);
        if (reverse_) std::reverse(patterns.begin(), patterns.end());
        TArrBinChipF kept;
        if (!DedupByPositions(lines, mask, patterns, keep, all_, kept, ctx.Progress())) ctx.ThrowIfCancelled();
        ctx.ThrowIfCancelled();
        const int64_t before = stream.LineTotal;
        ReplaceResult(ctx, stream, kept, "");
        ReportMessage(ctx, DedupReport(before, stream.LineTotal));
    }

private:
    std::string fixed_, keep_ = "3";
    bool all_ = false, reverse_ = false;
};

const CommandRegistrar resultDedupRegistrar("result", [] { return std::make_unique<DedupCommand>(); });

}  // namespace
}  // namespace qzd::cli
