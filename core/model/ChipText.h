#pragma once
// The text forms of a record, the one place where the result stream and the bet-text functions
// read and write them (the bet-text function set of chip/ forwards here):
//   bracket form  1(01)2(013)#*03        one group per position, several codes in ( )
//   comma form    1,01,2,013,#,0123,0,3  eight fields separated by ','
// Readers never fail: characters they do not know are skipped and positions not reached stay
// empty. ReadChecked tells whether a text is exactly a bet of eight non-empty positions.
#include <cstddef>
#include <string>
#include <string_view>

#include "model/LotteryDef.h"

#include "shell/Encoding.h"  // QuoteForMessage

namespace qzd {

// Longest texts a record can give: "(0123)" in every position / "0123" fields joined by ','.
constexpr size_t kMaxBracketTextLen = 6 * kPosCount;
constexpr size_t kMaxCommaTextLen = 5 * kPosCount - 1;

namespace ChipText {

// Comma text when the text holds ',', bracket text otherwise.
TBinChipF Read(std::string_view text);
// Bracket text; `star` is the mask '*' stands for (15 for bets, 11 for match outcomes).
TBinChipF ReadBracket(std::string_view text, uint8_t star = kFullMask);
TBinChipF ReadComma(std::string_view text);
// True when the text (blanks around it ignored) is exactly eight non-empty positions in bracket
// or comma form, with no character outside "0123*#(),": rec is then its record.
bool ReadChecked(std::string_view text, TBinChipF& rec);

// Bracket text, codes ascending. The buffer form writes at most kMaxBracketTextLen bytes (no
// terminating zero) and returns the length written.
size_t WriteBracket(const TBinChipF& rec, char* out);
std::string Bracket(const TBinChipF& rec);
void AppendBracket(const TBinChipF& rec, std::string& out);
// Comma text, codes ascending (at most kMaxCommaTextLen bytes).
size_t WriteComma(const TBinChipF& rec, char* out);
std::string Comma(const TBinChipF& rec);

// Comma -> bracket text: "1,,23" -> "1#(23)". A text without ',' comes back unchanged.
std::string CommaToBracket(std::string_view text);

// Record -> value line through the mask -> value table.
TBinChipD ValueLine(const TBinChipF& rec);

}  // namespace ChipText

}  // namespace qzd
