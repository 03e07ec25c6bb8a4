// Reader and writer of the cover table files: layout, lookup, and rejection of broken files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chip/CoverTable.h"

namespace qzd {
namespace {

uint32_t U32At(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
void SetU32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Row word from group numbers of slots 1..8.
uint32_t Row(std::vector<int> g) {
    g.resize(8, 1);
    return CoverRowOfGroups(g.data());
}

// Two small shapes: key 1 (nothing to choose) and key 6 (one three-way, one two-way position).
std::vector<TCoverShapeRows> SmallShapes() {
    return {{1, {Row({})}}, {6, {Row({1, 1}), Row({2, 2}), Row({3, 1})}}};
}

TEST(CoverTableTest, ShapeKeysAndSlots) {
    EXPECT_EQ(CoverShapeKey(0, 0), 1u);
    EXPECT_EQ(CoverShapeKey(2, 0), 4u);
    EXPECT_EQ(CoverShapeKey(0, 8), 6561u);
    EXPECT_EQ(CoverShapeKey(3, 6), 0u);  // nine positions
    int a = -1, b = -1;
    ASSERT_TRUE(CoverShapeOfKey(72, a, b));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 2);
    for (uint32_t bad : {0u, 5u, 1536u /*2^9*3*/, 19683u /*3^9*/}) EXPECT_FALSE(CoverShapeOfKey(bad, a, b)) << bad;
    // Three-way positions take the lowest slots, then the two-way ones, then the single ones.
    EXPECT_EQ(CoverSlotGroups(1, 2, 1), 3);
    EXPECT_EQ(CoverSlotGroups(1, 2, 2), 3);
    EXPECT_EQ(CoverSlotGroups(1, 2, 3), 2);
    EXPECT_EQ(CoverSlotGroups(1, 2, 4), 1);
    EXPECT_EQ(Row({}), 0x5555u);
    EXPECT_EQ(CoverRowGroup(Row({3, 2}), 1), 3);
    EXPECT_EQ(CoverRowGroup(Row({3, 2}), 2), 2);
    EXPECT_EQ(std::string(CoverFileName(1)), "yxb.dll");
    EXPECT_EQ(std::string(CoverFileName(2)), "xeq.dll");
    EXPECT_EQ(std::string(CoverFileName(3)), "zizi.dll");
    EXPECT_EQ(CoverTypeOfText("中8保6"), 2);
    EXPECT_EQ(CoverTypeOfText("中8保5"), 3);
    EXPECT_EQ(CoverTypeOfText("中8保7"), 1);
    EXPECT_EQ(CoverTypeOfText("whatever"), 1);
}

TEST(CoverTableTest, WritesTheExactLayoutAndReadsItBack) {
    std::string err;
    const std::string bytes = BuildCoverTable(SmallShapes(), "test header", &err);
    ASSERT_FALSE(bytes.empty()) << err;
    ASSERT_EQ(bytes.size(), 32u + 16u * 119u + 4u * 4u);
    EXPECT_EQ(bytes.substr(0, 11), "test header");
    // Index entry 1: key 1, one row, offset counted from 1 just after the index.
    EXPECT_EQ(U32At(bytes, 32), 1u);
    EXPECT_EQ(U32At(bytes, 36), 1u);
    EXPECT_EQ(U32At(bytes, 40), 1937u);
    EXPECT_EQ(U32At(bytes, 44), 0u);
    EXPECT_EQ(U32At(bytes, 48), 6u);
    EXPECT_EQ(U32At(bytes, 52), 3u);
    EXPECT_EQ(U32At(bytes, 56), 1941u);
    EXPECT_EQ(U32At(bytes, 64), 0u);  // third entry empty
    EXPECT_EQ(U32At(bytes, 1936), 0x5555u);
    EXPECT_EQ(U32At(bytes, 1940 + 8), Row({3, 1}));

    TCoverTable t;
    ASSERT_TRUE(t.LoadFromBytes(bytes)) << t.Message();
    EXPECT_EQ(t.Entries().size(), 2u);
    std::vector<uint32_t> rows;
    ASSERT_TRUE(t.GetRows(6, rows));
    EXPECT_EQ(rows, SmallShapes()[1].Rows);
    EXPECT_FALSE(t.GetRows(4, rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(t.Find(0), nullptr);
}

TEST(CoverTableTest, WriterRefusesWhatTheReaderWouldReject) {
    std::string err;
    std::vector<TCoverShapeRows> many;
    for (int i = 0; i < 120; ++i) many.push_back({1, {Row({})}});
    struct Case {
        const char* what;
        std::vector<TCoverShapeRows> shapes;
    } cases[] = {
        {"too many shapes", many},
        {"repeated key", {{1, {Row({})}}, {1, {Row({})}}}},
        {"invalid key", {{5, {Row({})}}}},
        {"no rows", {{2, {}}}},
        {"group 3 in a two-way slot", {{2, {Row({3})}}}},
        {"group 0 in a single slot", {{3, {Row({1, 0})}}}},
        {"a row twice", {{6, {Row({1, 1}), Row({2, 1}), Row({1, 1})}}}},
        {"more rows than the shape has points", {{2, {Row({1}), Row({2}), Row({1}) | 0x10000u}}}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(BuildCoverTable(c.shapes, "", &err).empty()) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
    }
    // A repeated row names the row it repeats.
    BuildCoverTable({{6, {Row({1, 1}), Row({2, 1}), Row({1, 1})}}}, "", &err);
    EXPECT_NE(err.find("第 3 行与第 1 行重复"), std::string::npos) << err;
}

TEST(CoverTableTest, RejectsBrokenFiles) {
    const std::string good = BuildCoverTable(SmallShapes(), "");
    ASSERT_FALSE(good.empty());
    const size_t e2 = 32 + 16;  // second index entry (key 6, three rows)
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"cut inside the index", good.substr(0, 1000)},
        {"cut inside the rows", good.substr(0, good.size() - 2)},
        {"row offset 0", [&] { auto b = good; SetU32(b, e2 + 8, 0); return b; }()},
        {"rows past the end", [&] { auto b = good; SetU32(b, e2 + 8, static_cast<uint32_t>(good.size() - 7)); return b; }()},
        {"rows inside the index", [&] { auto b = good; SetU32(b, e2 + 8, 33); return b; }()},
        {"huge row count", [&] { auto b = good; SetU32(b, e2 + 4, 0xFFFFFFFFu); return b; }()},
        {"huge row offset", [&] { auto b = good; SetU32(b, e2 + 8, 0xFFFFFFFFu); return b; }()},
        {"zero row count", [&] { auto b = good; SetU32(b, e2 + 4, 0); return b; }()},
        {"key not a shape", [&] { auto b = good; SetU32(b, e2, 10); return b; }()},
        {"repeated key", [&] { auto b = good; SetU32(b, e2, 1); SetU32(b, e2 + 4, 1); return b; }()},
        {"group 0", [&] { auto b = good; SetU32(b, 1940, Row({0, 1})); return b; }()},
        {"group 3 in the two-way slot", [&] { auto b = good; SetU32(b, 1944, Row({1, 3})); return b; }()},
        {"group 2 in a single slot", [&] { auto b = good; SetU32(b, 1948, Row({1, 1, 2})); return b; }()},
        // The same row again (the unread high bits do not make it another row).
        {"repeated row", [&] { auto b = good; SetU32(b, 1948, Row({1, 1}) | 0xABCD0000u); return b; }()},
        // 100,000 identical rows of the one-point shape: more rows than the shape has points.
        {"rows beyond the points", [] {
             std::string b(kCoverIndexEnd + 4 * 100000, '\0');
             SetU32(b, 32, 1);
             SetU32(b, 36, 100000);
             SetU32(b, 40, kCoverIndexEnd + 1);
             for (int r = 0; r < 100000; ++r) SetU32(b, kCoverIndexEnd + 4 * r, Row({}));
             return b;
         }()},
    };
    for (const auto& c : cases) {
        TCoverTable t;
        EXPECT_FALSE(t.LoadFromBytes(c.bytes)) << c.what;
        EXPECT_FALSE(t.IsLoaded()) << c.what;
        EXPECT_TRUE(t.Entries().empty()) << c.what;
        EXPECT_EQ(t.Message().rfind("对不起，缩水库文件", 0), 0u) << c.what << ": " << t.Message();
    }
}

TEST(CoverTableTest, MissingFileAndUnusedFields) {
    TCoverTable t;
    EXPECT_FALSE(t.LoadFromFile("/nonexistent/dir/yxb.dll"));
    EXPECT_EQ(t.Message(), "对不起，缩水库文件丢失！");
    // The header, the fourth index integer, empty entries and the high half of a row are never read.
    std::string b = BuildCoverTable(SmallShapes(), "");
    for (int i = 0; i < 32; ++i) b[i] = '\xAB';
    SetU32(b, 32 + 12, 0xDEADBEEF);
    SetU32(b, 32 + 16 * 5 + 4, 77);      // empty entry (key 0) with rubbish
    SetU32(b, 32 + 16 * 5 + 8, 0xFFFFFFFF);
    SetU32(b, 1936, 0xFFFF5555u);
    ASSERT_TRUE(t.LoadFromBytes(b)) << t.Message();
    std::vector<uint32_t> rows;
    ASSERT_TRUE(t.GetRows(1, rows));
    EXPECT_EQ(rows.size(), 1u);
}

}  // namespace
}  // namespace qzd
