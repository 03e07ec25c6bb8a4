#pragma once
// The 24-line pick counted the plain way, pair by pair, as the pick is defined: the reference the
// spectrum-based counting is checked against (tests) and compared with (benchmark).
#include <vector>

#include "validate/Pick24.h"

namespace qzd::test {

// Positions where two line ids differ, among the positions of mask.
inline int PlainDistance(int a, int b, uint8_t mask = 0xFF) {
    int d = 0;
    for (int pos = 0; pos < kPosCount; ++pos) {
        const int shift = 2 * (kPosCount - 1 - pos);
        if (((mask >> pos) & 1) && ((a >> shift) & 3) != ((b >> shift) & 3)) ++d;
    }
    return d;
}

// Every unordered pair once; both lines' counts at the pair's number of shared positions rise.
inline std::vector<TShotCounts> PlainShotCounts(const std::vector<int>& ids) {
    std::vector<TShotCounts> out(ids.size(), TShotCounts{});
    for (size_t i = 0; i < ids.size(); ++i)
        for (size_t j = i + 1; j < ids.size(); ++j) {
            const int k = kPosCount - PlainDistance(ids[i], ids[j]);
            ++out[i][k];
            ++out[j][k];
        }
    return out;
}

// Lines sharing a code with the line in exactly (selected - 1) of the selected positions.
inline std::vector<uint32_t> PlainGroupCounts(const std::vector<int>& ids, uint8_t mask) {
    std::vector<uint32_t> out(ids.size(), 0);
    for (size_t i = 0; i < ids.size(); ++i)
        for (size_t j = i + 1; j < ids.size(); ++j)
            if (PlainDistance(ids[i], ids[j], mask) == 1) {
                ++out[i];
                ++out[j];
            }
    return out;
}

// The standard pick decided from plain counts.
inline std::vector<int> PlainStandardPick(const std::vector<int>& ids, const std::vector<TShotCond>& conds,
                                          const TPickTolerance& tol) {
    const std::vector<TShotCounts> counts = PlainShotCounts(ids);
    std::vector<int> kept;
    for (size_t i = 0; i < ids.size(); ++i) {
        int violations = 0;
        for (const TShotCond& c : conds) violations += c.Range.Contains(counts[i][c.K]) ? 0 : 1;
        if (StandardKeeps(violations, tol)) kept.push_back(static_cast<int>(i));
    }
    return kept;
}

}  // namespace qzd::test
