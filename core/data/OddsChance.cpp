/*
 * Turns a goal-count odds record into a chance per code at each position, multiplies those along a
 * line and sums them over the distinct lines a result set covers. SetChance relies on MarkLines to
 * expand compound records into line ids in a bitset, so overlapping records do not count a line
 * twice. ChanceSummary ties this to an issue's stored odds text and formats the percentage.
 */
#include "data/OddsChance.h"

#include <bitset>
#include <cstdio>
#include <memory>
#include <vector>

namespace qzd {

std::optional<TCodeChances> JqsCodeChances(const TBetJqs& odds) {
    TCodeChances p{};
    for (int i = 0; i < kPosCount; ++i) {
        double total = 0;
        for (int c = 0; c < kCodeCount; ++c) {
            // One missing value makes the whole record unusable, since the normalising total would
            // be wrong.
            if (odds.V[i][c] <= 0) return std::nullopt;
            p[i][c] = static_cast<double>(kOddsOne) / static_cast<double>(odds.V[i][c]);
            total += p[i][c];
        }
        // With four codes at odds 2, 4, 4, 4 the raw values 0.5, 0.25, 0.25, 0.25 sum to 1.25 and
        // become 0.4, 0.2, 0.2, 0.2.
        for (int c = 0; c < kCodeCount; ++c) p[i][c] /= total;
    }
    return p;
}

std::optional<TCodeChances> JqsCodeChances(const std::string& text) {
    TBetJqs rec;
    if (!TEuroBet::ConvertJqsBetStr2Rec(text, rec)) return std::nullopt;
    return JqsCodeChances(rec);
}

double LineChance(const TCodeChances& p, const TBinChipD& line) {
    double v = 1;
    // Only the low two bits pick the code.
    for (int i = 0; i < kPosCount; ++i) v *= p[i][line[i] & 3];
    return v;
}

namespace {
// Marks every line a record covers.
void MarkLines(const TBinChipF& rec, std::bitset<kLineCount>& seen) {
    bool single = true;
    for (uint8_t m : rec) single = single && BitCount(m) == 1;
    if (single) {  // the common case: no expansion needed
        seen.set(static_cast<size_t>(LineIdOfMasks(rec)));
        return;
    }
    // Line ids are built as base-4 numbers with position 0 most significant; each position
    // multiplies the candidates by the number of codes its mask holds.
    std::vector<int> cur{0}, next;
    for (int i = 0; i < kPosCount; ++i) {
        next.clear();
        for (int id : cur)
            for (int c = 0; c < kCodeCount; ++c)
                if (rec[i] & (1u << c)) next.push_back(id * 4 + c);
        cur.swap(next);
    }
    for (int id : cur) seen.set(static_cast<size_t>(id));
}
}  // namespace

double SetChance(const TCodeChances& p, const TChipStream& set) {
    auto seen = std::make_unique<std::bitset<kLineCount>>();
    for (const TBinChipF& rec : set.GetAllChipBin()) MarkLines(rec, *seen);
    double total = 0;
    for (int id = 0; id < kLineCount; ++id)
        if (seen->test(static_cast<size_t>(id))) total += LineChance(p, ValueLineOfId(id));
    // Clamped so rounding in the sum never reports more than 100%.
    return total > 1 ? 1 : total;
}

std::string ChanceSummary(const std::string& issue, const TChipStream& set) {
    const auto p = JqsCodeChances(TEuroBet::GetJqsBetByIssue(issue));
    if (!p) return "";
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.2f%%", SetChance(*p, set) * 100.0);
    return std::string("按进球数赔率估算命中概率：") + buf + "（估算）";
}

}  // namespace qzd
