#pragma once
// Shared pieces of the result-operation subcommands (select, replace, dedup, merge, shuffle,
// restore): writing the outcome back with its message, and the range options "A-B".
#include <string>

#include "Command.h"
#include "model/LotteryDef.h"

namespace qzd {
class TChipStream;
}

namespace qzd::cli {

// The stream's content := recs (totals recomputed); JSON `message` and the text line when given.
void ReplaceResult(Context& ctx, TChipStream& stream, const TArrBinChipF& recs, const std::string& message);
// JSON `message` and the same as a text line.
void ReportMessage(Context& ctx, const std::string& message);
// Ends with the engine's message when it is not empty.
void ThrowIfRefused(const std::string& message);
// "A-B" (two counts); UsageError naming the option otherwise.
void ParseCountRange(const std::string& option, const std::string& text, int64_t& low, int64_t& high);
// The records uncombined first: for operations that work on single lines. When the set holds
// compound records the user is asked the window's question (--yes/--no).
void UncombineAsked(Context& ctx, TChipStream& stream);

}  // namespace qzd::cli
