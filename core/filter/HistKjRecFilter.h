#pragma once
// 开奖历史过滤: removes lines that lie at a chosen distance (number of differing positions) from a
// past draw result. Condition text: items "D0;" .. "D8;" naming the distances.
// The preparation turns the history before the current issue into one table over all 65,536
// lines (how many past draws lie at a chosen distance from the line), so the run is one lookup.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "filter/FilterBase.h"
#include "filter/HistData.h"

namespace qzd {

class TKjRecFilter : public TSupFilter {
public:
    static constexpr const char* kName = "开奖历史过滤";

    TKjRecFilter();
    bool FPrepare() override;
    void FExecute(std::string_view line, int& err, int& supErr) override;
    void FDebug(std::string_view line, bool showAll, TDebugResult& rec) override;

    // Distances named by the text (bit k = distance k); 0 when none.
    static uint16_t ParseDistances(std::string_view text);
    // The text of the window's check boxes: "D0;D3;" for distances 0 and 3.
    static std::string DistanceText(uint16_t distances);
    // Number of draws at each distance 0..8 from every line: counts[line][k].
    static std::vector<std::array<uint16_t, kPosCount + 1>> DistanceCounts(const std::vector<TBinChipF>& draws);

    // For tests and the window: the draws the preparation compared with.
    const std::vector<THistDraw>& Draws() const { return FDraws; }

private:
    uint16_t FDistances = 0;
    std::vector<THistDraw> FDraws;
    std::vector<TBinChipF> FBits;
    std::vector<uint16_t> FFails;  // per line id: draws at a chosen distance
};

}  // namespace qzd
