#pragma once
// Ranking lines by odds: the keys of the result sort kinds 23..30 (working kinds 3..10), the
// odds keys of the position de-duplication's pattern list, and the hooks that let the result
// stream find the current issue's odds.
//
// Working kinds: 3/4 score-odds sum, 5/6 score-odds product, 7/8 goal-count-odds sum, 9/10
// goal-count-odds product; odd kinds ascend, even kinds descend. All keys are fixed-point values
// with four decimals, as TEuroBet computes them.
#include <string>
#include <string_view>
#include <vector>

#include "data/EuroBet.h"
#include "model/ChipStream.h"

namespace qzd {

// The question asked when the current issue has no odds of a kind, before the user may edit them.
inline constexpr const char* kMsgEuroOddsEmpty = "本期胜负赔率数据为空，要立即进行赔率数据编辑吗？";
inline const char* OddsEmptyQuestion(TOddsKind kind) {
    switch (kind) {
        case TOddsKind::Euro: return kMsgEuroOddsEmpty;
        case TOddsKind::Score: return kMsgScoreOddsEmpty;
        default: return kMsgGoalOddsEmpty;
    }
}

// Whether working kind k sorts by score odds (3..6) rather than goal-count odds (7..10).
inline bool IsScoreOddsSort(int k) { return k >= 3 && k <= 6; }

// The key of a line for working kind k (3..10) under an odds text of the matching kind (score
// text for 3..6, goal-count text for 7..10). An empty function when k is no odds kind or the text
// cannot be read.
TOddsKeyFunc MakeOddsSortKey(int k, const std::string& oddsText);

// Installs the odds hooks of the result stream: the odds come from the database for the current
// issue (CurIssue), the keys from MakeOddsSortKey. The editor hook is left as it is (the desktop
// app sets it). Safe to call more than once.
void InstallOddsSortHooks();
// The same with fixed odds texts instead of the database (an odds file given to the CLI).
void InstallOddsSortHooks(const std::string& scoreOdds, const std::string& jqsOdds);

// Key of a free-position pattern of the position de-duplication (eight characters, '#' at the
// fixed positions). Working kinds 3..6 rank by European odds (3/4 sum, 5/6 product), a fixed
// match counting with its draw odds; 7..10 by goal-count odds (7/8 sum, 9/10 product) over the
// free positions only.
TOddsVal PatternOddsKey(int k, const TBet310& euro, const TBetJqs& jqs, std::string_view pattern);
// Sorts the patterns by that key (equal keys keep their order); the odds text is the European
// text for kinds 3..6 and the goal-count text for 7..10. False (nothing moved) when the kind is no
// odds kind or the text holds no odds of that kind.
bool SortByBet(std::vector<std::string>& patterns, int k, const std::string& oddsText);
// The odds kind the de-duplication's pattern sort of working kind k (3..10) reads.
inline TOddsKind PatternOddsKind(int k) { return IsScoreOddsSort(k) ? TOddsKind::Euro : TOddsKind::Jqs; }

}  // namespace qzd
