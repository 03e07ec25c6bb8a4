/*
 * Reads and writes batch lists. LoadBatchList reads the text and splits it into lines;
 * ParseBatchList turns those lines into a tolerance and entries; BatchListText and SaveBatchList
 * write the reverse. Only the first non-blank line may be a tolerance line. Every later line, and
 * a first line that fails the tolerance grammar, is tried as an entry.
 */
#include "validate/BatchList.h"

#include <fmt/format.h>

#include "filter/FilterBase.h"
#include "shell/Encoding.h"
#include "shell/TextFile.h"

namespace qzd {

bool ParseBatchToleranceLine(std::string_view line, int& min, int& max) {
    // The same grammar as a filter's own tolerance line.
    return TFilter::GetCanErrStatus(line, 'E', min, max);
}

bool ParseBatchEntryLine(std::string_view line, TBatchEntry& entry) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t pathAt = 0;
    // The forms have fixed columns. "@1 T --- --- path" has spaces at 2, 4, 8 and 12, so its path
    // starts at 13. "&1 T path" has spaces at 2 and 4, so its path starts at 5. The dash
    // characters are not checked.
    if (line.size() > 13 && line[0] == '@' && line[2] == ' ' && line[4] == ' ' && line[8] == ' ' && line[12] == ' ') {
        pathAt = 13;
    } else if (line.size() > 5 && line[0] == '&' && line[2] == ' ' && line[4] == ' ') {
        pathAt = 5;
    } else {
        return false;
    }
    if (!isDigit(line[1]) || !isDigit(line[3])) return false;
    std::string path = Trim(line.substr(pathAt));
    if (path.empty()) return false;
    entry.Path = std::move(path);
    // Any digit other than '0' ticks the entry. The digit at index 1 is only checked to be a
    // digit.
    entry.Ticked = line[3] != '0';
    return true;
}

TBatchList ParseBatchList(const std::vector<std::string>& lines) {
    TBatchList list;
    bool first = true;
    for (const auto& raw : lines) {
        const std::string_view line = TrimView(raw);
        if (line.empty()) continue;
        if (first) {
            first = false;
            int lo = 0, hi = 0;
            if (ParseBatchToleranceLine(line, lo, hi)) {
                list.Tol = {true, lo, hi};
                continue;
            }
        }
        TBatchEntry e;
        if (ParseBatchEntryLine(line, e)) list.Entries.push_back(std::move(e));
    }
    return list;
}

std::string BatchListText(const TBatchList& list) {
    std::string s;
    if (list.Tol.On) s += fmt::format("E|{}-{}\r\n", list.Tol.Min, list.Tol.Max);
    for (const auto& e : list.Entries) s += fmt::format("@1 {} --- --- {}\r\n", e.Ticked ? 1 : 0, e.Path);
    return s;
}

bool LoadBatchList(const std::string& path, TBatchList& list) {
    // The list is cleared first, so a failed read leaves it empty rather than holding the caller's
    // old list.
    list = {};
    std::string text;
    if (!ReadTextFile(path, text)) return false;
    list = ParseBatchList(SplitLines(text));
    return true;
}

bool SaveBatchList(const std::string& path, const TBatchList& list) { return WriteTextFile(path, BatchListText(list)); }

}  // namespace qzd
