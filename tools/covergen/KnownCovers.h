#pragma once
// What is known about the smallest cover of a shape (a two-way and b three-way positions, radius
// k): the sphere-covering bound, the sizes the literature gives, and how a table compares with them.
#include <string>

namespace covergen {

// Number of words of the shape within distance k of a given word.
int BallSize(int a, int b, int k);
// ceil(2^a 3^b / BallSize): no cover has fewer rows.
int SphereBound(int a, int b, int k);

// Published bounds on the smallest cover: pure binary K(n,R) and pure ternary K3(n,R) for
// n <= 8, and every shape no longer than its radius (one row). 0 = not listed; upper == lower
// where the value is exact.
struct PublishedBounds {
    int upper = 0;
    int lower = 0;
    bool Listed() const { return upper > 0; }
};
PublishedBounds Published(int a, int b, int k);

// The best lower bound at hand: the sphere bound, the published one, and `searched`, a size shown
// impossible-plus-one by exhaustive search (0 = none).
enum class LowerBoundSource { Sphere, Published, Search };
struct LowerBound {
    int value = 0;
    LowerBoundSource source = LowerBoundSource::Sphere;
};
LowerBound BestLowerBound(int a, int b, int k, int searched);

// How a table of `rows` rows compares with what is known. The classes exclude each other: a table
// at a proven lower bound is optimal whether or not a published size exists.
enum class CoverStatus {
    Optimal,         // rows equal a proven lower bound
    AtBestKnown,     // rows equal the published best size, which is not proven optimal
    AboveBestKnown,  // rows exceed the published best size
    BelowBestKnown,  // fewer rows than the published best size: a record, or a wrong entry
    Unlisted,        // no published size and not proven optimal
};
struct ShapeStatus {
    CoverStatus status = CoverStatus::Unlisted;
    LowerBound lower;
    int bestKnown = 0;  // published upper bound, 0 = none
    int excess = 0;     // rows - bestKnown where that is listed
};
ShapeStatus Classify(int a, int b, int k, int rows, int searchedLower);

// Short text of the status for the report: "optimal", "at best known", "above best known by 3
// (+18%)", "below best known by 1", "no published value".
std::string StatusText(const ShapeStatus& s);

}  // namespace covergen
