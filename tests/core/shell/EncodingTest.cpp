#include "shell/Encoding.h"

#include <gtest/gtest.h>

#include <random>

namespace qzd {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(Encoding, GbkAndUtf8ConvertBothWays) {
    struct Case {
        std::string utf8, gbk;
    };
    const Case cases[] = {
        {"", ""},
        {"abc 123", "abc 123"},
        {"中文", "\xD6\xD0\xCE\xC4"},
        {"彩票投注过滤", "\xB2\xCA\xC6\xB1\xCD\xB6\xD7\xA2\xB9\xFD\xC2\xCB"},
        {"[投注]\r\nkey=中", "[\xCD\xB6\xD7\xA2]\r\nkey=\xD6\xD0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.utf8;
    }
}

TEST(Encoding, EveryTwoByteCodeOfTheCodePageSurvivesARoundTrip) {
    // Includes the user-defined areas, which a plain code-page decoder refuses.
    int failures = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            if (lead == 0xA2 && trail == 0xE3) continue;  // the euro sign: see below
            std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            std::string utf8 = GbkToUtf8(code);
            if (!IsValidUtf8(utf8) || utf8.find(kReplacement) != std::string::npos || Utf8ToGbk(utf8) != code) {
                if (++failures < 5) ADD_FAILURE() << std::hex << lead << " " << trail;
            }
        }
    }
    EXPECT_EQ(failures, 0);
    // The euro sign has two codes; it is written with the code page's one-byte code.
    EXPECT_EQ(GbkToUtf8("\xA2\xE3"), "\xE2\x82\xAC");
    EXPECT_EQ(Utf8ToGbk("\xE2\x82\xAC"), "\x80");
}

TEST(Encoding, CharactersTheCodePageLacksAreWrittenAsGb18030) {
    struct Case {
        std::string utf8, bytes;
    };
    const Case cases[] = {
        {"a\xF0\x9F\x98\x80" "b", "a\x94\x39\xFC\x36" "b"},  // emoji: a four-byte code
        {"\xED\x95\x9C", "\x83\x36\x84\x33"},                // Hangul
        {"\xE1\xBA\x9E", "\x81\x35\xFE\x32"},                // capital sharp s
        {"caf\xC3\xA9", "caf\xA8\xA6"},                        // é has a two-byte code
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.bytes) << c.utf8;
        EXPECT_EQ(GbkToUtf8(c.bytes), c.utf8) << c.utf8;  // nothing is lost
    }
}

TEST(Encoding, InvalidInputBecomesAMarker) {
    // Broken UTF-8 becomes '?' when writing.
    EXPECT_EQ(Utf8ToGbk("a\xE4\xB8" "b"), "a??b");                   // truncated sequence
    EXPECT_EQ(Utf8ToGbk("\xFF\xD6\xD0"), "???");                      // GBK bytes passed as UTF-8
    EXPECT_EQ(Utf8ToGbk("\xE4\xB8"), "??");                           // truncated at the very end
    // Broken GBK becomes U+FFFD when reading; the rest of the text is kept.
    EXPECT_EQ(GbkToUtf8("\xD6\xD0\xFF" "a"), "中" + kReplacement + "a");
    EXPECT_EQ(GbkToUtf8("a\xD6"), "a" + kReplacement);                // lead byte at the end
    EXPECT_EQ(GbkToUtf8("\x81 x"), kReplacement + " x");              // lead byte before a blank
    EXPECT_EQ(GbkToUtf8("\x80"), "\xE2\x82\xAC");                     // the code page's euro sign
}

TEST(Encoding, Utf8Validity) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain", true},
        {"中文", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC0\x80", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xE4\xB8", false},          // truncated
        {"\x80", false},              // stray continuation byte
        {"\xD6\xD0\xCE\xC4", false},  // GBK
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(Encoding, DecodeTextDetectsTheEncoding) {
    struct Case {
        std::string bytes, text;
        TTextEncoding enc;
    };
    const Case cases[] = {
        {"", "", TTextEncoding::Utf8},
        {"中文", "中文", TTextEncoding::Utf8},
        {"\xEF\xBB\xBF中文", "中文", TTextEncoding::Utf8Bom},
        {"\xEF\xBB\xBF", "", TTextEncoding::Utf8Bom},
        {"\xD6\xD0\xCE\xC4", "中文", TTextEncoding::Gbk},
        // Valid UTF-8 by chance, but only two-byte characters: GBK.
        {"[\xCD\xB6\xD7\xA2]\r\n", "[投注]\r\n", TTextEncoding::Gbk},
        {"\xC2\xB7", "路", TTextEncoding::Gbk},
        // Two-byte characters that are Latin letters inside words: Latin text in UTF-8.
        {"caf\xC3\xA9", "café", TTextEncoding::Utf8},
        {"M\xC3\xBCller=1\r\n", "Müller=1\r\n", TTextEncoding::Utf8},
        {"\xC5\x81\xC3\xB3" "d\xC5\xBA na\xC3\xAFve", "Łódź naïve", TTextEncoding::Utf8},
        // The same bytes standing alone, or next to no letter, are still a short GBK text.
        {"\xC3\xA9", "茅", TTextEncoding::Gbk},
        {"[\xC3\xBC]=1", "[眉]=1", TTextEncoding::Gbk},
        {"M\xC3\xBC\xCD\xB6", "M眉投", TTextEncoding::Gbk},  // one character of the run is no letter
        // With Chinese (three-byte characters) in it, valid UTF-8 stays UTF-8.
        {"\xC2\xB7中", "\xC2\xB7中", TTextEncoding::Utf8},
        {std::string("\xFF\xFE\x2D\x4E\x87\x65", 6), "中文", TTextEncoding::Utf16LE},
        {std::string("\xFE\xFF\x4E\x2D\x65\x87", 6), "中文", TTextEncoding::Utf16BE},
        // A byte order mark promises UTF-8: broken bytes after it are marked, not reread as GBK.
        {"\xEF\xBB\xBF" "a\xFF", "a" + kReplacement, TTextEncoding::Utf8Bom},
        // An odd trailing byte of UTF-16 is marked.
        {std::string("\xFF\xFE\x41\x00\x42", 5), "A" + kReplacement, TTextEncoding::Utf16LE},
    };
    for (const auto& c : cases) {
        TTextEncoding enc;
        EXPECT_EQ(DecodeText(c.bytes, enc), c.text) << testing::PrintToString(c.bytes);
        EXPECT_EQ(enc, c.enc) << testing::PrintToString(c.bytes);
    }
}

TEST(Encoding, CharacterCountsAndCopies) {
    const std::string s = "ab中文c";
    EXPECT_EQ(Utf8Length(""), 0u);
    EXPECT_EQ(Utf8Length(s), 5u);
    // An invalid byte counts as one character of its own.
    EXPECT_EQ(Utf8Length("a\xFF" "b\xE4\xB8"), 5u);

    struct Case {
        long long first, count;
        std::string expected;
    };
    const Case cases[] = {
        {1, 2, "ab"},   {3, 1, "中"},   {3, 2, "中文"}, {4, 10, "文c"},
        {0, 1, "a"},    {-5, 3, "ab中"}, {6, 1, ""},    {2, 0, ""},
        {2, -1, ""},    {99, 99, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8Copy(s, c.first, c.count), c.expected) << c.first << "," << c.count;

    EXPECT_EQ(Utf8CopyFrom(s, 4), "文c");
    EXPECT_EQ(Utf8Left(s, 3), "ab中");
    EXPECT_EQ(Utf8Right(s, 2), "文c");
    EXPECT_EQ(Utf8Right(s, 9), s);
    EXPECT_EQ(Utf8ByteOffset(s, 4), 5u);
    EXPECT_EQ(Utf8CharPosOfByte(s, 3), 3u);
    EXPECT_EQ(Utf8CharPosOfByte(s, 4), 3u);  // inside 中
    EXPECT_EQ(Utf8CharPosOfByte(s, 5), 4u);
    EXPECT_EQ(Utf8Chars(s), (std::vector<std::string>{"a", "b", "中", "文", "c"}));
    EXPECT_EQ(Utf8Chars("\xE4\xB8" "a"), (std::vector<std::string>{"\xE4", "\xB8", "a"}));
}

TEST(Encoding, PositionsAreCountedInCharacters) {
    struct Case {
        std::string sub, s;
        size_t start, expected;
    };
    const Case cases[] = {
        {"c", "ab中文c", 1, 5},
        {"文", "ab中文c", 1, 4},
        {"中文", "ab中文c", 4, 0},
        {"x", "ab中文c", 1, 0},
        {"", "abc", 1, 0},
        {"a", "", 1, 0},
        {"a", "a中a", 2, 3},
        {"a", "a中a", 0, 1},
        {"a", "a中a", 9, 0},
        // "\xB8\xAD" is the tail of 中: a match never starts inside a character.
        {"\xB8\xAD", "中", 1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8Pos(c.sub, c.s, c.start), c.expected) << c.sub << " in " << c.s;
}

TEST(Encoding, AsciiCaseAndTrim) {
    EXPECT_EQ(AsciiUpper("System中abc"), "SYSTEM中ABC");
    EXPECT_EQ(AsciiLower("SYSTEM中ABC"), "system中abc");
    EXPECT_TRUE(SameTextAscii("SyStem", "system"));
    EXPECT_FALSE(SameTextAscii("system", "system "));
    EXPECT_EQ(Trim(" \t中 a\r\n"), "中 a");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    EXPECT_EQ(Trim("   "), "");
}

TEST(Encoding, RandomBytesNeverBreakTheHelpers) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> len(0, 24), byte(0, 255);
    for (int round = 0; round < 3000; ++round) {
        std::string s(static_cast<size_t>(len(rng)), '\0');
        for (char& c : s) c = static_cast<char>(byte(rng));
        std::string u = GbkToUtf8(s);
        ASSERT_TRUE(IsValidUtf8(u));
        ASSERT_TRUE(IsValidUtf8(DecodeText(s)));
        ASSERT_TRUE(IsValidUtf8(SanitizeUtf8(s)));
        Utf8ToGbk(s);
        // The characters always put the text back together.
        std::string joined;
        for (const auto& ch : Utf8Chars(s)) joined += ch;
        ASSERT_EQ(joined, s);
        ASSERT_EQ(Utf8Chars(s).size(), Utf8Length(s));
        size_t n = Utf8Length(s);
        ASSERT_EQ(Utf8Copy(s, 1, static_cast<long long>(n)), s);
        for (size_t k = 1; k <= n; ++k) {
            std::string c = Utf8Copy(s, static_cast<long long>(k), 1);
            ASSERT_EQ(Utf8Pos(c, s, k), k);
        }
        ASSERT_EQ(Utf8Copy(s, static_cast<long long>(n) + 1, 1), "");
    }
}

}  // namespace
}  // namespace qzd
