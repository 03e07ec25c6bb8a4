#include "filter/AdvFreeFilter.h"

#include <bit>

#include "filter/AdvHelpers.h"
#include "filter/FltText.h"
#include "shell/Encoding.h"

namespace qzd {

TFreeFilter::TFreeFilter() { Name = kName; }

bool TFreeFilter::ParseLine(std::string_view raw, TItem& item) {
    std::string_view line = TrimView(raw);
    std::string_view rest;
    if (!TAdvFilterFunc::SplitPatternLine(line, item.Keep, rest)) return false;
    if (rest.size() != static_cast<size_t>(kPosCount)) return false;
    for (int i = 0; i < kPosCount; ++i) {
        char c = rest[i];
        if (c == '*')
            item.Pattern[i] = kFullMask;
        else if (CharToValue(c) >= 0)
            item.Pattern[i] = LotTables::Value2Mask[CharToValue(c)];
        else
            return false;
    }
    item.Line = std::string(line);
    return true;
}

namespace {

// A position of a pattern holds one code (states 0..3) or '*' (state 4).
constexpr int kStates = 5;

int StateOf(uint8_t mask) { return mask == kFullMask ? 4 : std::countr_zero(mask); }

// Per line id, the sum of the weights of the patterns that match the line, built without
// walking the patterns per line: the weights are first summed per pattern (5^8 cells, one per
// distinct pattern), then each position in turn is folded from five states to four codes (a
// line's code c is matched by the patterns with c or '*' there). The work is about 8 * 5^8 steps
// whatever the number of patterns.
std::vector<int32_t> MatchSums(const std::vector<TFreeFilter::TItem>& items, int keepWeight, int removeWeight) {
    size_t cells = 1;
    for (int i = 0; i < kPosCount; ++i) cells *= kStates;
    std::vector<int32_t> cur(cells, 0);
    for (const auto& it : items) {
        size_t idx = 0;
        for (int i = 0; i < kPosCount; ++i) idx = idx * kStates + static_cast<size_t>(StateOf(it.Pattern[i]));
        cur[idx] += it.Keep ? keepWeight : removeWeight;
    }
    // Shape before folding position i: 4^i codes, then 5^(8-i) states (position 1 most significant).
    size_t outer = 1, inner = cells / kStates;
    for (int i = 0; i < kPosCount; ++i) {
        std::vector<int32_t> next(outer * 4 * inner);
        for (size_t o = 0; o < outer; ++o) {
            const int32_t* in = cur.data() + o * kStates * inner;
            const int32_t* any = in + 4 * inner;
            int32_t* out = next.data() + o * 4 * inner;
            for (size_t c = 0; c < 4; ++c)
                for (size_t r = 0; r < inner; ++r) out[c * inner + r] = in[c * inner + r] + any[r];
        }
        cur.swap(next);
        outer *= 4;
        inner /= kStates;
    }
    return cur;  // 4^8 entries, indexed by line id
}

}  // namespace

bool TFreeFilter::FPrepare() {
    FItems.clear();
    FErrTable.clear();
    if (!TSupFilter::FPrepare()) return false;
    if (!PrepareItems(FltLines, FItems, ParseLine)) return false;
    // failures(line) = keep entries the line misses + remove entries it matches
    //                = number of keep entries - keep matches + remove matches.
    int32_t nKeep = 0;
    for (const auto& it : FItems) nKeep += it.Keep ? 1 : 0;
    FErrTable = MatchSums(FItems, -1, +1);
    for (auto& v : FErrTable) v += nKeep;
    return true;
}

void TFreeFilter::FExecute(std::string_view, int& err, int& supErr) {
    supErr = 0;
    err = FErrTable.empty() ? 0 : FErrTable[CurLine().Id];
}

void TFreeFilter::FDebug(std::string_view line, bool showAll, TDebugResult& rec) {
    TSupFilter::FDebug(line, showAll, rec);
    const TBinChipF& bin = CurLine().Bin;
    DebugItems(FItems, showAll, rec, [&bin](const TItem& it, std::string& value) {
        bool match = TLotFunc::IsBinChipMatch(bin, it.Pattern);
        value = TAdvFilterFunc::MatchText(match);
        return match != it.Keep;
    });
}

}  // namespace qzd
