/*
 * Converts and combines selection texts and their binary forms over kPosCount positions of codes
 * 0..3. Bracket texts group a position's several codes in parentheses, and comma texts hold one
 * field per position. ChangeFormat turns a separated text into bracket form, ChangeFormatKH2DH
 * turns bracket form into comma form, and StrChip2StrArr splits either form into fields.
 * TAChipFunc then works on TBinChipD, one code per position, and TBinChipF, a code mask per
 * position, providing counts, validation, set operations and per-pair outcome conversions.
 */
#include "chip/AChipFunc.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qzd {

namespace {

// Bytes of the UTF-8 character that starts with lead byte c (a stray byte counts as one).
inline size_t Utf8CharLen(unsigned char c) {
    // ASCII bytes and stray continuation bytes (0x80..0xBF) count as 1; a lead byte of 0xE0..0xEF
    // gives 3. Bytes of 0xF8 and above also count as 1.
    if (c < 0xC0) return 1;
    if (c < 0xE0) return 2;
    if (c < 0xF0) return 3;
    if (c < 0xF8) return 4;
    return 1;
}

// Character count of a UTF-8 text (a truncated trailing sequence counts as one character).
inline size_t Utf8Count(std::string_view s) {
    size_t n = 0;
    // The index jumps by whole characters; a truncated final sequence carries it past the end,
    // which stops the loop after counting that one.
    for (size_t i = 0; i < s.size(); ++n) i += Utf8CharLen(static_cast<unsigned char>(s[i]));
    return n;
}

// Length in bytes of the first `chars` characters of s (clamped to the text).
inline size_t Utf8Prefix(std::string_view s, size_t chars) {
    size_t i = 0;
    while (chars > 0 && i < s.size()) {
        i += Utf8CharLen(static_cast<unsigned char>(s[i]));
        --chars;
    }
    // The clamp covers a truncated last sequence that pushed i beyond the text.
    return i < s.size() ? i : s.size();
}

// Blank and control characters are trimmed from both ends.
inline std::string_view TrimBlanks(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

// Only 0..3 are codes; other digits are not.
inline bool IsCode(char c) { return c >= '0' && c <= '3'; }

// Splits a comma text into its fields ("" has none).
inline void SplitComma(std::string_view s, std::vector<std::string>& out) {
    // "a,,b" gives "a", "", "b", and a trailing comma adds an empty last field: "a," gives "a",
    // "".
    out.clear();
    if (s.empty()) return;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(',', start);
        if (p == std::string_view::npos) {
            out.emplace_back(s.substr(start));
            return;
        }
        out.emplace_back(s.substr(start, p - start));
        start = p + 1;
    }
}

}  // namespace

// ============================================================================================
// TAChipFuncBase
// ============================================================================================

std::string TAChipFuncBase::ChangeFormatKH2DH(std::string_view text) {
    // A text that already holds a comma is taken as comma form and returned unchanged.
    if (text.find(',') != std::string_view::npos) return std::string(text);
    // The ',' after a group is held back until something follows it, so the final one is never
    // written (single-line results then stay within the short-string buffer).
    std::string r;
    bool inGroup = false, pending = false;
    // Trace of "1(02)3": '1' is written and marks pending; inside the group '0' gets a ',' first
    // and '2' does not. ')' marks pending, and '3' gets its ','. The result is "1,02,3".
    // Characters other than digits, '#', '*' and parentheses are dropped.
    for (char c : text) {
        if (c == '(') {
            inGroup = true;
        } else if (c == ')') {
            if (pending) r += ',';
            pending = true;
            inGroup = false;
        } else if (c == '#' || c == '*' || (c >= '0' && c <= '9')) {
            if (pending) r += ',';
            r += c;
            pending = !inGroup;
        }
    }
    // A lone ',' is the whole result only when nothing else was written.
    if (pending && r.empty()) r = ",";
    return r;
}

std::string TAChipFuncBase::ChangeFormat(std::string_view text) {
    // A blank-only text gives an empty result rather than a single '#'.
    if (TrimBlanks(text).empty()) return std::string();
    std::string r;
    // The reserve leaves room for a bracket pair at each position.
    r.reserve(text.size() + 2 * kPosCount);
    size_t start = 0;
    // The text is read as if a ',' followed it, so its last segment is closed too.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size()) {
            char c = text[i];
            // ' ', ',', '-' and '_' all separate segments; every other byte belongs to the current
            // segment.
            if (c != ' ' && c != ',' && c != '-' && c != '_') continue;
        }
        std::string_view seg = text.substr(start, i - start);
        start = i + 1;
        size_t n = Utf8Count(seg);
        // "1,,2" gives "1#2" because the empty segment becomes '#'. "3 01 2" gives "3(01)2":
        // segments of 2 to 4 characters are bracketed, while 1 character or 5 and more stay bare.
        if (n == 0) {
            r += '#';
        } else if (n >= 2 && n <= 4) {
            r += '(';
            r += seg;
            r += ')';
        } else {
            r += seg;
        }
    }
    return r;
}

void TAChipFuncBase::StrChip2StrArr(std::string_view text, std::vector<std::string>& list) {
    // Comma text is split directly; bracket text is first converted, so both forms yield one field
    // per position.
    if (text.find(',') != std::string_view::npos)
        SplitComma(text, list);
    else
        SplitComma(ChangeFormatKH2DH(text), list);
}

TStrArrayChip TAChipFuncBase::StrChip2StrArr(std::string_view text) {
    TStrArrayChip r;
    StrChip2StrArr(text, r);
    return r;
}

std::string TAChipFuncBase::GetFirstChip(std::string_view text) {
    TStrArrayChip fields = StrChip2StrArr(text);
    std::string r;
    // Each field is cut to its first character and an empty field becomes '#': "1,02,3" gives
    // "1,0,3".
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) r += ',';
        const std::string& f = fields[i];
        if (f.empty())
            r += '#';
        else
            r.append(f, 0, Utf8Prefix(f, 1));
    }
    return r;
}

std::string TAChipFuncBase::GetSecondOtherChip(std::string_view text) {
    TStrArrayChip fields = StrChip2StrArr(text);
    std::string r;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) r += ',';
        const std::string& f = fields[i];
        size_t first = Utf8Prefix(f, 1);
        // A field with nothing after its first character becomes '#': "1,02,3" gives "#,2,#".
        if (first >= f.size())
            r += '#';
        else
            r.append(f, first, std::string::npos);
    }
    return r;
}

std::string TAChipFuncBase::LeftChip(std::string_view text, int n) {
    if (n <= 0) return std::string();
    size_t i = 0;
    int groups = 0;
    // A bracketed group counts as one and any other character as one, so "1(02)3" with n = 2 gives
    // "1(02)". An unclosed '(' takes the rest of the text.
    while (i < text.size() && groups < n) {
        if (text[i] == '(') {
            size_t close = text.find(')', i + 1);
            i = close == std::string_view::npos ? text.size() : close + 1;
        } else {
            i += Utf8CharLen(static_cast<unsigned char>(text[i]));
        }
        ++groups;
    }
    // A truncated final UTF-8 sequence can step past the end; the clamp keeps substr inside the
    // text.
    if (i > text.size()) i = text.size();
    return std::string(text.substr(0, i));
}

std::string TAChipFuncBase::BaseSpec2Result(std::string_view mainPart, std::string_view specPart) {
    std::string r(TrimBlanks(mainPart));
    std::string_view s = TrimBlanks(specPart);
    // The " + " joiner appears only when the spec part is not blank.
    if (!s.empty()) {
        r += " + ";
        r += s;
    }
    return r;
}

void TAChipFuncBase::Result2BaseSpec(std::string_view text, std::string& mainPart, std::string& specPart) {
    // Only the first '+' splits, so "12 + 34" gives "12" and "34". The spec part is limited to its
    // first 500 characters before trimming.
    size_t p = text.find('+');
    if (p == std::string_view::npos) {
        mainPart.assign(TrimBlanks(text));
        specPart.clear();
        return;
    }
    mainPart.assign(TrimBlanks(text.substr(0, p)));
    std::string_view rest = text.substr(p + 1);
    specPart.assign(TrimBlanks(rest.substr(0, Utf8Prefix(rest, 500))));
}

int TAChipFuncBase::Bits1InBin(uint32_t value) { return std::popcount(value); }

std::array<bool, 9> TAChipFuncBase::Bin2ArrBool(int value) {
    std::array<bool, 9> r{};
    // Bit 8 lands in r[0] and bit 0 in r[8]: value 5 sets r[6] and r[8]. Bits above 8 are ignored.
    for (int i = 0; i < 9; ++i) r[i] = ((value >> (8 - i)) & 1) != 0;
    return r;
}

// ============================================================================================
// TAChipFunc
// ============================================================================================

std::string TAChipFunc::CodeBin2Str(uint8_t mask) { return LotTables::Mask2CommaField[mask & 15]; }

TBinChipD TAChipFunc::ChipStr2BinD(std::string_view text) {
    TBinChipD line{};
    size_t i = 0;
    // One character is read per position, and a non-code character, '#' included, reads as 0, just
    // like code 0. "1#23" gives 1,0,2,3 followed by four 0s. A multi-byte character is skipped
    // whole, and a short text leaves the remaining positions 0.
    for (int pos = 0; pos < kPosCount && i < text.size(); ++pos) {
        char c = text[i];
        line[pos] = IsCode(c) ? static_cast<uint8_t>(c - '0') : 0;
        i += Utf8CharLen(static_cast<unsigned char>(c));
    }
    return line;
}

void TAChipFunc::ChipBin2StrD(const TBinChipD& line, char* out) {
    // Values above 3 are written as '#'. out gets exactly kPosCount bytes with no terminator.
    for (int i = 0; i < kPosCount; ++i) out[i] = line[i] <= 3 ? static_cast<char>('0' + line[i]) : '#';
}

std::string TAChipFunc::ChipBin2StrD(const TBinChipD& line) {
    char buf[kPosCount];
    ChipBin2StrD(line, buf);
    return std::string(buf, kPosCount);
}

TBinChipF TAChipFunc::ChipBin2FS(const TBinChipD& line) {
    TBinChipF rec{};
    // Values above 3 give an empty mask at that position.
    for (int i = 0; i < kPosCount; ++i) rec[i] = line[i] <= 3 ? LotTables::Value2Mask[line[i]] : 0;
    return rec;
}

int TAChipFunc::GetChipCount(const TBinChipF& rec) {
    int n = 1;
    // The count is the product of each position's code count, so any position with an empty mask
    // makes it 0.
    for (int i = 0; i < kPosCount; ++i) n *= LotTables::Mask2BitCount[rec[i] & 15];
    return n;
}

int TAChipFunc::GetChipCount(std::string_view text) { return GetChipCount(ChipStr2Bin(text)); }

std::string TAChipFunc::GetChipInfo(const TBinChipF& rec) {
    int sum = 0;
    // Two positions with two codes and six with one give 10 codes chosen and 4 lines.
    for (int i = 0; i < kPosCount; ++i) sum += LotTables::Mask2BitCount[rec[i] & 15];
    std::string r = "选号个数 ";
    r += std::to_string(sum);
    r += "，共 ";
    r += std::to_string(GetChipCount(rec));
    r += " 注";
    return r;
}

std::string TAChipFunc::GetChipInfo(std::string_view text) { return GetChipInfo(ChipStr2Bin(text)); }

std::string TAChipFunc::ValidateChip(std::string_view text) {
    // The message quotes the text as far as a message may (a NUL or other control character in
    // it is shown escaped, so it is refused like any other foreign character).
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Only '#', '(', ')', '*' and codes 0..3 pass. The first other character is quoted whole,
        // its UTF-8 length clamped to the text.
        if (c == '#' || c == '(' || c == ')' || c == '*' || IsCode(c)) continue;
        size_t n = Utf8CharLen(static_cast<unsigned char>(c));
        if (i + n > text.size()) n = text.size() - i;
        return QuoteForMessage(text) + " 包含非法字符：" + QuoteForMessage(text.substr(i, n));
    }
    // Only the check's characters are left, so the text holds no ',' and bytes are characters.
    const std::string comma = ChangeFormatKH2DH(text);
    // There is one field more than there are commas; an empty comma text has no fields.
    size_t fieldCount = comma.empty() ? 0 : 1 + static_cast<size_t>(std::count(comma.begin(), comma.end(), ','));
    if (fieldCount != static_cast<size_t>(kPosCount))
        return QuoteForMessage(text) + " 包含 " + std::to_string(fieldCount) + " 场比赛结果！";
    std::string_view rest(comma);
    for (size_t i = 0; i < fieldCount; ++i) {
        size_t p = rest.find(',');
        std::string_view f = rest.substr(0, p);
        rest = p == std::string_view::npos ? std::string_view() : rest.substr(p + 1);
        // Each field must hold 1 to 4 characters, so an empty group such as "()" is refused at its
        // position.
        if (!f.empty() && f.size() <= 4) continue;
        return QuoteForMessage(text) + " 中第 " + std::to_string(i + 1) + " 场结果(" + QuoteForMessage(f) + ")错误！";
    }
    // An empty return means the text is valid.
    return std::string();
}

TBinChipF TAChipFunc::GetFullChip() {
    TBinChipF r;
    r.fill(kFullMask);
    return r;
}

TBinChipF TAChipFunc::GetAllSameChip(std::string_view text) {
    TBinChipF r;
    r.fill(CodeStr2Bin(text));
    return r;
}

TBinChipF TAChipFunc::BinChipAdd(const TBinChipF& a, const TBinChipF& b) {
    TBinChipF r;
    // Position by position: union (|), then difference (a without b), then intersection, then the
    // codes in exactly one of the two (^).
    for (int i = 0; i < kPosCount; ++i) r[i] = a[i] | b[i];
    return r;
}

TBinChipF TAChipFunc::BinChipSub(const TBinChipF& a, const TBinChipF& b) {
    TBinChipF r;
    for (int i = 0; i < kPosCount; ++i) r[i] = static_cast<uint8_t>(a[i] & ~b[i]);
    return r;
}

TBinChipF TAChipFunc::GetIntersectChip(const TBinChipF& a, const TBinChipF& b) {
    TBinChipF r;
    for (int i = 0; i < kPosCount; ++i) r[i] = a[i] & b[i];
    return r;
}

TBinChipF TAChipFunc::GetFillChip(const TBinChipF& a, const TBinChipF& b) {
    TBinChipF r;
    for (int i = 0; i < kPosCount; ++i) r[i] = a[i] ^ b[i];
    return r;
}

std::string TAChipFunc::GetChipBigEigen(const TBinChipD& line) {
    std::string r(kPosCount, '0');
    // Positions with code 2 or 3 are marked '1'; the odd variant below marks codes 1 and 3.
    for (int i = 0; i < kPosCount; ++i)
        if (line[i] == 2 || line[i] == 3) r[i] = '1';
    return r;
}

std::string TAChipFunc::GetChipOddEigen(const TBinChipD& line) {
    std::string r(kPosCount, '0');
    for (int i = 0; i < kPosCount; ++i)
        if (line[i] == 1 || line[i] == 3) r[i] = '1';
    return r;
}

namespace {
// first/second: the two code classes as masks; a mask holding the second class gets it whole,
// else a mask holding the first class gets that one.
TBinChipF WidenClasses(const TBinChipF& rec, uint8_t first, uint8_t second) {
    TBinChipF r;
    for (int i = 0; i < kPosCount; ++i) {
        uint8_t m = rec[i];
        // For odd/even the second class is 1|4. Mask 3 holds bit 1, so it widens to 7; mask 2
        // holds only the first class 2|8, so it widens to 10. A mask holding both classes takes
        // the second.
        if (m & second)
            r[i] = m | second;
        else if (m & first)
            r[i] = m | first;
        else
            r[i] = m;
    }
    return r;
}
}  // namespace

TBinChipF TAChipFunc::ConvertAllOddEven(const TBinChipF& rec) { return WidenClasses(rec, 2 | 8, 1 | 4); }

TBinChipF TAChipFunc::ConvertAllBigSmall(const TBinChipF& rec) { return WidenClasses(rec, 4 | 8, 1 | 2); }

TBinChip310 TAChipFunc::ChipBin2Chip310F(const TBinChipD& line, bool open33) {
    TBinChip310 r{};
    for (int k = 0; k < 4; ++k) {
        // Positions are paired (0,1), (2,3) and so on, four pairs. Higher first gives 8, lower
        // gives 1, and equal gives 2. With open33, two 3s give 1|2|8 = 11.
        uint8_t h = line[2 * k], a = line[2 * k + 1];
        if (h > a)
            r[k] = 8;
        else if (h < a)
            r[k] = 1;
        else if (open33 && h == 3)
            r[k] = 1 | 2 | 8;
        else
            r[k] = 2;
    }
    return r;
}

int TAChipFunc::GetChip33Count(const TBinChipD& line) {
    int n = 0;
    for (int k = 0; k < 4; ++k)
        if (line[2 * k] == 3 && line[2 * k + 1] == 3) ++n;
    return n;
}

int TAChipFunc::GetChip33Count(const TBinChipD& line, const std::array<uint8_t, kPosCount>& select) {
    int n = 0;
    // select is indexed by pair number 0..3, not by position.
    for (int k = 0; k < 4; ++k)
        if (select[k] && line[2 * k] == 3 && line[2 * k + 1] == 3) ++n;
    return n;
}

uint8_t TAChipFunc::GetChipCode(const TBinChipF& rec) {
    uint8_t m = 0;
    // The OR of every position's mask gives the codes used anywhere in the record.
    for (int i = 0; i < kPosCount; ++i) m |= rec[i];
    return m;
}

uint8_t TAChipFunc::CodeStr2Bin(std::string_view text) { return ChipCStr2Bin(text)[0]; }

uint16_t TAChipFunc::CodeStr2Set(std::string_view text) {
    uint16_t s = 0;
    // Each digit 0..9 sets its own bit, so "013" gives 11 (binary 1011). Other characters are
    // ignored and repeats change nothing.
    for (char c : text)
        if (c >= '0' && c <= '9') s |= static_cast<uint16_t>(1u << (c - '0'));
    return s;
}

}  // namespace qzd
