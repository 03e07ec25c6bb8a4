#pragma once
// The plain merge kept beside the fast one: the tests compare the stream's merge with it, and the
// benchmarks time both on the same input.
#include <cstdint>
#include <vector>

#include "model/LotteryDef.h"

namespace qzd::test {

// The merge as it is defined: for every position, compare each record (from the back) with the
// earlier ones on the other seven positions, merge it into the first equal one found going down,
// and move the last record into its slot. Quadratic; the stream must give exactly this.
inline TArrBinChipF ReferenceCombine(TArrBinChipF a) {
    size_t n = a.size();
    if (n < 2) return a;
    for (int p = 0; p < kPosCount; ++p) {
        std::vector<uint8_t> s(n);
        for (size_t i = 0; i < n; ++i) {
            s[i] = a[i][p];
            a[i][p] = 15;
        }
        const size_t start = n;
        for (size_t a_ = start - 1; a_ >= 1; --a_) {
            for (size_t j = a_; j-- > 0;) {
                if (a[j] == a[a_]) {
                    s[j] |= s[a_];
                    a[a_] = a[n - 1];
                    s[a_] = s[n - 1];
                    --n;
                    break;
                }
            }
        }
        for (size_t i = 0; i < n; ++i) a[i][p] = s[i];
        a.resize(n);
        s.resize(n);
    }
    return a;
}

}  // namespace qzd::test
