/*
 * Holds the bet steps the commands share. WireChip points the chip at the result stream, asker and
 * progress, and must run before ExecuteChip so the lines land in that stream. LoadChipScheme fills
 * the chip from a scheme file, and ExecuteChip validates the chip and then runs it.
 */
#include "BetRun.h"

#include "chip/Chip.h"
#include "model/ChipStream.h"

namespace qzd::cli {

void WireChip(TChip& chip, TChipStream& result, Context& ctx) {
    chip.SetResult(&result);
    chip.Ask = ctx.Asker();
    chip.Progress = &ctx.Progress();
}

void LoadChipScheme(TChip& chip, const std::string& scheme) {
    if (!chip.LoadFromFile(scheme)) throw Failure(std::string(kMsgSchemeLoadFailed) + "\n" + Quote(scheme));
}

int ExecuteChip(TChip& chip, Context& ctx) {
    // Only the shrink modes read cover tables; the others need no application folder.
    if (chip.ChipMode == kModeShrink || chip.ChipMode == kModeDanShrink) chip.MatrixDir = ctx.MatrixDir();
    if (!chip.Validate())
        throw Failure(chip.GetChipMsg().empty() ? std::string(kMsgChipSetWrong) : chip.GetChipMsg());
    const int lines = chip.Execute();
    ctx.ThrowIfCancelled();
    // Only a negative count fails here; a run that yields zero lines returns 0 to the caller, who
    // decides what to report.
    if (lines < 0) throw Failure(chip.GetChipMsg());
    return lines;
}

}  // namespace qzd::cli
