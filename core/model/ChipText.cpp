#include "model/ChipText.h"

#include <cstdio>
#include <cstring>

#include "shell/Encoding.h"

namespace qzd::ChipText {

namespace {

inline bool IsCode(char c) { return c >= '0' && c <= '3'; }
inline uint8_t CharMask(char c) { return static_cast<uint8_t>(1u << (c - '0')); }

// A mask's text padded to a fixed block, for branch-free writing of whole records.
struct TextPiece {
    char text[6];
    uint8_t len;
};

constexpr std::array<TextPiece, 16> MakePieces(bool bracket) {
    std::array<TextPiece, 16> t{};
    for (int m = 0; m < 16; ++m) {
        const char* src = bracket ? LotTables::Mask2BracketGroup[m] : LotTables::Mask2CommaField[m];
        uint8_t n = 0;
        while (src[n]) {
            t[m].text[n] = src[n];
            ++n;
        }
        if (!bracket) t[m].text[n++] = ',';  // field separator, cut from the last field
        t[m].len = n;
    }
    return t;
}
constexpr std::array<TextPiece, 16> kBracketPieces = MakePieces(true);
constexpr std::array<TextPiece, 16> kCommaPieces = MakePieces(false);

// Bracket groups of a text: false when a character is not a bet character, a group is left open
// or nested, or the text holds other than eight groups.
bool CheckBracketShape(std::string_view s) {
    int groups = 0;
    bool inGroup = false;
    for (char c : s) {
        if (c == '(') {
            if (inGroup) return false;
            inGroup = true;
        } else if (c == ')') {
            if (!inGroup) return false;
            inGroup = false;
            ++groups;
        } else if (IsCode(c) || c == '#' || c == '*') {
            if (!inGroup) ++groups;
        } else {
            return false;
        }
    }
    return !inGroup && groups == kPosCount;
}

// Comma fields: eight of them, each a run of code characters, '#' or '*'.
bool CheckCommaShape(std::string_view s) {
    int fields = 1;
    for (char c : s) {
        if (c == ',')
            ++fields;
        else if (!(IsCode(c) || c == '#' || c == '*'))
            return false;
    }
    return fields == kPosCount;
}

}  // namespace

TBinChipF Read(std::string_view text) {
    return text.find(',') != std::string_view::npos ? ReadComma(text) : ReadBracket(text, kFullMask);
}

TBinChipF ReadBracket(std::string_view text, uint8_t star) {
    TBinChipF rec{};
    int pos = 0;
    bool inGroup = false;
    uint8_t acc = 0;
    for (char c : text) {
        if (c == '(') {
            inGroup = true;
            acc = 0;
            continue;
        }
        if (c == ')') {
            // A ')' without an open group stands for an empty group, as in the comma form.
            rec[pos++] = acc;
            acc = 0;
            inGroup = false;
        } else {
            uint8_t m;
            if (c == '#')
                m = 0;
            else if (c == '*')
                m = star;
            else if (IsCode(c))
                m = CharMask(c);
            else
                continue;
            if (inGroup) {
                acc |= m;
                continue;
            }
            rec[pos++] = m;
        }
        if (pos == kPosCount) break;
    }
    return rec;
}

TBinChipF ReadComma(std::string_view text) {
    TBinChipF rec{};
    int pos = 0;
    uint8_t acc = 0;
    // The text is read as if a ',' followed it, so its last field is stored too.
    for (size_t i = 0; i <= text.size(); ++i) {
        char c = i < text.size() ? text[i] : ',';
        if (c == ',') {
            rec[pos++] = acc;
            acc = 0;
            if (pos == kPosCount) break;
        } else if (c == '#') {
            acc = 0;
        } else if (c == '*') {
            acc = kFullMask;
        } else if (IsCode(c)) {
            acc |= CharMask(c);
        }
    }
    return rec;
}

bool ReadChecked(std::string_view text, TBinChipF& rec) {
    std::string_view s = TrimView(text);
    const bool comma = s.find(',') != std::string_view::npos;
    if (comma ? !CheckCommaShape(s) : !CheckBracketShape(s)) return false;
    rec = comma ? ReadComma(s) : ReadBracket(s, kFullMask);
    return RecordLineCount(rec) > 0;
}

size_t WriteBracket(const TBinChipF& rec, char* out) {
    // Every group is copied as a fixed 6-byte block and the cursor advanced by its real length:
    // the cursor never passes 6 * position, so the last block ends within kMaxBracketTextLen.
    char* p = out;
    for (int i = 0; i < kPosCount; ++i) {
        const TextPiece& g = kBracketPieces[rec[i] & 15];
        std::memcpy(p, g.text, 6);
        p += g.len;
    }
    return static_cast<size_t>(p - out);
}

std::string Bracket(const TBinChipF& rec) {
    char buf[kMaxBracketTextLen];
    return std::string(buf, WriteBracket(rec, buf));
}

void AppendBracket(const TBinChipF& rec, std::string& out) {
    char buf[kMaxBracketTextLen];
    out.append(buf, WriteBracket(rec, buf));
}

size_t WriteComma(const TBinChipF& rec, char* out) {
    // Fields with their ',' as fixed 5-byte blocks; the last field without it, as 4 bytes.
    char* p = out;
    for (int i = 0; i < kPosCount - 1; ++i) {
        const TextPiece& f = kCommaPieces[rec[i] & 15];
        std::memcpy(p, f.text, 5);
        p += f.len;
    }
    const TextPiece& f = kCommaPieces[rec[kPosCount - 1] & 15];
    std::memcpy(p, f.text, 4);
    p += f.len - 1;
    return static_cast<size_t>(p - out);
}

std::string Comma(const TBinChipF& rec) {
    char buf[kMaxCommaTextLen];
    return std::string(buf, WriteComma(rec, buf));
}

std::string CommaToBracket(std::string_view text) {
    if (text.find(',') == std::string_view::npos) return std::string(text);
    std::string r;
    r.reserve(text.size() + 2 * kPosCount);
    size_t start = 0;
    for (;;) {
        size_t p = text.find(',', start);
        std::string_view f = TrimView(text.substr(start, p == std::string_view::npos ? text.npos : p - start));
        if (f.empty()) {
            r += '#';
        } else if (Utf8Length(f) > 1) {
            r += '(';
            r += f;
            r += ')';
        } else {
            r += f;
        }
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return r;
}

TBinChipD ValueLine(const TBinChipF& rec) {
    TBinChipD line{};
    for (int i = 0; i < kPosCount; ++i) line[i] = LotTables::Mask2Value[rec[i] & 15];
    return line;
}

}  // namespace qzd::ChipText

namespace qzd {

}  // namespace qzd
