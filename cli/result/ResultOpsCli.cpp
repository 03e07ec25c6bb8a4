/*
 * Holds the pieces the result subcommands share: committing a new record list into a stream,
 * reporting an engine message as both JSON and text, turning a non-empty engine message into a
 * Failure, parsing an A-B option, and uncombining compound sets once the user agrees. Every
 * failure path throws, so callers only carry on after success.
 */
#include "result/ResultOpsCli.h"

#include "main/ResultOps.h"
#include "model/ChipStream.h"

namespace qzd::cli {

void ReplaceResult(Context& ctx, TChipStream& stream, const TArrBinChipF& recs, const std::string& message) {
    CommitResult(stream, recs, nullptr);  // a file in, a file out: the input file is the undo
    if (!message.empty()) ReportMessage(ctx, message);
}

void ReportMessage(Context& ctx, const std::string& message) {
    ctx.Out().Json()["message"] = message;
    ctx.Out().Line(ForTerminal(message));
}

void ThrowIfRefused(const std::string& message) {
    if (!message.empty()) throw Failure(message);
}

// The split is at the first '-': "5-20" gives low 5 and high 20. The order is not checked here, so
// "20-5" comes back with low above high.
void ParseCountRange(const std::string& option, const std::string& text, int64_t& low, int64_t& high) {
    const size_t dash = text.find('-');
    if (dash == std::string::npos || !ParseCountText(text.substr(0, dash), low, false) ||
        !ParseCountText(text.substr(dash + 1), high, false))
        throw UsageError(option + " takes a range A-B of whole numbers, not " + Quote(text));
}

void UncombineAsked(Context& ctx, TChipStream& stream) {
    // A zero indicator means the set has no compound records, so no question is asked and the
    // stream is left as it is.
    if (stream.CompoundIndicator == 0) return;
    if (!ctx.Ask(kMsgUncombineFirst)) throw Failure("对不起，操作已取消：投注结果含有复式。");
    const bool ok = stream.UnCombineResult(ctx.Progress());
    // Cancellation is checked before the result, so a cancelled expansion reports the cancel
    // rather than an expansion failure.
    ctx.ThrowIfCancelled();
    if (!ok) throw Failure(stream.LastError().empty() ? "对不起，复式展开失败！" : stream.LastError());
}

}  // namespace qzd::cli
