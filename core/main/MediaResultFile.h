#pragma once
// Media result files: lines of fields separated by '|' (field 1 starts the line, field n ends at
// the n-th '|'). They are read from the last line to the first, and a line without '|' is skipped.
//   ".jsm" as a result file   field 3 is a bet text; taken when longer than 6 characters
//   ".jsm" as a media list    field 2 source name, field 3 bet text; taken when longer than 7
//   ".mdc"                    field 1 source name, field 2 the rest of the line; taken when longer than 7
// In ".jsm" lines field 3 must end with a '|': a line with fewer than three has no bet text.
#include <string>
#include <string_view>
#include <vector>

#include "model/LotteryDef.h"

namespace qzd {

// Field n (1-based) of a line, trimmed: the text after the (n-1)-th '|' up to the n-th; with
// toEnd, up to the end of the line. "" when the line has too few '|'.
std::string MediaField(std::string_view line, int n, bool toEnd = false);

// The bet texts of a ".jsm" result file, in the order they are to be appended.
TStrArrayChip ReadMediaResultLines(const std::vector<std::string>& lines);

// The (source name, bet text) records of a media bet list, by extension (".jsm" or ".mdc");
// other extensions, and files that cannot be read, give an empty list.
TArrMediaChip ReadMediaChipLines(const std::vector<std::string>& lines, bool mdc);
TArrMediaChip LoadMChipFromFile(const std::string& fileName);

}  // namespace qzd
