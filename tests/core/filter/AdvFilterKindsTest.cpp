// Every advanced pattern kind over all 65,536 lines, against the rule it is meant to apply,
// written out independently of the filter code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "AdvFilterTestUtil.h"
#include "filter/AdvIntersectFilter.h"

namespace qzd {
namespace {

using advtest::Count;

struct TKindCase {
    const char* Label;
    const char* Name;
    const char* Text;
    std::function<bool(const TBinChipD&)> Fails;  // the expected verdict of the whole filter
};

void PrintTo(const TKindCase& c, std::ostream* os) { *os << c.Label << " [" << c.Text << "]"; }

int HomeAwayWins(const TBinChipD& d, int k) { return d[2 * k] > d[2 * k + 1] ? 1 : 0; }
bool Is33(const TBinChipD& d, int k) { return d[2 * k] == 3 && d[2 * k + 1] == 3; }

// Non-overlapping occurrences of a pattern in the line text.
int Occurrences(const TBinChipD& d, const std::string& pat) {
    std::string t;
    for (auto c : d) t += static_cast<char>('0' + c);
    int n = 0;
    for (size_t p = t.find(pat); p != std::string::npos; p = t.find(pat, p + pat.size())) ++n;
    return n;
}

const TKindCase kCases[] = {
    {"code count", "号码个数过滤", "03:2~4",
     [](const TBinChipD& d) { int n = Count(d, 0) + Count(d, 3); return n < 2 || n > 4; }},
    {"code count two lines", "号码个数过滤", "0:1~8\r\n3:0~1",
     [](const TBinChipD& d) { return Count(d, 0) < 1 || Count(d, 3) > 1; }},
    {"cool", "冷门过滤", "3(01)1*0123:0~2",
     [](const TBinChipD& d) {
         int h = (d[0] == 3) + (d[1] <= 1) + (d[2] == 1) + 1 + (d[4] == 0) + (d[5] == 1) + (d[6] == 2) + (d[7] == 3);
         return h > 2;
     }},
    {"cool comma form", "冷门过滤", "3,01,1,0123,0,1,2,3:3~8",
     [](const TBinChipD& d) {
         int h = (d[0] == 3) + (d[1] <= 1) + (d[2] == 1) + 1 + (d[4] == 0) + (d[5] == 1) + (d[6] == 2) + (d[7] == 3);
         return h < 3;
     }},
    {"free, no prefix removes", "定位过滤", "1*******", [](const TBinChipD& d) { return d[0] == 1; }},
    {"free, K| keeps", "定位过滤", "K|1*******", [](const TBinChipD& d) { return d[0] != 1; }},
    {"free, k| keeps", "定位过滤", "k|1*******", [](const TBinChipD& d) { return d[0] != 1; }},
    {"free, other letter removes", "定位过滤", "X|*2*****3", [](const TBinChipD& d) { return d[1] == 2 && d[7] == 3; }},
    {"free, D| removes", "定位过滤", "D|0000****", [](const TBinChipD& d) { return !d[0] && !d[1] && !d[2] && !d[3]; }},
    {"free, two keeps: every line misses one", "定位过滤", "K|0*******\r\nK|1*******",
     [](const TBinChipD&) { return true; }},
    {"free, keep and remove", "定位过滤", "K|0*******\r\nD|*0******",
     [](const TBinChipD& d) { return d[0] != 0 || d[1] == 0; }},
    {"intersect delete", "交集滤除", "(01)(01)**0000\r\n3333333*",
     [](const TBinChipD& d) {
         bool a = d[0] <= 1 && d[1] <= 1 && !d[4] && !d[5] && !d[6] && !d[7];
         bool b = true;
         for (int p = 0; p < 7; ++p) b = b && d[p] == 3;
         return a || b;
     }},
    {"intersect keep", "交集保留", "(01)(01)**0000",
     [](const TBinChipD& d) { return !(d[0] <= 1 && d[1] <= 1 && !d[4] && !d[5] && !d[6] && !d[7]); }},
    {"eigen size, no prefix removes", "数字特征过滤", "数字大小特征:11******",
     [](const TBinChipD& d) { return d[0] >= 2 && d[1] >= 2; }},
    {"eigen parity, K| keeps", "数字特征过滤", "K|数字奇偶特征:1******0",
     [](const TBinChipD& d) { return !(d[0] % 2 == 1 && d[7] % 2 == 0); }},
    {"eigen, other letter removes", "数字特征过滤", "Z|数字奇偶特征:0*******", [](const TBinChipD& d) { return d[0] % 2 == 0; }},
    {"character, K| keeps no 00", "特征串过滤", "K|00:0~0", [](const TBinChipD& d) { return Occurrences(d, "00") > 0; }},
    {"character, no prefix keeps", "特征串过滤", "12:1~8", [](const TBinChipD& d) { return Occurrences(d, "12") < 1; }},
    {"character, D| removes", "特征串过滤", "D|000:1~1", [](const TBinChipD& d) { return Occurrences(d, "000") == 1; }},
    {"character, other letter keeps", "特征串过滤", "Q|33:2~4",
     [](const TBinChipD& d) { int n = Occurrences(d, "33"); return n < 2; }},
    {"goal difference", "进球差过滤", "YYnn:-1+0+1",
     [](const TBinChipD& d) { return std::abs(d[0] - d[1] + d[2] - d[3]) > 1; }},
    {"goal difference, leading unsigned", "进球差过滤", "nnnY:2+3",
     [](const TBinChipD& d) { int v = d[6] - d[7]; return v != 2 && v != 3; }},
    {"310 count wins", "310个数过滤", "胜场数:YYYY:2",
     [](const TBinChipD& d) {
         int v = 0, n = 0;
         for (int k = 0; k < 4; ++k) {
             v += HomeAwayWins(d, k) || Is33(d, k);
             n += Is33(d, k);
         }
         return !(v - n <= 2 && 2 <= v);
     }},
    {"310 count draws, two matches", "310个数过滤", "平场数:nYnY:0",
     [](const TBinChipD& d) {
         // a 3:3 match may be no draw, so 0 stays possible unless a match is a plain draw
         for (int k : {1, 3})
             if (d[2 * k] == d[2 * k + 1] && !Is33(d, k)) return true;
         return false;
     }},
    {"310 hit", "310命中过滤", "3(10)*#:2",
     [](const TBinChipD& d) {
         // h counts a 3:3 match as a hit, n counts the used 3:3 matches (match 4 is unused)
         int h = (d[0] > d[1] || Is33(d, 0)) + (d[2] <= d[3]) + 1;
         int n = Is33(d, 0) + Is33(d, 1) + Is33(d, 2);
         return !(h - n <= 2 && 2 <= h);
     }},
    {"chip comb 3 vs 0 equal", "单注组合特征过滤", "C3C0:等于", [](const TBinChipD& d) { return Count(d, 3) == Count(d, 0); }},
    {"chip comb items with ';'", "单注组合特征过滤", "SUM:奇数;C2C1:大于等于;",
     [](const TBinChipD& d) {
         int sum = 0;
         for (auto c : d) sum += c;
         return sum % 2 == 1 || Count(d, 2) >= Count(d, 1);
     }},
    {"chip comb unknown operator reads as greater", "单注组合特征过滤", "C1C0:多于",
     [](const TBinChipD& d) { return Count(d, 1) > Count(d, 0); }},
    {"score", "比分过滤", "Ynnn:1-0|", [](const TBinChipD& d) { return d[0] == 1 && d[1] == 0; }},
    {"score, first Y decides", "比分过滤", "nYnY:0-0|3-3|", [](const TBinChipD& d) { return d[2] == d[3] && (d[2] == 0 || d[2] == 3); }},
    {"score count", "比分个数过滤", "YYnn:1-0|2-1|:1",
     [](const TBinChipD& d) {
         int v = 0;
         for (int k : {0, 1}) v += (d[2 * k] == 1 && d[2 * k + 1] == 0) || (d[2 * k] == 2 && d[2 * k + 1] == 1);
         return v != 1;
     }},
    {"score cool", "冷门比分过滤", "YYYY:10|00|3330|:1,2",
     [](const TBinChipD& d) {
         int v = (d[0] == 1 && d[1] == 0) + (d[2] == 0 && d[3] == 0) + (d[4] == 3 && (d[5] == 3 || d[5] == 0));
         return v != 1 && v != 2;
     }},
};

class AdvKindTable : public ::testing::TestWithParam<TKindCase> {};

TEST_P(AdvKindTable, VerdictOverAllLines) {
    const TKindCase& c = GetParam();
    TFilterFactory factory;
    TFilter* f = advtest::MakeFilter(factory, c.Name, c.Text);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->Prepare()) << c.Text;
    int id = advtest::FirstDisagreement(*f, c.Fails);
    EXPECT_EQ(id, -1) << c.Label << ": line " << (id >= 0 ? advtest::LineText(id) : "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, AdvKindTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(AdvKinds, EveryKindIsMadeByTheFactoryUnderItsName) {
    std::set<std::string> names;
    for (const auto& name : AdvPatternFilterNames()) {
        TFilterFactory factory;
        TFilter* f = factory.Add(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f->Name, name);
        EXPECT_NE(dynamic_cast<TSupFilter*>(f), nullptr) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 14u);
}

// Edge cases of the condition texts, one line each.
TEST(AdvKinds, OpenDrawCountsBothWays) {
    TFilterFactory factory;
    TFilter* pass = advtest::MakeFilter(factory, "310个数过滤", "胜场数:YYYY:2");
    ASSERT_TRUE(pass->Prepare());
    SetCurLineD({3, 3, 1, 0, 0, 0, 0, 0});  // match 1 is 3:3, match 2 a home win
    EXPECT_EQ(pass->Execute(CurLine().TextView()), 0);
    pass->FilterStr = "胜场数:YYYY:0";
    ASSERT_TRUE(pass->Prepare());
    EXPECT_EQ(pass->Execute(CurLine().TextView()), 1);
}

TEST(AdvKinds, CharacterCountsWithoutOverlap) {
    TFilterFactory factory;
    TFilter* f = advtest::MakeFilter(factory, "特征串过滤", "K|00:4~4");
    ASSERT_TRUE(f->Prepare());
    SetCurLineText("00000000");
    EXPECT_EQ(f->Execute(CurLine().TextView()), 0);  // 4 pairs, not 7
    SetCurLineText("00030000");
    EXPECT_EQ(f->Execute(CurLine().TextView()), 1);  // 3
}

// Raw failure counts: 冷门过滤 stops once the outcome is settled, the other kinds count every
// line, and the intersection kinds never count more than one.
TEST(AdvKinds, RawCountsEarlyStopAndSingleFailure) {
    TFilterFactory factory;
    SetCurLineText("00000000");
    int e = 0, s = 0;

    TFilter* cool = advtest::MakeFilter(factory, "冷门过滤", "11111111:1~8\r\n22222222:1~8\r\n33333333:1~8");
    ASSERT_TRUE(cool->Prepare());
    cool->FExecute(CurLine().TextView(), e, s);
    EXPECT_EQ(e, 1);
    EXPECT_EQ(cool->CalcErrTimes(CurLine().TextView(), 1), 3);
    cool->FilterStr = "E|0-1\r\n11111111:1~8\r\n22222222:1~8\r\n33333333:1~8";
    ASSERT_TRUE(cool->Prepare());
    cool->FExecute(CurLine().TextView(), e, s);
    EXPECT_EQ(e, 2);
    EXPECT_EQ(cool->Execute(CurLine().TextView()), 1);

    TFilter* count = advtest::MakeFilter(factory, "号码个数过滤", "1:1~8\r\n2:1~8\r\n3:1~8");
    ASSERT_TRUE(count->Prepare());
    count->FExecute(CurLine().TextView(), e, s);
    EXPECT_EQ(e, 3);

    TFilter* del = advtest::MakeFilter(factory, "交集滤除", "0*******\r\n*0******\r\n********");
    ASSERT_TRUE(del->Prepare());
    del->FExecute(CurLine().TextView(), e, s);
    EXPECT_EQ(e, 1);
    EXPECT_EQ(s, 0);
}

TEST(AdvKinds, LevelToleranceAppliesToPatternCounts) {
    // Two keep patterns and E|1-1: a line must miss exactly one of them; missing none is too few
    // failures and fails as well.
    TFilterFactory factory;
    TFilter* f = advtest::MakeFilter(factory, "定位过滤", "E|1-1\r\nK|0*******\r\nK|*0******");
    ASSERT_TRUE(f->Prepare());
    EXPECT_EQ(advtest::FirstDisagreement(*f, [](const TBinChipD& d) { return (d[0] != 0) + (d[1] != 0) != 1; }), -1);
}

TEST(AdvKinds, ManyImportedPatternsKeepExactlyThoseLines) {
    // A keep list of many single lines with level tolerance "all but one missed".
    std::string text = "E|0-299\r\n";
    std::set<int> ids;
    for (int i = 0; i < 300; ++i) {
        int id = (i * 7919) % kLineCount;
        ids.insert(id);
        text += "K|" + advtest::LineText(id) + "\r\n";
    }
    ASSERT_EQ(ids.size(), 300u);
    TFilterFactory factory;
    TFilter* f = advtest::MakeFilter(factory, "定位过滤", text);
    ASSERT_TRUE(f->Prepare());
    EXPECT_EQ(advtest::FirstDisagreement(*f, [&](const TBinChipD& d) { return !ids.count(LineIdOf(d)); }), -1);
}

// The per-line count of a 定位过滤 list comes from a table made at preparation; it must be the
// count of failed entries, entry by entry, for keep and remove entries mixed, '*' anywhere and a
// level tolerance that turns the count into the verdict.
TEST(AdvKinds, FreeFilterCountsEveryEntryOfAMixedList) {
    std::vector<std::pair<bool, std::string>> entries;  // keep?, pattern
    std::string text = "E|3-5\r\n";
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int i = 0; i < 400; ++i) {
        std::string pat;
        for (int p = 0; p < kPosCount; ++p) pat += next() % 3 ? '*' : static_cast<char>('0' + next() % 4);
        bool keep = next() % 2;
        entries.emplace_back(keep, pat);
        text += (keep ? "K|" : (i % 4 ? "D|" : "")) + pat + "\r\n";
    }
    TFilterFactory factory;
    TFilter* f = advtest::MakeFilter(factory, "定位过滤", text);
    ASSERT_TRUE(f->Prepare());
    auto failures = [&](const TBinChipD& d) {
        int n = 0;
        for (const auto& [keep, pat] : entries) {
            bool match = true;
            for (int p = 0; p < kPosCount; ++p) match = match && (pat[p] == '*' || pat[p] - '0' == d[p]);
            n += match != keep;
        }
        return n;
    };
    for (int id = 0; id < kLineCount; id += 7) {
        SetCurLineId(id);
        int n = failures(CurLine().D);
        EXPECT_EQ(f->CalcErrTimes(CurLine().TextView(), 1), n) << advtest::LineText(id);
        EXPECT_EQ(f->Execute(CurLine().TextView()) == 0, n >= 3 && n <= 5) << advtest::LineText(id);
    }
}

TEST(AdvKinds, LargeIntersectionSets) {
    // 500 compounds of two codes in each of four positions: the table answers as a plain scan.
    std::string text;
    TArrBinChipF chips;
    for (int i = 0; i < 500; ++i) {
        TBinChipF r{};
        for (int p = 0; p < kPosCount; ++p) r[p] = static_cast<uint8_t>(p < 4 ? 1u << ((i >> p) & 3) : (3u << ((i + p) % 3)));
        chips.push_back(r);
        std::string t;
        for (auto m : r) t += std::string("(") + (m & 1 ? "0" : "") + (m & 2 ? "1" : "") + (m & 4 ? "2" : "") + (m & 8 ? "3" : "") + ")";
        text += t + "\r\n";
    }
    TFilterFactory factory;
    TFilter* keep = advtest::MakeFilter(factory, "交集保留", text);
    ASSERT_TRUE(keep->Prepare());
    auto inside = [&](const TBinChipD& d) {
        for (const auto& r : chips) {
            bool all = true;
            for (int p = 0; p < kPosCount; ++p) all = all && ((r[p] >> d[p]) & 1);
            if (all) return true;
        }
        return false;
    };
    EXPECT_EQ(advtest::FirstDisagreement(*keep, [&](const TBinChipD& d) { return !inside(d); }), -1);
}

}  // namespace
}  // namespace qzd
