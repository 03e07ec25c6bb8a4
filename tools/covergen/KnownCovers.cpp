#include "KnownCovers.h"

#include <cmath>
#include <cstdio>

namespace covergen {

namespace {

constexpr int kMaxLen = 8;
constexpr int kMaxRadius = 3;

int Pow(int base, int e) {
    int r = 1;
    while (e-- > 0) r *= base;
    return r;
}

int Binom(int n, int r) {
    if (r < 0 || r > n) return 0;
    int v = 1;
    for (int i = 1; i <= r; ++i) v = v * (n - r + i) / i;
    return v;
}

// Tables of covering codes, lengths 0..8 by radius. Binary K(n,R) is exact over the whole range.
constexpr int kBinary[kMaxRadius + 1][kMaxLen + 1] = {{0},
                                                       {1, 1, 2, 2, 4, 7, 12, 16, 32},
                                                       {1, 1, 1, 2, 2, 2, 4, 7, 12},
                                                       {1, 1, 1, 1, 2, 2, 2, 2, 4}};
// Ternary K3(n,R): exact up to length 5 and for K3(6,3); beyond that the record upper bounds and,
// where a lower bound better than the sphere bound is published, that one (0 = none).
constexpr int kTernaryUpper[kMaxRadius + 1][kMaxLen + 1] = {{0},
                                                            {1, 1, 3, 5, 9, 27, 73, 186, 486},
                                                            {1, 1, 1, 3, 3, 8, 17, 34, 81},
                                                            {1, 1, 1, 1, 3, 3, 6, 12, 27}};
constexpr int kTernaryLower[kMaxRadius + 1][kMaxLen + 1] = {{0},
                                                            {1, 1, 3, 5, 9, 27, 0, 0, 0},
                                                            {1, 1, 1, 3, 3, 8, 15, 27, 58},
                                                            {1, 1, 1, 1, 3, 3, 6, 11, 16}};

}  // namespace

int BallSize(int a, int b, int k) {
    int v = 0;
    for (int i = 0; i <= b; ++i)
        for (int j = 0; j <= a; ++j)
            if (i + j <= k) v += Binom(b, i) * Pow(2, i) * Binom(a, j);
    return v;
}

int SphereBound(int a, int b, int k) {
    const int n = Pow(2, a) * Pow(3, b), v = BallSize(a, b, k);
    return (n + v - 1) / v;
}

PublishedBounds Published(int a, int b, int k) {
    if (a < 0 || b < 0 || k < 1 || k > kMaxRadius || a + b > kMaxLen) return {};
    if (a + b <= k) return {1, 1};
    if (b == 0) return {kBinary[k][a], kBinary[k][a]};
    if (a == 0) return {kTernaryUpper[k][b], kTernaryLower[k][b]};
    return {};
}

LowerBound BestLowerBound(int a, int b, int k, int searched) {
    LowerBound lb{SphereBound(a, b, k), LowerBoundSource::Sphere};
    const int published = Published(a, b, k).lower;
    if (published > lb.value) lb = {published, LowerBoundSource::Published};
    if (searched > lb.value) lb = {searched, LowerBoundSource::Search};
    return lb;
}

ShapeStatus Classify(int a, int b, int k, int rows, int searchedLower) {
    ShapeStatus s;
    s.lower = BestLowerBound(a, b, k, searchedLower);
    s.bestKnown = Published(a, b, k).upper;
    if (s.bestKnown > 0) s.excess = rows - s.bestKnown;
    if (rows <= s.lower.value) s.status = CoverStatus::Optimal;
    else if (s.bestKnown == 0) s.status = CoverStatus::Unlisted;
    else if (s.excess == 0) s.status = CoverStatus::AtBestKnown;
    else s.status = s.excess > 0 ? CoverStatus::AboveBestKnown : CoverStatus::BelowBestKnown;
    return s;
}

std::string StatusText(const ShapeStatus& s) {
    char buf[80];
    switch (s.status) {
    case CoverStatus::Optimal: return "optimal";
    case CoverStatus::AtBestKnown: return "at best known";
    case CoverStatus::AboveBestKnown:
        std::snprintf(buf, sizeof buf, "above best known by %d (+%.0f%%)", s.excess, 100.0 * s.excess / s.bestKnown);
        return buf;
    case CoverStatus::BelowBestKnown:
        std::snprintf(buf, sizeof buf, "below best known by %d", -s.excess);
        return buf;
    case CoverStatus::Unlisted: break;
    }
    return "no published value";
}

}  // namespace covergen
