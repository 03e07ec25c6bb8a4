#pragma once
// The betting slip as a printable page: where the marks of a bet go. A slip holds kSlipAreas bet
// areas side by side; an area has one row per position (eight) and one box per code (0..3). A
// record fills one area, marking the box of every code it holds in every position, so a compound
// record is printed as the compound bet it is. All measures are millimetres from the slip's top
// left corner; the offsets move every mark, to meet the printed boxes of a real slip.
#include <vector>

#include "model/LotteryDef.h"

namespace qzd {

struct TSlipGeometry {
    double PageWidth = 80, PageHeight = 160;   // one slip
    double AreaLeft = 11, AreaTop = 40;        // top left box of area 1
    double AreaPitch = 13;                     // from one area to the next
    double CodePitch = 2.9, RowPitch = 12;     // from box to box, across and down
    double BoxWidth = 2.2, BoxHeight = 4.5;    // one mark
    int Areas = 5;                             // bets per slip
};

struct TSlipOffset {
    double X = 0, Y = 0;  // millimetres, right and down
};

struct TSlipMark {
    int Area = 0, Pos = 0, Code = 0;  // 0-based
    double X = 0, Y = 0, W = 0, H = 0;
};

// Slips needed for count records.
int SlipCount(int records, const TSlipGeometry& g = {});
// The marks of one slip: records first .. first + Areas - 1 of recs (fewer on the last slip).
std::vector<TSlipMark> SlipMarks(const TBinChipF* recs, int count, int slip, const TSlipGeometry& g,
                                 const TSlipOffset& offset);
// Where the box of a code lies (area, position and code 0-based), with the offset applied.
TSlipMark SlipBox(int area, int pos, int code, const TSlipGeometry& g, const TSlipOffset& offset);

}  // namespace qzd
