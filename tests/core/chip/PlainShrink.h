#pragma once
// The plain shrinks kept beside the fast ones, step by step as the algorithms are written: the
// tests compare the fast shrinks with them, and the benchmarks time both on the same input.
#include <algorithm>
#include <vector>

#include "model/LotteryDef.h"

namespace qzd::chiptest {

inline int Dist(const TBinChipF& a, const TBinChipF& b) {
    int d = 0;
    for (int p = 0; p < kPosCount; ++p) d += (a[p] & b[p]) == 0;
    return d;
}

// The greedy shrink step by step: every round visits every line.
inline TArrBinChipF PlainGreedy(const TArrBinChipF& a, int k) {
    const size_t n = a.size();
    std::vector<bool> removed(n), centre(n);
    size_t c = 0;
    int t = 8;
    while (t >= k) {
        centre[c] = true;
        bool moved = false;
        size_t next = c;
        for (size_t i = 0; i < n; ++i) {
            if (removed[i] || centre[i]) continue;
            int d = Dist(a[c], a[i]);
            if (d <= k)
                removed[i] = true;
            else if (d > t) {
                next = i;
                moved = true;
            }
        }
        if (moved)
            c = next;
        else
            --t;
    }
    TArrBinChipF out;
    for (size_t i = 0; i < n; ++i)
        if (!removed[i]) out.push_back(a[i]);
    return out;
}

// The matrix cover step by step: every matrix line against the uncovered lines, last to first.
inline TArrBinChipF PlainCover(const TArrBinChipF& a, const TArrBinChipF& m, int k, bool& allCovered) {
    std::vector<bool> covered(a.size());
    TArrBinChipF out;
    for (const auto& line : m) {
        bool used = false;
        for (size_t i = a.size(); i-- > 0;) {
            if (covered[i]) continue;
            if (Dist(line, a[i]) <= k) {
                covered[i] = true;
                used = true;
            }
        }
        if (used) out.push_back(line);
    }
    allCovered = std::find(covered.begin(), covered.end(), false) == covered.end();
    return out;
}

}  // namespace qzd::chiptest
