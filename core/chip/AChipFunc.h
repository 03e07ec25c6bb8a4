#pragma once
// The bet-text function set: every read, write, count and check of a compound-bet text.
//
// Forms handled here (see model/LotteryDef.h for the binary ones):
//   bracket form  1(01)2(013)#*03        one group per position, several codes in ( )
//   comma form    1,01,2,013,#,0123,0,3  eight fields separated by ','
//   single line   12030123               exactly eight code characters ("D" form)
// Inside a position the typed order of the codes is the order of preference (first choice,
// then the other choices); the binary record forgets it, the texts keep it.
//
// Stateless: every operation is a class-level function, called as TAChipFunc::Name(...).
// TAChipFuncBase holds the operations that do not depend on the game (format changes, splitting,
// the special-number join/split); TAChipFunc adds those of this game. No function throws on bad
// text: readers skip what they do not understand and ValidateChip reports the first problem.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/ChipText.h"
#include "model/LotteryDef.h"

namespace qzd {

// Outcome form of a line: one outcome mask per match (bit 0 = code 0 away win, bit 1 = code 1
// draw, bit 3 = code 3 home win).
using TBinChip310 = std::array<uint8_t, 4>;

class TAChipFuncBase {
public:
    // --- format changes -------------------------------------------------------------------
    // Bracket -> comma text, typed order kept: "0(102)2" -> "0,102,2". A text that already
    // holds ',' comes back unchanged. '#', '*' and digits are copied, everything else dropped.
    static std::string ChangeFormatKH2DH(std::string_view text);
    // Comma -> bracket text: "1,,23" -> "1#(23)". A text without ',' comes back unchanged.
    static std::string ChangeFormatDH2KH(std::string_view text) { return ChipText::CommaToBracket(text); }
    // The free-typed form of the input dialog: segments separated by blank, ',', '-' or '_';
    // "310 32 0" -> "(310)(32)0". A blank text gives "".
    static std::string ChangeFormat(std::string_view text);

    // Per-position strings in typed order (the comma fields of ChangeFormatKH2DH of the text).
    // An empty text has no fields.
    static TStrArrayChip StrChip2StrArr(std::string_view text);
    static void StrChip2StrArr(std::string_view text, std::vector<std::string>& list);  // replaces list

    // First choice of every position ("#" when a position is empty), as comma text.
    static std::string GetFirstChip(std::string_view text);
    // The other choices of every position ("#" when none), as comma text.
    static std::string GetSecondOtherChip(std::string_view text);
    // The beginning of a bracket text covering its first n groups (a bracketed group is one).
    static std::string LeftChip(std::string_view text, int n);
    static std::string AdjustChipBySelect(std::string_view text) { return std::string(text); }

    // Main and special numbers (games with special numbers): "main + special" and back.
    static std::string BaseSpec2Result(std::string_view mainPart, std::string_view specPart);
    static void Result2BaseSpec(std::string_view text, std::string& mainPart, std::string& specPart);

    // --- small helpers ----------------------------------------------------------------------
    static int Bits1InBin(uint32_t value);
    // The low nine bits of value as nine booleans, most significant first.
    static std::array<bool, 9> Bin2ArrBool(int value);
};

class TAChipFunc : public TAChipFuncBase {
public:
    // --- text -> record ---------------------------------------------------------------------
    // Comma text when the text holds ',', bracket text otherwise.
    // The record forms live with the result stream (model/ChipText.h); these forward there.
    static TBinChipF ChipStr2Bin(std::string_view text) { return ChipText::Read(text); }
    static TBinChipF ChipBStr2Bin(std::string_view text) { return ChipText::ReadBracket(text, kFullMask); }
    static TBinChipF ChipCStr2Bin(std::string_view text) { return ChipText::ReadComma(text); }
    // As ChipBStr2Bin, but '*' stands for the outcomes 3, 1 and 0 (mask 11): outcome texts.
    static TBinChipF Chip310Str2Bin(std::string_view text) { return ChipText::ReadBracket(text, 1 | 2 | 8); }

    // --- record -> text ---------------------------------------------------------------------
    // Bracket text, codes ascending. The buffer forms write at most kMaxBracketTextLen /
    // kMaxCommaTextLen bytes (no terminating zero) and return the length written.
    static std::string ChipBin2Str(const TBinChipF& rec) { return ChipText::Bracket(rec); }
    static size_t ChipBin2Str(const TBinChipF& rec, char* out) { return ChipText::WriteBracket(rec, out); }
    static void AppendChipBin2Str(const TBinChipF& rec, std::string& out) { ChipText::AppendBracket(rec, out); }
    static std::string ChipBin2BStr(const TBinChipF& rec) { return ChipBin2Str(rec); }
    static std::string ChipBin2CStr(const TBinChipF& rec) { return ChipText::Comma(rec); }
    static size_t ChipBin2CStr(const TBinChipF& rec, char* out) { return ChipText::WriteComma(rec, out); }
    // The codes of a mask, ascending ("#" for none).
    static std::string CodeBin2Str(uint8_t mask);

    // --- single lines -----------------------------------------------------------------------
    // Eight characters -> value line: a character other than '0'..'3' (or a missing one) is 0.
    static TBinChipD ChipStr2BinD(std::string_view text);
    // Value line -> eight characters; a value above 3 prints as '#'.
    static std::string ChipBin2StrD(const TBinChipD& line);
    static void ChipBin2StrD(const TBinChipD& line, char* out);  // writes 8 bytes
    // Record -> value line through the mask -> value table; value line -> record (a value above
    // 3 gives an empty position).
    static TBinChipD ChipBin2DS(const TBinChipF& rec) { return ChipText::ValueLine(rec); }
    static TBinChipF ChipBin2FS(const TBinChipD& line);
    static uint8_t CodeBin2ValD(uint8_t mask) { return LotTables::Mask2Value[mask & 15]; }

    // --- counting and checking --------------------------------------------------------------
    // Product of the bit counts of the eight positions (0 when one is empty).
    static int GetChipCount(const TBinChipF& rec);
    static int GetChipCount(std::string_view text);
    // "选号个数 <sum of bit counts>，共 <line count> 注".
    static std::string GetChipInfo(const TBinChipF& rec);
    static std::string GetChipInfo(std::string_view text);
    // Checks a bracket text; "" when valid, else the message for the first problem.
    static std::string ValidateChip(std::string_view text);

    // --- record arithmetic (position by position) -------------------------------------------
    static TBinChipF InitBinChip() { return TBinChipF{}; }
    static TBinChipF GetFullChip();
    static TBinChipF GetAllSameChip(std::string_view text);
    static TBinChipF BinChipAdd(const TBinChipF& a, const TBinChipF& b);
    static TBinChipF BinChipSub(const TBinChipF& a, const TBinChipF& b);
    static TBinChipF GetIntersectChip(const TBinChipF& a, const TBinChipF& b);
    static TBinChipF GetFillChip(const TBinChipF& a, const TBinChipF& b);

    // --- line helpers -----------------------------------------------------------------------
    // '1' where the code is 2 or 3 (big) / odd (1 or 3), else '0'.
    static std::string GetChipBigEigen(const TBinChipD& line);
    static std::string GetChipOddEigen(const TBinChipD& line);
    // Widen every position to all codes of the parity (odd/even) or size class (big/small) it
    // holds; a position holding both classes ends up with mask | even codes (| small codes).
    static TBinChipF ConvertAllOddEven(const TBinChipF& rec);
    static TBinChipF ConvertAllBigSmall(const TBinChipF& rec);
    // Outcome of every match: home > away -> code 3, home < away -> code 0, equal -> code 1;
    // with open33 a 3:3 match (three or more goals each) is open: codes 3, 1 and 0.
    static TBinChip310 ChipBin2Chip310F(const TBinChipD& line, bool open33);
    // Matches whose home and away codes are both 3; the selection form counts only the matches
    // whose flag (flags 0..3 = matches 1..4) is non-zero.
    static int GetChip33Count(const TBinChipD& line);
    static int GetChip33Count(const TBinChipD& line, const std::array<uint8_t, kPosCount>& select);
    static bool IsBitDs(uint8_t mask) { return mask == 1 || mask == 2 || mask == 4 || mask == 8; }
    // Union of the eight masks.
    static uint8_t GetChipCode(const TBinChipF& rec);
    // Mask of the first comma field of the text.
    static uint8_t CodeStr2Bin(std::string_view text);
    // Bit d for every digit character d in the text (0..9).
    static uint16_t CodeStr2Set(std::string_view text);
};

}  // namespace qzd
