#pragma once
// Text helpers of the filter conditions: trimming and integer reading as the condition grammar
// wants them, the three line-break forms of a condition text, and name lists ("a|b|").
#include <string>
#include <unordered_set>
#include <string_view>
#include <vector>

#include "shell/Encoding.h"  // TrimView, Trim, AsciiLower, Utf8 helpers

namespace qzd {

// A decimal integer with an optional sign, blanks around it allowed; false for anything else
// (empty text, other characters, out of the 32-bit range).
bool TryStrToInt(std::string_view s, int& out);

// ";" becomes CR, and a character with code 7 right after it becomes LF.
std::string FltSemicolonToBreaks(std::string_view text);
// Splits at CR, LF or CR LF. A break at the very end does not make an empty last line.
std::vector<std::string> SplitFltLines(std::string_view text);
// The stored form used in scheme files: every CR becomes ";" and the LF after it the character
// with code 7 (a lone LF becomes both), so a stored text is one line and reads back unchanged.
std::string FltStrToStored(std::string_view text);
// The stored form (or the edit-box form with ";") back to line breaks: FltSemicolonToBreaks.
std::string FltStrFromStored(std::string_view stored);
// Lines joined with CR LF.
std::string JoinCrLf(const std::vector<std::string>& lines);

// Whether name is one of the "|"-terminated entries of list ("分组场次过滤|冷门过滤|").
bool HasNameEntry(std::string_view list, std::string_view name);

// The entries of such a list, read once, for asking about many names.
class TNameEntrySet {
public:
    explicit TNameEntrySet(std::string_view list);
    bool Has(std::string_view name) const { return names_.count(std::string(name)) > 0; }

private:
    std::unordered_set<std::string> names_;
};

// The first count characters (not bytes) of s.
std::string LeftChars(std::string_view s, int count);

// The range buttons of the filter windows (下限加1, 下限减1, 上限加1, 上限减1).
enum class TRangeShift { LowUp = 0, LowDown = 1, HighUp = 2, HighDown = 3 };
// Moves one end of low..high by one, kept within lowest..highest and never past the other end.
void ShiftRangeEnd(int& low, int& high, TRangeShift shift, int lowest, int highest);

}  // namespace qzd
