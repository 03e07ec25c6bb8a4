#pragma once
// Line expansion of a record, the one used everywhere a compound record is turned into lines:
// positions 1..depth that hold several codes take each of them in ascending order, position 1
// varying slowest; the other positions keep their masks. A record with an empty position (among
// the expanded ones) gives nothing. Masks are read as four code bits.
#include <array>
#include <cstdint>

#include "model/LotteryDef.h"

namespace qzd {

// Calls f(line) for every line of rec, expanding positions 1..depth (0 or 8: all of them).
template <class F>
void ForEachLine(const TBinChipF& rec, F&& f, int depth = kPosCount) {
    if (depth <= 0 || depth > kPosCount) depth = kPosCount;
    std::array<std::array<uint8_t, kCodeCount>, kPosCount> codes{};
    std::array<int, kPosCount> count{}, at{};
    for (int p = 0; p < depth; ++p) {
        for (int c = 0; c < kCodeCount; ++c)
            if (rec[p] & (1u << c)) codes[p][count[p]++] = static_cast<uint8_t>(1u << c);
        if (count[p] == 0) return;
    }
    TBinChipF line = rec;
    while (true) {
        for (int p = 0; p < depth; ++p) line[p] = codes[p][at[p]];
        f(static_cast<const TBinChipF&>(line));
        int p = depth - 1;
        while (p >= 0 && ++at[p] == count[p]) at[p--] = 0;
        if (p < 0) return;
    }
}

// Number of lines the expansion of positions 1..depth gives.
inline int64_t ExpandedLineCount(const TBinChipF& rec, int depth = kPosCount) {
    if (depth <= 0 || depth > kPosCount) depth = kPosCount;
    int64_t n = 1;
    for (int p = 0; p < depth; ++p) n *= BitCount(rec[p]);
    return n;
}

// Lines of a whole set after expansion at most: the game has 65,536 lines, so more means the set
// holds the same line more than once.
constexpr int64_t kMaxExpandedLines = kLineCount;

}  // namespace qzd
