#pragma once
// The bet generation steps that `bet` and `run` share: a generator wired to the run's answers and
// progress, its settings from a scheme file, the check and the run itself.
#include <string>

#include "Context.h"

namespace qzd {
class TChip;
class TChipStream;
}  // namespace qzd

namespace qzd::cli {

inline constexpr const char* kMsgSchemeLoadFailed = "投注方案调出失败，请检查文件是否正确！";

// Writes the generator's lines into result; questions and progress go through ctx.
void WireChip(TChip& chip, TChipStream& result, Context& ctx);
// The bet section of a scheme file; Failure when it does not load.
void LoadChipScheme(TChip& chip, const std::string& scheme);
// Checks the settings, runs the generator and answers its line count. Failure with the
// generator's message when the settings are wrong or the run fails, or when it was cancelled.
int ExecuteChip(TChip& chip, Context& ctx);

}  // namespace qzd::cli
