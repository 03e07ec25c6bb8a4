/*
 * Gives the result stream and the position de-duplication their odds keys. MakeOddsSortKey parses
 * an odds text once and returns a function that scores lines from that parsed record. The two
 * InstallOddsSortHooks variants register it with TChipStream, differing only in where the odds
 * text comes from. PatternOddsKey scores a de-duplication pattern from European or goal-count
 * records, and SortByBet ranks a pattern list by those scores.
 */
#include "data/OddsSort.h"

#include <algorithm>
#include <memory>
#include <numeric>

#include "model/LotteryGlobals.h"

namespace qzd {

namespace {
// Every match and every position selected, so each key covers the whole line.
constexpr TMatchSelect kAllMatches{1, 1, 1, 1};
constexpr TPosSelect kAllPositions{1, 1, 1, 1, 1, 1, 1, 1};
}  // namespace

TOddsKeyFunc MakeOddsSortKey(int k, const std::string& oddsText) {
    if (k < 3 || k > 10) return {};
    const TOddsKind kind = IsScoreOddsSort(k) ? TOddsKind::Score : TOddsKind::Jqs;
    if (!TEuroBet::HoldsOdds(kind, oddsText)) return {};
    const bool sum = k == 3 || k == 4 || k == 7 || k == 8;
    if (kind == TOddsKind::Score) {
        // Held by a shared pointer so every copy of the returned function shares one parsed record
        // and it outlives this call.
        auto rec = std::make_shared<TBetScore>();
        TEuroBet::ConvertScoreBetStr2Rec(oddsText, *rec);
        if (sum) return [rec](const TBinChipD& l) { return TEuroBet::GetBetScoreSum(*rec, l, kAllMatches); };
        return [rec](const TBinChipD& l) { return TEuroBet::GetBetScoreMult(*rec, l, kAllMatches); };
    }
    auto rec = std::make_shared<TBetJqs>();
    TEuroBet::ConvertJqsBetStr2Rec(oddsText, *rec);
    if (sum) return [rec](const TBinChipD& l) { return TEuroBet::GetBetJqsSum(*rec, l, kAllPositions); };
    return [rec](const TBinChipD& l) { return TEuroBet::GetBetJqsMult(*rec, l, kAllPositions); };
}

void InstallOddsSortHooks() {
    auto& hooks = TChipStream::SortHooks();
    hooks.OddsText = [](bool score) {
        // Read when called, so the odds follow a later change of CurIssue.
        const std::string text = score ? TEuroBet::GetScoreBetByIssue(CurIssue) : TEuroBet::GetJqsBetByIssue(CurIssue);
        // A stored text without a single value is no odds: the user is asked to enter them.
        return TEuroBet::HoldsOdds(score ? TOddsKind::Score : TOddsKind::Jqs, text) ? text : std::string();
    };
    hooks.OddsKey = MakeOddsSortKey;
}

void InstallOddsSortHooks(const std::string& scoreOdds, const std::string& jqsOdds) {
    auto& hooks = TChipStream::SortHooks();
    // Captured by value: the caller's strings need not outlive the hook.
    hooks.OddsText = [scoreOdds, jqsOdds](bool score) {
        const std::string& text = score ? scoreOdds : jqsOdds;
        return TEuroBet::HoldsOdds(score ? TOddsKind::Score : TOddsKind::Jqs, text) ? text : std::string();
    };
    hooks.OddsKey = MakeOddsSortKey;
}

TOddsVal PatternOddsKey(int k, const TBet310& euro, const TBetJqs& jqs, std::string_view pattern) {
    TBinChipD line;
    for (int i = 0; i < kPosCount; ++i) {
        // A '#', any other non-code character and any position past the pattern's end become 0xFF.
        const int c = i < static_cast<int>(pattern.size()) ? CharToValue(pattern[i]) : -1;
        line[i] = c < 0 ? 0xFF : static_cast<uint8_t>(c);
    }
    if (IsScoreOddsSort(k)) {
        // A fixed match ('#') is given the same (out-of-range) value at both positions, so it
        // reads as a draw: its draw odds count.
        for (int m = 0; m < 4; ++m)
            if (line[2 * m] > 3 || line[2 * m + 1] > 3) line[2 * m] = line[2 * m + 1] = 0;
        return (k == 3 || k == 4) ? TEuroBet::GetBet310Sum(euro, line) : TEuroBet::GetBet310Mult(euro, line);
    }
    return (k == 7 || k == 8) ? TEuroBet::GetBetJqsSum(jqs, line, kAllPositions)
                              : TEuroBet::GetBetJqsMult(jqs, line, kAllPositions);
}

bool SortByBet(std::vector<std::string>& patterns, int k, const std::string& oddsText) {
    if (k < 3 || k > 10) return false;
    TBet310 euro;
    TBetJqs jqs;
    if (IsScoreOddsSort(k)) {
        // Kinds 3..6 read the European text here, not the score text MakeOddsSortKey uses.
        if (!TEuroBet::HoldsOdds(TOddsKind::Euro, oddsText)) return false;
        TEuroBet::ConvertBet310Str2Rec(oddsText, euro);
    } else if (!TEuroBet::HoldsOdds(TOddsKind::Jqs, oddsText) || !TEuroBet::ConvertJqsBetStr2Rec(oddsText, jqs)) {
        return false;
    }
    std::vector<TOddsVal> keys(patterns.size());
    // Each key is computed once, not inside the comparator.
    for (size_t i = 0; i < patterns.size(); ++i) keys[i] = PatternOddsKey(k, euro, jqs, patterns[i]);
    std::vector<size_t> order(patterns.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Kind 4 descends, kind 3 ascends.
    const bool descending = k % 2 == 0;
    // Sorting indices lets each pattern be moved exactly once; stable_sort keeps patterns with
    // equal keys in their given order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return descending ? keys[a] > keys[b] : keys[a] < keys[b]; });
    std::vector<std::string> sorted;
    sorted.reserve(patterns.size());
    for (size_t i : order) sorted.push_back(std::move(patterns[i]));
    patterns = std::move(sorted);
    return true;
}

}  // namespace qzd
