// The shipped cover tables in data/Matrix: read through the same reader standard shrink uses, and
// checked exhaustively for every shape and every number of misses.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chip/CoverTable.h"
#include "TestUtil.h"

namespace qzd {
namespace {

std::string MatrixPath(int misses) { return std::string(QZD_SOURCE_DATA_DIR) + "/Matrix/" + CoverFileName(misses); }

// Group numbers of slots 1..n of a row.
std::vector<int> Groups(uint32_t row, int n) {
    std::vector<int> g(n);
    for (int s = 1; s <= n; ++s) g[s - 1] = CoverRowGroup(row, s);
    return g;
}

// Counts the vectors of {1,2,3}^b x {1,2}^a (slots 1..b three-way, then a two-way) that no row
// reaches within `misses` differing slots.
int Uncovered(int a, int b, int misses, const std::vector<uint32_t>& rows) {
    const int n = a + b;
    std::vector<std::vector<int>> codes;
    for (uint32_t r : rows) codes.push_back(Groups(r, n));
    std::vector<int> v(n, 1);
    int missing = 0;
    for (;;) {
        bool hit = false;
        for (const auto& c : codes) {
            int d = 0;
            for (int i = 0; i < n && d <= misses; ++i) d += c[i] != v[i];
            if (d <= misses) {
                hit = true;
                break;
            }
        }
        missing += !hit;
        int i = 0;  // next vector, slot 1 fastest
        while (i < n && v[i] == (i < b ? 3 : 2)) v[i++] = 1;
        if (i == n) break;
        ++v[i];
    }
    return missing;
}

class ShippedCoverTable : public ::testing::TestWithParam<int> {};

TEST_P(ShippedCoverTable, EveryShapeIsPresentAndCoveredExhaustively) {
    const int misses = GetParam();
    TCoverTable t;
    ASSERT_TRUE(t.LoadFromFile(MatrixPath(misses))) << t.Message();
    EXPECT_EQ(t.Entries().size(), 45u);
    for (int n = 0; n <= 8; ++n)
        for (int b = 0; b <= n; ++b) {
            const int a = n - b;
            const uint32_t key = CoverShapeKey(a, b);
            std::vector<uint32_t> rows;
            ASSERT_TRUE(t.GetRows(key, rows)) << "key " << key;
            EXPECT_EQ(CheckCoverRows(key, rows), "") << "key " << key;
            EXPECT_EQ(Uncovered(a, b, misses, rows), 0) << "misses " << misses << ", a=" << a << ", b=" << b;
            if (n <= misses) {
                EXPECT_EQ(rows.size(), 1u) << "key " << key;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(AllMisses, ShippedCoverTable, ::testing::Values(1, 2, 3));

// The checker itself must see a hole: dropping a row of a tight table leaves vectors uncovered.
TEST(ShippedCoverTableCheck, DetectsAMissingRow) {
    TCoverTable t;
    ASSERT_TRUE(t.LoadFromFile(MatrixPath(1))) << t.Message();
    std::vector<uint32_t> rows;
    ASSERT_TRUE(t.GetRows(CoverShapeKey(0, 4), rows));
    ASSERT_FALSE(rows.empty());
    rows.pop_back();
    EXPECT_GT(Uncovered(0, 4, 1, rows), 0);
}

// One flipped bit that keeps every group number in range still breaks the cover (shape 81 of
// "中8保7" is a perfect code): the table is refused on load, by name and shape, and what the reader
// accepts as a layout is no longer taken as a table.
TEST(ShippedCoverTableCheck, AFlippedBitIsRefusedByName) {
    std::ifstream in(MatrixPath(1), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string flipped = test::FlipCoverBit(bytes, CoverShapeKey(0, 4));
    ASSERT_FALSE(flipped.empty());
    TCoverTable t;
    ASSERT_TRUE(t.LoadFromBytes(flipped, 0)) << t.Message();  // the layout alone is still sound
    EXPECT_FALSE(t.LoadFromBytes(flipped, 1));
    test::ScratchDir dir;
    test::WriteBytes(dir.File("yxb.dll"), flipped);
    EXPECT_FALSE(t.LoadFromFile(dir.File("yxb.dll")));
    EXPECT_EQ(t.Message().rfind("对不起，缩水库文件“yxb.dll”已损坏：", 0), 0u) << t.Message();
    EXPECT_NE(t.Message().find("组合类型 81"), std::string::npos) << t.Message();
    // A file that is no table file by name is not taken for one.
    test::WriteBytes(dir.File("other.dll"), bytes);
    EXPECT_FALSE(t.LoadFromFile(dir.File("other.dll")));
}

// The cover check against the brute-force count above, on every shape of every shipped table with
// each row in turn dropped from the smaller shapes: both must agree on whether a hole appears.
TEST(ShippedCoverTableCheck, AgreesWithTheBruteForceCount) {
    for (int misses = 1; misses <= 3; ++misses) {
        TCoverTable t;
        ASSERT_TRUE(t.LoadFromFile(MatrixPath(misses))) << t.Message();
        for (const auto& e : t.Entries()) {
            int a = 0, b = 0;
            ASSERT_TRUE(CoverShapeOfKey(e.Key, a, b));
            std::vector<uint32_t> rows;
            ASSERT_TRUE(t.GetRows(e.Key, rows));
            EXPECT_EQ(CheckCoverRadius(e.Key, rows, misses), "");
            if (e.Key > 200) continue;
            for (size_t drop = 0; drop < rows.size(); ++drop) {
                std::vector<uint32_t> fewer = rows;
                fewer.erase(fewer.begin() + static_cast<long>(drop));
                EXPECT_EQ(CheckCoverRadius(e.Key, fewer, misses).empty(), Uncovered(a, b, misses, fewer) == 0)
                    << "misses " << misses << ", key " << e.Key << ", without row " << drop;
            }
        }
    }
}

// Sizes the tables must not exceed: the best covers the literature gives for pure binary and pure
// ternary shapes. The all-ternary shape of eight positions bounds the lines a full compound bet of
// three codes per position shrinks to for "中8保7".
TEST(ShippedCoverTableSizes, MeetTheBestKnownSizes) {
    struct Case {
        int misses, a, b;
        size_t most;
    } cases[] = {
        {1, 0, 1, 1},  {1, 0, 2, 3},  {1, 0, 3, 5},  {1, 0, 4, 9},  {1, 0, 5, 27}, {1, 0, 6, 73},
        {1, 0, 7, 186}, {1, 0, 8, 486}, {1, 1, 0, 1}, {1, 2, 0, 2},  {1, 3, 0, 2},  {1, 4, 0, 4},
        {1, 5, 0, 7},  {1, 6, 0, 12}, {1, 7, 0, 16}, {1, 8, 0, 32}, {2, 0, 5, 8},  {2, 8, 0, 12},
        {3, 8, 0, 4},
    };
    TCoverTable t[4];
    for (int k = 1; k <= 3; ++k) ASSERT_TRUE(t[k].LoadFromFile(MatrixPath(k))) << t[k].Message();
    for (const auto& c : cases) {
        const TCoverIndexEntry* e = t[c.misses].Find(CoverShapeKey(c.a, c.b));
        ASSERT_NE(e, nullptr);
        EXPECT_LE(e->RowCount, c.most) << "misses " << c.misses << ", a=" << c.a << ", b=" << c.b;
    }
}

}  // namespace
}  // namespace qzd
