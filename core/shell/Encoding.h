#pragma once
// Text encodings. Every string in memory is UTF-8; the program's text files are GBK on disk.
// The conversions never throw and never read past their input: invalid bytes become '?' (GBK
// side) or U+FFFD (UTF-8 side).
#include <string>
#include <string_view>
#include <vector>

namespace qzd {

// GBK (any file of the Chinese code page, including the GB18030 extensions) to UTF-8.
// Invalid or truncated byte sequences become U+FFFD.
std::string GbkToUtf8(std::string_view gbk);

// UTF-8 to GBK. Characters the code page lacks are written with their GB18030 codes (a superset of
// GBK that holds every Unicode character), so nothing is lost; only invalid UTF-8 bytes become '?'.
std::string Utf8ToGbk(std::string_view utf8);

// True when every byte sequence is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view s);

// Bytes of a text file to UTF-8: a UTF-8 byte order mark is stripped and the rest read as
// UTF-8; a UTF-16 byte order mark selects UTF-16; without a mark the bytes are taken as UTF-8
// when they are valid UTF-8, otherwise as GBK (read as GB18030). One exception: valid UTF-8 whose
// non-ASCII characters are all two-byte sequences (no Chinese among them) is read as GBK, since
// short GBK texts such as "投注" are valid UTF-8 by chance -- unless those characters are Latin
// letters inside words ("café", "Müller"), which is Latin text in UTF-8.
std::string DecodeText(std::string_view bytes);

// Which encoding DecodeText chose.
enum class TTextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Gbk };
std::string DecodeText(std::string_view bytes, TTextEncoding& detected);

// Replaces every invalid byte sequence by U+FFFD; valid text is returned unchanged.
std::string SanitizeUtf8(std::string_view s);

// ---- Characters of UTF-8 text ------------------------------------------------------------
// A "character" is one well-formed UTF-8 sequence; a byte that starts no well-formed sequence
// counts as one character of its own, so every byte belongs to exactly one character.

// Byte length of the character that starts at byte offset pos (0 when pos is at or past the end).
size_t Utf8CharLen(std::string_view s, size_t pos);

// A user's value as a message quotes it: at most its first maxChars characters (then "…"), and
// control characters (a NUL among them) written as \xNN so that they cannot cut or garble it.
std::string QuoteForMessage(std::string_view value, size_t maxChars = 80);

// Number of characters.
size_t Utf8Length(std::string_view s);

// count characters starting at the 1-based character position first (first < 1 reads as 1);
// shorter when the text ends first; empty when count <= 0.
std::string Utf8Copy(std::string_view s, long long first, long long count);

// Characters from the 1-based position first to the end.
std::string Utf8CopyFrom(std::string_view s, long long first);

// The first count characters; the last count characters.
std::string Utf8Left(std::string_view s, long long count);
std::string Utf8Right(std::string_view s, long long count);

// 1-based character position of the first occurrence of sub in s, searching from the 1-based
// character position start; 0 when not found or when sub is empty.
size_t Utf8Pos(std::string_view sub, std::string_view s, size_t start = 1);

// The characters of s, one string each.
std::vector<std::string> Utf8Chars(std::string_view s);

// Byte offset of the 1-based character position charPos (s.size() when past the end).
size_t Utf8ByteOffset(std::string_view s, size_t charPos);

// 1-based character position of the character holding byte offset byteOffset.
size_t Utf8CharPosOfByte(std::string_view s, size_t byteOffset);

// Letter case of ASCII letters only; every other byte is kept (so UTF-8 stays intact).
std::string AsciiUpper(std::string_view s);
std::string AsciiLower(std::string_view s);
bool SameTextAscii(std::string_view a, std::string_view b);

// Blanks and control characters (<= ' ') removed from both ends / one end.
std::string_view TrimView(std::string_view s);
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

}  // namespace qzd
