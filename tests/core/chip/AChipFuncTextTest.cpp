// Reading, writing and checking bet texts.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "chip/AChipFunc.h"

using namespace qzd;

namespace {
// Builds a record from eight masks, one per position, where bit k marks code k.
TBinChipF Rec(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e, uint8_t f, uint8_t g, uint8_t h) {
    return TBinChipF{a, b, c, d, e, f, g, h};
}
}  // namespace

// Position 2's (102) reads as 1 | 2 | 4 = 7. Both writers list codes in ascending order, so it
// comes back as 012.
TEST(AChipFuncText, BracketAndCommaFormsGiveTheSameRecord) {
    const TBinChipF expect = Rec(1, 7, 4, 3, 8, 4, 12, 5);
    EXPECT_EQ(TAChipFunc::ChipStr2Bin("0(102)2(01)32(23)(02)"), expect);
    EXPECT_EQ(TAChipFunc::ChipStr2Bin("0,102,2,01,3,2,23,02"), expect);
    EXPECT_EQ(TAChipFunc::ChipBin2Str(expect), "0(012)2(01)32(23)(02)");
    EXPECT_EQ(TAChipFunc::ChipBin2CStr(expect), "0,012,2,01,3,2,23,02");
}

// Pairs an input text with the record the reader must give.
struct ReadCase {
    const char* text;
    TBinChipF rec;
};

// In the first case 1 gives 2, (01) gives 3, (013) gives 1 + 2 + 8 = 11, # gives 0 and * gives 15.
TEST(AChipFuncText, BracketReader) {
    const ReadCase cases[] = {
        {"1(01)2(013)#*03", Rec(2, 3, 4, 11, 0, 15, 1, 8)},
        {"(00)(#1)(*)(3#)", Rec(1, 2, 15, 8, 0, 0, 0, 0)},  // repeats harmless, # and * inside groups
        {"0(01", Rec(1, 0, 0, 0, 0, 0, 0, 0)},               // unclosed group stores nothing
        {"012", Rec(1, 2, 4, 0, 0, 0, 0, 0)},                // short text: the rest empty
        {"0123012301230123", Rec(1, 2, 4, 8, 1, 2, 4, 8)},   // reading stops after eight positions
        {"0x1 2中3", Rec(1, 2, 4, 8, 0, 0, 0, 0)},           // unknown characters are skipped
        {"0)1", Rec(1, 0, 2, 0, 0, 0, 0, 0)},                // a lone ')' is an empty group
        {"((01)2", Rec(3, 4, 0, 0, 0, 0, 0, 0)},             // '(' restarts the group
        {"456789", Rec(0, 0, 0, 0, 0, 0, 0, 0)},
        {"", Rec(0, 0, 0, 0, 0, 0, 0, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(TAChipFunc::ChipBStr2Bin(c.text), c.rec) << c.text;
}

// Each comma closes a position, so an empty segment gives 0 and "1,,23" puts 23 in the third
// position as 4 + 8 = 12. Reading stops after eight positions, as the ten-segment case shows.
TEST(AChipFuncText, CommaReader) {
    const ReadCase cases[] = {
        {"1,01,2,013,#,0123,0,3", Rec(2, 3, 4, 11, 0, 15, 1, 8)},
        {"1,,23", Rec(2, 0, 12, 0, 0, 0, 0, 0)},
        {"0 1,2x,*,3#,#3,9", Rec(3, 4, 15, 0, 8, 0, 0, 0)},  // '#' resets, '*' sets all, others skipped
        {"0,1,2,3,0,1,2,3,0,1", Rec(1, 2, 4, 8, 1, 2, 4, 8)},
        {",", Rec(0, 0, 0, 0, 0, 0, 0, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(TAChipFunc::ChipCStr2Bin(c.text), c.rec) << c.text;
    // The general reader takes this comma text as two positions.
    EXPECT_EQ(TAChipFunc::ChipStr2Bin("0,1"), Rec(1, 2, 0, 0, 0, 0, 0, 0));
}

// In outcome text * means 3, 1 and 0, which is 8 + 2 + 1 = 11 rather than 15. A group of two codes
// such as (10) gives 3.
TEST(AChipFuncText, OutcomeTextStarIsHomeDrawAway) {
    EXPECT_EQ(TAChipFunc::Chip310Str2Bin("3(10)*#"), Rec(8, 3, 11, 0, 0, 0, 0, 0));
    EXPECT_EQ(TAChipFunc::Chip310Str2Bin("(*)"), Rec(11, 0, 0, 0, 0, 0, 0, 0));
}

// Only the low four bits are written, so 0xF1 comes out as 0 and 0x80 as #. The fixed seed makes
// the 2000 random records the same every run, and each must survive a write and a read in both
// forms. The buffer overload writes no terminator and returns the length, so the string is built
// from buf and len.
TEST(AChipFuncText, WritersAndRoundTripOverAllMasks) {
    EXPECT_EQ(TAChipFunc::ChipBin2Str(Rec(15, 0, 9, 1, 2, 4, 8, 6)), "(0123)#(03)0123(12)");
    EXPECT_EQ(TAChipFunc::ChipBin2CStr(Rec(15, 0, 9, 1, 2, 4, 8, 6)), "0123,#,03,0,1,2,3,12");
    // Stray high bits in a record are not codes.
    EXPECT_EQ(TAChipFunc::ChipBin2Str(Rec(0xF1, 0x80, 1, 1, 1, 1, 1, 1)), "0#000000");
    std::mt19937 rng(7);
    for (int n = 0; n < 2000; ++n) {
        TBinChipF r;
        for (auto& m : r) m = static_cast<uint8_t>(rng() & 15);
        EXPECT_EQ(TAChipFunc::ChipStr2Bin(TAChipFunc::ChipBin2Str(r)), r);
        EXPECT_EQ(TAChipFunc::ChipStr2Bin(TAChipFunc::ChipBin2CStr(r)), r);
        char buf[kMaxBracketTextLen];
        size_t len = TAChipFunc::ChipBin2Str(r, buf);
        EXPECT_EQ(std::string(buf, len), TAChipFunc::ChipBin2Str(r));
    }
    // The full record gives the longest texts. Eight (0123) groups make 48 characters in bracket
    // form, and eight 0123 segments plus seven commas make 39 in comma form; the two limits must
    // equal these.
    TBinChipF full = TAChipFunc::GetFullChip();
    EXPECT_EQ(TAChipFunc::ChipBin2Str(full).size(), kMaxBracketTextLen);
    EXPECT_EQ(TAChipFunc::ChipBin2CStr(full).size(), kMaxCommaTextLen);
    // AppendChipBin2Str adds to the end of the string, leaving the x in front.
    std::string appended = "x";
    TAChipFunc::AppendChipBin2Str(Rec(1, 2, 4, 8, 1, 2, 4, 8), appended);
    EXPECT_EQ(appended, "x01230123");
}

// Each character fills one position, and anything other than 0 to 3 reads as 0, so "12x3" gives 1,
// 2, 0, 3. The single-line writer prints # for values above 3.
TEST(AChipFuncText, SingleLineText) {
    EXPECT_EQ(TAChipFunc::ChipStr2BinD("12x3"), (TBinChipD{1, 2, 0, 3, 0, 0, 0, 0}));
    EXPECT_EQ(TAChipFunc::ChipStr2BinD("33333333"), (TBinChipD{3, 3, 3, 3, 3, 3, 3, 3}));
    // A Chinese character is one position.
    EXPECT_EQ(TAChipFunc::ChipStr2BinD("1中2"), (TBinChipD{1, 0, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(TAChipFunc::ChipStr2BinD("\xE4"), (TBinChipD{}));  // truncated sequence
    EXPECT_EQ(TAChipFunc::ChipBin2StrD(TBinChipD{0, 1, 2, 3, 4, 9, 255, 0}), "0123###0");
    EXPECT_EQ(TAChipFunc::ChipBin2DS(Rec(1, 2, 4, 8, 3, 0, 15, 6)), (TBinChipD{0, 1, 2, 3, 1, 0, 0, 3}));
    // ChipBin2FS turns code c into the mask 1 << c, and a value of 4 into an empty mask.
    EXPECT_EQ(TAChipFunc::ChipBin2FS(TBinChipD{0, 1, 2, 3, 4, 0, 1, 2}), Rec(1, 2, 4, 8, 0, 1, 2, 4));
}

// Pairs an input text with the text a format changer must return.
struct FormatCase {
    const char* in;
    const char* out;
};

// Groups become comma segments and single codes stay single.
TEST(AChipFuncText, BracketToComma) {
    const FormatCase cases[] = {
        {"0(102)2", "0,102,2"},  // typed order kept
        {"0(102)2(01)32(23)(02)", "0,102,2,01,3,2,23,02"},
        {"#*(*)", "#,*,*"},
        {"0,1", "0,1"},           // already comma form
        {"0 x中1", "0,1"},        // anything else dropped
        {"5(79)", "5,79"},        // every digit is copied
        {"0", "0"},
        {"", ""},
        {"(", ""},
        {"()", ","},              // a lone comma is not removed
        {"0()", "0,"},
        {"(01)", "01"},
        {"0(01", "0,01"},
    };
    for (const auto& c : cases) EXPECT_EQ(TAChipFunc::ChangeFormatKH2DH(c.in), c.out) << c.in;
}

// Segments of several characters are bracketed, single ones stay bare and empty ones become #.
// Spaces around a segment are dropped, so " 32 " becomes (32).
TEST(AChipFuncText, CommaToBracket) {
    const FormatCase cases[] = {
        {"1,,23", "1#(23)"},
        {"310, 32 ,0,31,01,12,3,03", "(310)(32)0(31)(01)(12)3(03)"},
        {"0(1)2", "0(1)2"},  // no comma: unchanged
        {",", "##"},
        {"中,中国", "中(中国)"},  // counted in characters
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TAChipFunc::ChangeFormatDH2KH(c.in), c.out) << c.in;
}

// Spaces, commas, - and _ all split segments, and an all-blank text gives an empty result.
TEST(AChipFuncText, InputDialogFormat) {
    const FormatCase cases[] = {
        {"310 32 0 31 01 12 3 03", "(310)(32)0(31)(01)(12)3(03)"},
        {"310,32-0_31", "(310)(32)0(31)"},
        {"0  1", "0#1"},            // an empty segment is '#'
        {"01230 1", "012301"},      // longer than four characters: kept as is
        {"中国 1", "(中国)1"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TAChipFunc::ChangeFormat(c.in), c.out) << c.in;
}

// Comma form keeps an empty segment as an empty string, and the list overload replaces the old
// contents. GetFirstChip takes each position's first character and GetSecondOtherChip the rest,
// with # when nothing is left: (31) splits into 3 and 1, and (123) into 1 and 23.
TEST(AChipFuncText, PositionStringsAndChoices) {
    EXPECT_EQ(TAChipFunc::StrChip2StrArr("0(102)2#*"), (TStrArrayChip{"0", "102", "2", "#", "*"}));
    EXPECT_EQ(TAChipFunc::StrChip2StrArr("0,,1"), (TStrArrayChip{"0", "", "1"}));
    EXPECT_TRUE(TAChipFunc::StrChip2StrArr("").empty());
    std::vector<std::string> list{"old"};
    TAChipFunc::StrChip2StrArr("(31)0", list);
    EXPECT_EQ(list, (std::vector<std::string>{"31", "0"}));

    EXPECT_EQ(TAChipFunc::GetFirstChip("(31)(02)0000(123)0"), "3,0,0,0,0,0,1,0");
    EXPECT_EQ(TAChipFunc::GetSecondOtherChip("(31)(02)0000(123)0"), "1,2,#,#,#,#,23,#");
    EXPECT_EQ(TAChipFunc::GetFirstChip("0,,中国"), "0,#,中");
    EXPECT_EQ(TAChipFunc::GetSecondOtherChip("0,,中国"), "#,#,国");
    EXPECT_EQ(TAChipFunc::GetFirstChip(""), "");
}

// LeftChip keeps whole groups, so two positions of t are 1 and (01). Any count past the positions
// present returns the text unchanged, an unclosed group included, and a Chinese character counts
// as one position.
TEST(AChipFuncText, LeftChip) {
    const std::string t = "1(01)2(013)#*03";
    EXPECT_EQ(TAChipFunc::LeftChip(t, 0), "");
    EXPECT_EQ(TAChipFunc::LeftChip(t, 1), "1");
    EXPECT_EQ(TAChipFunc::LeftChip(t, 2), "1(01)");
    EXPECT_EQ(TAChipFunc::LeftChip(t, 4), "1(01)2(013)");
    EXPECT_EQ(TAChipFunc::LeftChip(t, 8), t);
    EXPECT_EQ(TAChipFunc::LeftChip(t, 100), t);
    EXPECT_EQ(TAChipFunc::LeftChip("3(10", 2), "3(10");
    EXPECT_EQ(TAChipFunc::LeftChip("中国", 1), "中");
}

// The count multiplies the codes per position. Four positions of two codes and four of one give
// 2^4 = 16, with 4 × 2 + 4 = 12 codes chosen. Eight stars give 4^8 = 65536, while an empty
// position or fewer than eight positions give 0.
TEST(AChipFuncText, CountAndInfo) {
    EXPECT_EQ(TAChipFunc::GetChipInfo("(01)(01)(01)(01)0000"), "选号个数 12，共 16 注");
    EXPECT_EQ(TAChipFunc::GetChipCount("(01)(01)(01)(01)0000"), 16);
    EXPECT_EQ(TAChipFunc::GetChipCount("********"), 65536);
    EXPECT_EQ(TAChipFunc::GetChipCount("0,1,2,3,0,1,2,3"), 1);
    EXPECT_EQ(TAChipFunc::GetChipCount("0#000000"), 0);  // an empty position: no line
    EXPECT_EQ(TAChipFunc::GetChipCount("000"), 0);
    EXPECT_EQ(TAChipFunc::GetChipInfo(TBinChipF{}), "选号个数 0，共 0 注");
    EXPECT_EQ(TAChipFunc::Bits1InBin(0), 0);
    EXPECT_EQ(TAChipFunc::Bits1InBin(0xB), 3);
}

// An empty string means the text is valid, and every message quotes the whole input first.
// Messages report a wrong position count, a bad group with its place, or the first illegal
// character.
TEST(AChipFuncText, ValidateChipMessages) {
    const FormatCase cases[] = {
        {"0(102)2(01)32(23)(02)", ""},
        {"(00)1111111", ""},  // a code listed twice passes
        {"#*(#)(*)0123", ""},
        {"0(01)2", "0(01)2 包含 3 场比赛结果！"},
        {"0(00112)222222", "0(00112)222222 中第 2 场结果(00112)错误！"},
        {"0(01)2222x2", "0(01)2222x2 包含非法字符：x"},
        {"0,1,2,3,0,1,2,3", "0,1,2,3,0,1,2,3 包含非法字符：,"},
        {"0123 0123", "0123 0123 包含非法字符： "},
        {"01中23", "01中23 包含非法字符：中"},
        {"", " 包含 0 场比赛结果！"},
        {"012301230", "012301230 包含 9 场比赛结果！"},
        {"0()012301", "0()012301 中第 2 场结果()错误！"},
        {"0(((", "0((( 包含 1 场比赛结果！"},
    };
    for (const auto& c : cases) EXPECT_EQ(TAChipFunc::ValidateChip(c.in), c.out) << c.in;
    // A broken multi-byte sequence at the end is reported without reading past the text.
    std::string bad = "0123\xE4\xB8";
    // The two leftover bytes are quoted as the illegal character.
    EXPECT_EQ(TAChipFunc::ValidateChip(bad), bad + " 包含非法字符：\xE4\xB8");
}

// Random texts of up to 39 characters from a fixed alphabet, with a fixed seed, must never yield a
// mask above 15. The other calls only have to return.
TEST(AChipFuncText, LongAndOddTextNeverBreaks) {
    std::mt19937 rng(11);
    const std::string alphabet = "0123#*(),x 中-_";
    for (int n = 0; n < 3000; ++n) {
        std::string s;
        size_t len = rng() % 40;
        for (size_t i = 0; i < len; ++i) s += alphabet[rng() % alphabet.size()];
        TBinChipF r = TAChipFunc::ChipStr2Bin(s);
        for (uint8_t m : r) EXPECT_LE(m, 15);
        (void)TAChipFunc::ValidateChip(s);
        (void)TAChipFunc::ChangeFormatDH2KH(TAChipFunc::ChangeFormatKH2DH(s));
        (void)TAChipFunc::ChangeFormat(s);
        (void)TAChipFunc::GetSecondOtherChip(s);
        (void)TAChipFunc::LeftChip(s, static_cast<int>(rng() % 10));
    }
    // A string of 1 << 20 '(' characters gives an empty record, while 100000 ones fill the first
    // eight positions with code 1, mask 2.
    std::string huge(1 << 20, '(');
    EXPECT_EQ(TAChipFunc::ChipStr2Bin(huge), TBinChipF{});
    // The message quotes the text's first 80 characters only.
    EXPECT_EQ(TAChipFunc::ValidateChip(huge), std::string(80, '(') + "… 包含 0 场比赛结果！");
    std::string many(100000, '1');
    EXPECT_EQ(TAChipFunc::ChipStr2Bin(many), (TBinChipF{2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(TAChipFunc::LeftChip(many, 3), "111");
}

// Joining trims both parts and adds " + " only when the special part is not blank. Splitting trims
// around the first +, and leaves the special part empty when there is no +.
TEST(AChipFuncText, MainAndSpecialParts) {
    EXPECT_EQ(TAChipFunc::BaseSpec2Result(" 01 02 ", " 07 "), "01 02 + 07");
    EXPECT_EQ(TAChipFunc::BaseSpec2Result("01 02", "  "), "01 02");
    std::string m, s;
    TAChipFunc::Result2BaseSpec(" 01 02 + 07 + 08 ", m, s);
    EXPECT_EQ(m, "01 02");
    EXPECT_EQ(s, "07 + 08");  // split at the first '+'
    TAChipFunc::Result2BaseSpec("01 02", m, s);
    EXPECT_EQ(m, "01 02");
    EXPECT_EQ(s, "");
    // The special part is cut to 500 characters, and here 600 x's follow the +.
    TAChipFunc::Result2BaseSpec("a+" + std::string(600, 'x'), m, s);
    EXPECT_EQ(s.size(), 500u);
}
