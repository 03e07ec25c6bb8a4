/*
 * Turns records into mark positions on slips. SlipCount divides the records into slips of Areas
 * each, and SlipMarks takes one slip's records and emits a mark through SlipBox for each set code
 * bit.
 */
#include "main/SlipLayout.h"

#include <algorithm>

namespace qzd {

int SlipCount(int records, const TSlipGeometry& g) {
    // An Areas value below 1 counts as 1, so the division is never by zero; 11 records with 5
    // areas need 3 slips.
    const int per = std::max(g.Areas, 1);
    return records <= 0 ? 0 : (records + per - 1) / per;
}

TSlipMark SlipBox(int area, int pos, int code, const TSlipGeometry& g, const TSlipOffset& offset) {
    TSlipMark m;
    m.Area = area;
    m.Pos = pos;
    m.Code = code;
    // With the defaults and no offset, area 1, position 2, code 3 lie at X = 11 + 13 + 8.7 = 32.7
    // and Y = 40 + 24 = 64.
    m.X = g.AreaLeft + area * g.AreaPitch + code * g.CodePitch + offset.X;
    m.Y = g.AreaTop + pos * g.RowPitch + offset.Y;
    m.W = g.BoxWidth;
    m.H = g.BoxHeight;
    return m;
}

std::vector<TSlipMark> SlipMarks(const TBinChipF* recs, int count, int slip, const TSlipGeometry& g,
                                 const TSlipOffset& offset) {
    std::vector<TSlipMark> marks;
    const int first = slip * g.Areas;
    const int last = std::min(count, first + g.Areas);
    for (int r = first; r < last; ++r)
        for (int p = 0; p < kPosCount; ++p)
            for (int c = 0; c < kCodeCount; ++c)
                if (recs[r][p] & (1u << c)) marks.push_back(SlipBox(r - first, p, c, g, offset));
    return marks;
}

}  // namespace qzd
