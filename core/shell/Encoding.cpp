#include "shell/Encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qzd {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kEuro = "\xE2\x82\xAC";          // U+20AC, byte 0x80 of the code page

bool IsAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Length of the well-formed UTF-8 sequence at p (n bytes available), 0 when none starts there.
size_t ValidSeqLen(const unsigned char* p, size_t n) {
    if (n == 0) return 0;
    unsigned char c = p[0];
    if (c < 0x80) return 1;
    if (c < 0xC2) return 0;
    if (c < 0xE0) return (n >= 2 && (p[1] & 0xC0) == 0x80) ? 2 : 0;
    if (c < 0xF0) {
        if (n < 3) return 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;  // no surrogates
        if (p[1] < lo || p[1] > hi || (p[2] & 0xC0) != 0x80) return 0;
        return 3;
    }
    if (c < 0xF5) {
        if (n < 4) return 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
        if (p[1] < lo || p[1] > hi || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80) return 0;
        return 4;
    }
    return 0;
}

// One conversion descriptor per thread and direction, reset before each use.
class TIconv {
public:
    TIconv(const char* to, const char* from) : FCd(iconv_open(to, from)) {}
    ~TIconv() {
        if (Ok()) iconv_close(FCd);
    }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;
    bool Ok() const { return FCd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return FCd; }

private:
    iconv_t FCd;
};

// Runs the conversion over in; at every byte sequence the converter refuses, onBad(pos, rest,
// out) appends a replacement to out and returns how many input bytes to skip (at least 1).
template <typename OnBad>
std::string Convert(const TIconv& cv, std::string_view in, size_t reserve, OnBad onBad) {
    std::string out;
    out.reserve(reserve);
    if (!cv.Ok()) {
        // No converter on this system: keep ASCII, mark everything else.
        size_t i = 0;
        while (i < in.size()) {
            if (static_cast<unsigned char>(in[i]) < 0x80) {
                out += in[i++];
            } else {
                i += onBad(reinterpret_cast<const unsigned char*>(in.data()) + i, in.size() - i, out);
            }
        }
        return out;
    }
    iconv(cv.Get(), nullptr, nullptr, nullptr, nullptr);
    char buf[4096];
    char* ip = const_cast<char*>(in.data());
    size_t il = in.size();
    while (il > 0) {
        char* op = buf;
        size_t ol = sizeof buf;
        size_t r = iconv(cv.Get(), &ip, &il, &op, &ol);
        int err = errno;
        out.append(buf, static_cast<size_t>(op - buf));
        if (r != static_cast<size_t>(-1)) continue;
        if (err == E2BIG && op != buf) continue;
        size_t skip = onBad(reinterpret_cast<const unsigned char*>(ip), il, out);
        if (skip == 0) skip = 1;
        if (skip > il) skip = il;
        ip += skip;
        il -= skip;
        iconv(cv.Get(), nullptr, nullptr, nullptr, nullptr);
    }
    char* op = buf;
    size_t ol = sizeof buf;
    iconv(cv.Get(), nullptr, nullptr, &op, &ol);
    out.append(buf, static_cast<size_t>(op - buf));
    return out;
}

// Encodes one character the code page lacks with the full Chinese national converter, which
// holds every Unicode character (two- or four-byte codes); it reads as GBK for every character
// GBK has, so a file stays readable by the code page wherever it can be.
bool Gb18030Fallback(const unsigned char* p, size_t len, std::string& out) {
    thread_local TIconv cv("GB18030", "UTF-8");
    if (!cv.Ok()) return false;
    iconv(cv.Get(), nullptr, nullptr, nullptr, nullptr);
    char buf[16];
    char* ip = reinterpret_cast<char*>(const_cast<unsigned char*>(p));
    size_t il = len;
    char* op = buf;
    size_t ol = sizeof buf;
    if (iconv(cv.Get(), &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0 || op == buf) return false;
    out.append(buf, static_cast<size_t>(op - buf));
    return true;
}

std::string Utf16ToUtf8(std::string_view bytes, bool littleEndian) {
    thread_local TIconv le("UTF-8", "UTF-16LE");
    thread_local TIconv be("UTF-8", "UTF-16BE");
    return Convert(littleEndian ? le : be, bytes, bytes.size() * 3 / 2 + 16,
                   [](const unsigned char*, size_t rest, std::string& out) -> size_t {
                       out += kReplacement;
                       return rest >= 2 ? 2 : rest;
                   });
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
    if (IsAscii(gbk)) return std::string(gbk);
    // GB18030 reads every two-byte code of the code page, the user-defined areas included.
    thread_local TIconv cv("UTF-8", "GB18030");
    return Convert(cv, gbk, gbk.size() * 3 / 2 + 16,
                   [](const unsigned char* p, size_t, std::string& out) -> size_t {
                       if (p[0] == 0x80)
                           out += kEuro;
                       else
                           out += kReplacement;
                       return 1;
                   });
}

std::string Utf8ToGbk(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    thread_local TIconv cv("GBK", "UTF-8");
    return Convert(cv, utf8, utf8.size() + 16, [](const unsigned char* p, size_t rest, std::string& out) -> size_t {
        size_t len = ValidSeqLen(p, rest);
        if (len == 0) {
            out += '?';
            return 1;
        }
        if (!Gb18030Fallback(p, len, out)) out += '?';
        return len;
    });
}

bool IsValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size(), i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        size_t len = ValidSeqLen(p + i, n - i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string SanitizeUtf8(std::string_view s) {
    if (IsValidUtf8(s)) return std::string(s);
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    std::string out;
    out.reserve(s.size() + 16);
    size_t n = s.size(), i = 0;
    while (i < n) {
        size_t len = ValidSeqLen(p + i, n - i);
        if (len == 0) {
            out += kReplacement;
            ++i;
        } else {
            out.append(s.data() + i, len);
            i += len;
        }
    }
    return out;
}

namespace {

// Short GBK texts are often valid UTF-8 by chance: "投注" is CD B6 D7 A2, which UTF-8 reads as
// two two-byte characters. Chinese in UTF-8 takes three bytes a character, and every two-byte
// UTF-8 sequence is also a well-formed GBK code, so a valid UTF-8 text whose non-ASCII
// characters are all two-byte ones is taken as GBK...
//
// ...unless it reads as Latin text: every run of two-byte characters is made of Latin letters
// (accented letters such as é, ü, ß, ł) and stands inside a word, next to an ASCII letter
// ("café", "Müller"). GBK text gives that only by rare chance: its Chinese characters would
// have to decode to Latin letters one and all, and sit right against ASCII letters.
bool IsLatinLetter(unsigned cp) {
    return (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7);
}

bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool ReadsAsLatinText(const unsigned char* p, size_t n) {
    for (size_t i = 0; i < n;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t runStart = i;
        for (; i < n && p[i] >= 0x80; i += 2) {
            unsigned cp = ((p[i] & 0x1Fu) << 6) | (p[i + 1] & 0x3Fu);
            if (!IsLatinLetter(cp)) return false;
        }
        bool before = runStart > 0 && IsAsciiLetter(p[runStart - 1]);
        bool after = i < n && IsAsciiLetter(p[i]);
        if (!before && !after) return false;
    }
    return true;
}

bool LooksLikeGbk(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size();
    bool any = false;
    for (size_t i = 0; i < n;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        if (ValidSeqLen(p + i, n - i) != 2) return false;
        any = true;
        i += 2;
    }
    return any && !ReadsAsLatinText(p, n);
}

}  // namespace

std::string DecodeText(std::string_view bytes, TTextEncoding& detected) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        detected = TTextEncoding::Utf8Bom;
        return SanitizeUtf8(bytes.substr(3));
    }
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
        detected = TTextEncoding::Utf16LE;
        return Utf16ToUtf8(bytes.substr(2), true);
    }
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") {
        detected = TTextEncoding::Utf16BE;
        return Utf16ToUtf8(bytes.substr(2), false);
    }
    if (IsValidUtf8(bytes) && !LooksLikeGbk(bytes)) {
        detected = TTextEncoding::Utf8;
        return std::string(bytes);
    }
    detected = TTextEncoding::Gbk;
    return GbkToUtf8(bytes);
}

std::string DecodeText(std::string_view bytes) {
    TTextEncoding e;
    return DecodeText(bytes, e);
}

size_t Utf8CharLen(std::string_view s, size_t pos) {
    if (pos >= s.size()) return 0;
    size_t len = ValidSeqLen(reinterpret_cast<const unsigned char*>(s.data()) + pos, s.size() - pos);
    return len == 0 ? 1 : len;
}

size_t Utf8Length(std::string_view s) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); i += Utf8CharLen(s, i)) ++count;
    return count;
}

size_t Utf8ByteOffset(std::string_view s, size_t charPos) {
    if (charPos <= 1) return 0;
    size_t i = 0, k = 1;
    while (i < s.size() && k < charPos) {
        i += Utf8CharLen(s, i);
        ++k;
    }
    return i < s.size() ? i : s.size();
}

size_t Utf8CharPosOfByte(std::string_view s, size_t byteOffset) {
    size_t i = 0, k = 1;
    while (i < s.size()) {
        size_t len = Utf8CharLen(s, i);
        if (byteOffset < i + len) return k;
        i += len;
        ++k;
    }
    return k;
}

std::string Utf8Copy(std::string_view s, long long first, long long count) {
    if (count <= 0) return {};
    if (first < 1) first = 1;
    size_t from = Utf8ByteOffset(s, static_cast<size_t>(first));
    size_t to = from;
    for (long long k = 0; k < count && to < s.size(); ++k) to += Utf8CharLen(s, to);
    return std::string(s.substr(from, to - from));
}

std::string Utf8CopyFrom(std::string_view s, long long first) {
    if (first < 1) first = 1;
    return std::string(s.substr(Utf8ByteOffset(s, static_cast<size_t>(first))));
}

std::string Utf8Left(std::string_view s, long long count) { return Utf8Copy(s, 1, count); }

std::string Utf8Right(std::string_view s, long long count) {
    if (count <= 0) return {};
    long long len = static_cast<long long>(Utf8Length(s));
    if (count >= len) return std::string(s);
    return Utf8CopyFrom(s, len - count + 1);
}

size_t Utf8Pos(std::string_view sub, std::string_view s, size_t start) {
    if (sub.empty()) return 0;
    if (start < 1) start = 1;
    size_t i = Utf8ByteOffset(s, start);
    size_t k = start;
    // Walk character by character so a match never starts inside a character.
    while (i < s.size()) {
        if (s.size() - i < sub.size()) return 0;
        if (s.compare(i, sub.size(), sub) == 0) return k;
        i += Utf8CharLen(s, i);
        ++k;
    }
    return 0;
}

std::vector<std::string> Utf8Chars(std::string_view s) {
    std::vector<std::string> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t len = Utf8CharLen(s, i);
        out.emplace_back(s.substr(i, len));
        i += len;
    }
    return out;
}

std::string AsciiUpper(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string AsciiLower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

std::string_view TrimView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

std::string TrimLeft(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
    size_t e = s.size();
    while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(0, e));
}

std::string QuoteForMessage(std::string_view value, size_t maxChars) {
    std::string out;
    size_t chars = 0, i = 0;
    while (i < value.size()) {
        if (chars == maxChars) return out + "…";
        const size_t n = Utf8CharLen(value, i);
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (n == 1 && (c < 0x20 || c == 0x7F)) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02X", c);
            out += esc;
        } else {
            out.append(value.substr(i, n));
        }
        i += n;
        ++chars;
    }
    return out;
}

}  // namespace qzd
