#pragma once
// An estimate of the chance that a result set holds the draw, from the issue's goal-count odds.
// The bookmaker's odds of each team's goal count imply a chance for each code at each position
// (1/odds, normalised per position so that the margin drops out); a line's chance is the product
// over its positions (the positions are taken as independent) and the set's chance is the sum
// over its distinct lines. It is an estimate: the odds are the market's view, not the truth.
#include <array>
#include <optional>
#include <string>

#include "data/EuroBet.h"
#include "model/ChipStream.h"

namespace qzd {

using TCodeChances = std::array<std::array<double, kCodeCount>, kPosCount>;

// The implied chances; nothing when a position lacks an odds value (0 or less).
std::optional<TCodeChances> JqsCodeChances(const TBetJqs& odds);
std::optional<TCodeChances> JqsCodeChances(const std::string& jqsOddsText);

// Chance of one line.
double LineChance(const TCodeChances& p, const TBinChipD& line);
// Chance that the set holds the draw: each line it covers counted once (compound records are
// expanded; a line held twice is not counted twice). 0..1.
double SetChance(const TCodeChances& p, const TChipStream& set);

// The summary line of a result set ("按进球数赔率估算命中概率：12.34%（估算）"); empty when the
// issue has no complete goal-count odds.
std::string ChanceSummary(const std::string& issue, const TChipStream& set);

}  // namespace qzd
