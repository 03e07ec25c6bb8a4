// The published sizes covergen's report compares the cover tables with, and how a table is
// classified against them.
#include <gtest/gtest.h>

#include "KnownCovers.h"

using namespace covergen;

namespace {

struct PublishedCase {
    int a, b, k;
    int upper, lower;
};

TEST(KnownCovers, PublishedBoundsOfPureShapes) {
    const PublishedCase cases[] = {
        {8, 0, 1, 32, 32},  // binary K(8,1), exact
        {7, 0, 2, 7, 7},    // binary K(7,2), exact
        {0, 5, 1, 27, 27},  // ternary K3(5,1), exact
        {0, 5, 2, 8, 8},    // ternary K3(5,2), exact
        {0, 6, 2, 17, 15},  // record upper bound and the published lower bound
        {0, 6, 3, 6, 6},
        {0, 7, 2, 34, 27},
        {0, 7, 3, 12, 11},
        {0, 8, 2, 81, 58},
        {0, 8, 3, 27, 16},
        {0, 7, 1, 186, 0},  // only the upper bound is listed
        {1, 1, 2, 1, 1},    // no longer than the radius: one row, whatever the kinds
        {2, 3, 1, 0, 0},    // mixed shapes have no published value
        {9, 0, 1, 0, 0},    // beyond the tables
        {0, 4, 4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b << " k=" << c.k);
        const PublishedBounds p = Published(c.a, c.b, c.k);
        EXPECT_EQ(p.upper, c.upper);
        EXPECT_EQ(p.lower, c.lower);
    }
}

TEST(KnownCovers, BestLowerBoundTakesTheStrongestSource) {
    // K3(6,2): sphere bound 10, published 15.
    EXPECT_EQ(SphereBound(0, 6, 2), 10);
    LowerBound lb = BestLowerBound(0, 6, 2, 0);
    EXPECT_EQ(lb.value, 15);
    EXPECT_EQ(lb.source, LowerBoundSource::Published);
    // K3(6,1): nothing published beyond the sphere bound.
    lb = BestLowerBound(0, 6, 1, 0);
    EXPECT_EQ(lb.value, 57);
    EXPECT_EQ(lb.source, LowerBoundSource::Sphere);
    // An exhaustive search beats both; a weaker one changes nothing.
    EXPECT_EQ(BestLowerBound(2, 3, 2, 5).source, LowerBoundSource::Search);
    EXPECT_EQ(BestLowerBound(0, 6, 2, 12).value, 15);
}

struct StatusCase {
    int a, b, k, rows, searched;
    CoverStatus status;
    const char* text;
};

TEST(KnownCovers, ClassifiesTablesAgainstWhatIsKnown) {
    const StatusCase cases[] = {
        {0, 6, 2, 17, 0, CoverStatus::AtBestKnown, "at best known"},  // was flagged against the sphere bound
        {0, 8, 3, 27, 0, CoverStatus::AtBestKnown, "at best known"},
        {0, 6, 3, 6, 0, CoverStatus::Optimal, "optimal"},             // equals the published exact value
        {0, 5, 1, 27, 0, CoverStatus::Optimal, "optimal"},            // above the sphere bound 23
        {8, 0, 2, 12, 0, CoverStatus::Optimal, "optimal"},
        {2, 2, 1, 6, 0, CoverStatus::Optimal, "optimal"},             // mixed, at the sphere bound
        {2, 3, 2, 5, 5, CoverStatus::Optimal, "optimal"},             // mixed, proven by search
        {0, 8, 2, 84, 0, CoverStatus::AboveBestKnown, "above best known by 3 (+4%)"},
        {0, 7, 1, 200, 0, CoverStatus::AboveBestKnown, "above best known by 14 (+8%)"},
        {0, 7, 2, 30, 0, CoverStatus::BelowBestKnown, "below best known by 4"},
        {1, 4, 2, 6, 0, CoverStatus::Unlisted, "no published value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b << " k=" << c.k << " rows=" << c.rows);
        const ShapeStatus s = Classify(c.a, c.b, c.k, c.rows, c.searched);
        EXPECT_EQ(s.status, c.status);
        EXPECT_EQ(StatusText(s), c.text);
    }
}

}  // namespace
