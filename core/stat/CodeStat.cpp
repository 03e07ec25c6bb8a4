/*
 * Tallies, position by position, how often each code 0 to 3 occurs, either over records weighted
 * by their line counts or over typed bets, and turns the tallies into cell texts and percentages.
 * CountResultCodes spreads each record's lines evenly over the codes held in that position's mask.
 * CalcStat310 parses each bet into per-position fields through CommaFields and counts each code
 * once per bet and position. It then fills Choice by calling TakeFirstChoice repeatedly with one
 * shared used table, so each call picks, at every position, the best code not already taken.
 */
#include "stat/CodeStat.h"

#include <cstdio>

#include "chip/AChipFunc.h"
#include "shell/Encoding.h"

namespace qzd {

std::string TCodeStat::CellText(int pos, int code) const {
    const int64_t n = Count[static_cast<size_t>(pos)][static_cast<size_t>(code)];
    if (n == 0) return "-";
    char buf[64];
    // For example, n = 25 with Lines = 200 prints "25 (12.50%)"; when Lines is zero, the
    // percentage shows 0.00.
    std::snprintf(buf, sizeof buf, "%lld (%0.2f%%)", static_cast<long long>(n),
                  Lines ? n * 100.0 / static_cast<double>(Lines) : 0.0);
    return buf;
}

int TCodeStat::Percent(int pos, int code) const {
    // Integer division truncates: 25 of 200 gives 12, and 1 of 300 gives 0.
    return Lines ? static_cast<int>(Count[static_cast<size_t>(pos)][static_cast<size_t>(code)] * 100 / Lines) : 0;
}

TCodeStat CountResultCodes(const TBinChipF* recs, size_t count) {
    TCodeStat st;
    for (size_t r = 0; r < count; ++r) {
        const TBinChipF& m = recs[r];
        const int64_t lines = RecordLineCount(m);
        // Records with no lines add nothing, neither to Lines nor to any count.
        if (lines == 0) continue;
        st.Lines += lines;
        for (int p = 0; p < kPosCount; ++p) {
            // Every code of the position occurs in lines / (codes of the position) of the record's lines.
            const int64_t each = lines / BitCount(m[static_cast<size_t>(p)]);
            for (int c = 0; c < 4; ++c)
                if (m[static_cast<size_t>(p)] & LotTables::Value2Mask[static_cast<size_t>(c)])
                    st.Count[static_cast<size_t>(p)][static_cast<size_t>(c)] += each;
        }
    }
    return st;
}

int TStat310::Percent(int pos, int code) const {
    const int t = Total[static_cast<size_t>(pos)];
    // Divides by the number of bets that gave this position a field other than "#", not by all
    // bets.
    return t ? Count[static_cast<size_t>(pos)][static_cast<size_t>(code)] * 100 / t : 0;
}

namespace {

// The comma form's fields, or an empty list when the text is not a compound bet.
std::vector<std::string> CommaFields(const std::string& text) {
    const std::string t = Trim(text);
    if (t.empty()) return {};
    // A text with commas is turned into bracket form only for ValidateChip. The comma form used
    // below is the original text, or, when the text has no comma, the text converted through
    // ChipStr2Bin and ChipBin2CStr.
    const std::string bracket = t.find(',') != std::string::npos ? TAChipFunc::ChangeFormatDH2KH(t) : t;
    if (!TAChipFunc::ValidateChip(bracket).empty()) return {};
    const std::string comma = t.find(',') != std::string::npos ? t : TAChipFunc::ChipBin2CStr(TAChipFunc::ChipStr2Bin(t));
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const auto p = comma.find(',', start);
        // Empty fields are kept, so "1,,2" yields three fields.
        fields.push_back(comma.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    for (auto& f : fields) {
        if (f == "*") f = "0123";
        if (f.empty()) f = "#";
        // Any field other than "#" that holds a character outside 0-3 rejects the whole bet.
        if (f != "#" && f.find_first_not_of("0123") != std::string::npos) return {};
    }
    return fields;
}

// The most held code of each position among those still allowed (ties: the lowest code); the
// chosen code is then taken out of the allowed ones.
std::string TakeFirstChoice(const TStat310& st, std::array<std::array<bool, 4>, kPosCount>& used) {
    std::string line;
    for (int p = 0; p < kPosCount; ++p) {
        int best = -1;
        for (int c = 0; c < 4; ++c) {
            if (used[static_cast<size_t>(p)][static_cast<size_t>(c)]) continue;
            // Strict greater-than keeps the lower code on ties: counts 5, 9, 9 and 2 pick code 1,
            // and the next call with the same used table picks code 2.
            if (best < 0 || st.Count[static_cast<size_t>(p)][static_cast<size_t>(c)] >
                                st.Count[static_cast<size_t>(p)][static_cast<size_t>(best)])
                best = c;
        }
        // Once all four codes of a position are used, the call gives "".
        if (best < 0) return "";
        used[static_cast<size_t>(p)][static_cast<size_t>(best)] = true;
        line += static_cast<char>('0' + best);
    }
    return line;
}

}  // namespace

TStat310 CalcStat310(const std::vector<std::string>& bets) {
    TStat310 st;
    int counted = 0;
    for (const auto& bet : bets) {
        // Blank bets are skipped without counting as failed.
        if (Trim(bet).empty()) continue;
        const auto fields = CommaFields(bet);
        if (fields.size() != kPosCount) {
            ++st.Failed;
            continue;
        }
        ++counted;
        for (int p = 0; p < kPosCount; ++p) {
            const std::string& f = fields[static_cast<size_t>(p)];
            if (f == "#") continue;
            ++st.Total[static_cast<size_t>(p)];
            unsigned seen = 0;  // a code typed twice still counts once
            // CommaFields guarantees the characters 0-3, so the shift stays within four bits;
            // "1120" counts codes 0, 1 and 2 once each.
            for (char c : f) seen |= 1u << (c - '0');
            for (int c = 0; c < 4; ++c)
                if (seen & (1u << c)) ++st.Count[static_cast<size_t>(p)][static_cast<size_t>(c)];
        }
    }
    // With no counted bet, Choice keeps its initial values.
    if (counted == 0) return st;
    std::array<std::array<bool, 4>, kPosCount> used{};
    for (auto& line : st.Choice) line = TakeFirstChoice(st, used);
    return st;
}

}  // namespace qzd
