#include "filter/HistKjRecFilter.h"

#include <algorithm>

#include "filter/LotFunc.h"

namespace qzd {

TKjRecFilter::TKjRecFilter() { Name = kName; }

uint16_t TKjRecFilter::ParseDistances(std::string_view text) {
    uint16_t set = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if ((text[i] == 'D' || text[i] == 'd') && text[i + 1] >= '0' && text[i + 1] <= '8')
            set |= static_cast<uint16_t>(1u << (text[i + 1] - '0'));
    return set;
}

std::string TKjRecFilter::DistanceText(uint16_t distances) {
    std::string out;
    for (int k = 0; k <= kPosCount; ++k)
        if (distances & (1u << k)) out += "D" + std::to_string(k) + ";";
    return out;
}

// For each line x, the polynomial sum over draws of t^dist(x, draw), coefficient k = number of
// draws at distance k. Built position by position: at one position a line keeps the coefficients
// of the draws that agree with it and shifts by one those of the three codes that do not. This
// costs 8 passes over the 65,536 lines whatever the size of the history.
std::vector<std::array<uint16_t, kPosCount + 1>> TKjRecFilter::DistanceCounts(const std::vector<TBinChipF>& draws) {
    using Poly = std::array<uint16_t, kPosCount + 1>;
    std::vector<Poly> p(kLineCount, Poly{});
    std::vector<const TBinChipF*> partial;  // draws with an empty position: counted one by one
    for (const auto& d : draws) {
        int id = 0;
        bool whole = true;
        for (int i = 0; i < kPosCount; ++i) {
            int v = -1;
            for (int c = 0; c < 4; ++c)
                if (d[i] == (1u << c)) v = c;
            if (v < 0) whole = false;
            id = id * 4 + (v < 0 ? 0 : v);
        }
        if (whole) ++p[id][0];
        else partial.push_back(&d);
    }
    for (int pos = 0; pos < kPosCount; ++pos) {
        const int stride = 1 << (2 * (kPosCount - 1 - pos));
        for (int base = 0; base < kLineCount; ++base) {
            if ((base / stride) % 4 != 0) continue;
            Poly sum{};
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k <= kPosCount; ++k) sum[k] = static_cast<uint16_t>(sum[k] + p[base + c * stride][k]);
            for (int c = 0; c < 4; ++c) {
                Poly& own = p[base + c * stride];
                Poly next{};
                next[0] = own[0];
                for (int k = 1; k <= kPosCount; ++k)
                    next[k] = static_cast<uint16_t>(own[k] + (sum[k - 1] - own[k - 1]));
                own = next;
            }
        }
    }
    for (const TBinChipF* d : partial) {
        for (int id = 0; id < kLineCount; ++id) {
            int dist = 0;
            for (int i = 0; i < kPosCount; ++i) dist += ((*d)[i] >> ((id >> (2 * (kPosCount - 1 - i))) & 3)) & 1 ? 0 : 1;
            ++p[id][dist];
        }
    }
    return p;
}

bool TKjRecFilter::FPrepare() {
    FDraws.clear();
    FBits.clear();
    FFails.clear();
    if (!TSupFilter::FPrepare()) return false;
    FDistances = 0;
    for (const auto& l : FltLines) FDistances |= ParseDistances(l);
    const std::string issue = THistData::CurrentIssue();
    FDraws = THistData::DrawsBefore(issue);
    // Without a draw to compare with the kind would keep every line in silence.
    if (FDraws.empty()) {
        PrepareError = THistData::NoHistoryText(issue);
        return false;
    }
    FBits.reserve(FDraws.size());
    for (const auto& d : FDraws) FBits.push_back(THistData::DrawBits(d.Result));
    // No distance asked for: every line passes (an empty table reads as zero), and the count over
    // the whole line space is not worth making.
    if (FDistances == 0) return true;
    const auto counts = DistanceCounts(FBits);
    FFails.assign(kLineCount, 0);
    for (int id = 0; id < kLineCount; ++id) {
        int n = 0;
        for (int k = 0; k <= kPosCount; ++k)
            if (FDistances & (1u << k)) n += counts[id][k];
        FFails[id] = static_cast<uint16_t>(std::min(n, 0xFFFF));
    }
    return true;
}

void TKjRecFilter::FExecute(std::string_view, int& err, int& supErr) {
    supErr = 0;
    err = FFails.empty() ? 0 : FFails[CurLine().Id];
    // The run stops counting as soon as the outcome is settled; the count it answers is the same.
    const int stopAt = CanErr ? CanErrMax + 1 : 1;
    if (err > stopAt && stopAt > 0) err = stopAt;
}

void TKjRecFilter::FDebug(std::string_view line, bool showAll, TDebugResult& rec) {
    TSupFilter::FDebug(line, showAll, rec);
    const TBinChipF& bin = CurLine().Bin;
    for (size_t i = 0; i < FBits.size(); ++i) {
        int d = TLotFunc::GetChipBinDis(bin, FBits[i]);
        bool failed = (FDistances >> d) & 1u;
        if (failed) ++rec.LevelErr;
        if (failed || showAll) rec.Items.push_back({FDraws[i].Issue + " " + FDraws[i].Result, std::to_string(d), failed});
    }
}

}  // namespace qzd
