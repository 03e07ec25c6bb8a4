#include "filter/FltText.h"

#include <algorithm>
#include <climits>

#include "shell/Encoding.h"
#include "shell/ShareFunc.h"

namespace qzd {

bool TryStrToInt(std::string_view s, int& out) {
    s = TrimView(s);
    if (s.empty()) return false;
    bool neg = false;
    size_t i = 0;
    if (s[0] == '+' || s[0] == '-') {
        neg = s[0] == '-';
        i = 1;
    }
    if (i >= s.size()) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (neg) v = -v;
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

std::string FltSemicolonToBreaks(std::string_view text) { return DecodeLineBreaks(text); }

std::vector<std::string> SplitFltLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0, i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string FltStrToStored(std::string_view text) { return EncodeLineBreaks(text); }

std::string FltStrFromStored(std::string_view stored) { return FltSemicolonToBreaks(stored); }

std::string JoinCrLf(const std::vector<std::string>& lines) {
    std::string r;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) r += "\r\n";
        r += lines[i];
    }
    return r;
}

TNameEntrySet::TNameEntrySet(std::string_view list) {
    size_t start = 0;
    while (start < list.size()) {
        size_t bar = list.find('|', start);
        if (bar == std::string_view::npos) break;  // only "|"-terminated entries count
        names_.emplace(TrimView(list.substr(start, bar - start)));
        start = bar + 1;
    }
}

bool HasNameEntry(std::string_view list, std::string_view name) {
    size_t start = 0;
    while (start < list.size()) {
        size_t bar = list.find('|', start);
        if (bar == std::string_view::npos) break;  // only "|"-terminated entries count
        if (TrimView(list.substr(start, bar - start)) == name) return true;
        start = bar + 1;
    }
    return false;
}

std::string LeftChars(std::string_view s, int count) {
    if (count <= 0) return {};
    return Utf8Copy(std::string(s), 1, count);
}

void ShiftRangeEnd(int& low, int& high, TRangeShift shift, int lowest, int highest) {
    switch (shift) {
    case TRangeShift::LowUp: low = std::min(low + 1, std::min(high, highest)); break;
    case TRangeShift::LowDown: low = std::max(low - 1, lowest); break;
    case TRangeShift::HighUp: high = std::min(high + 1, highest); break;
    case TRangeShift::HighDown: high = std::max(high - 1, std::max(low, lowest)); break;
    }
}

}  // namespace qzd
