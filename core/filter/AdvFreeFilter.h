#pragma once
// 定位过滤: a line is matched by an eight-character pattern, each character a code or '*'.
//   line:  ["K|" | "D|"] pattern         e.g. "K|1*******" keeps exactly the lines starting with 1
// "K|" keeps the matching lines (the entry fails when the line does not match); any other prefix
// letter, or none, removes them (the entry fails when the line matches).
#include <cstdint>
#include <string>
#include <vector>

#include "filter/FilterBase.h"

namespace qzd {

class TFreeFilter : public TSupFilter {
public:
    static constexpr const char* kName = "定位过滤";
    struct TItem {
        std::string Line;
        TBinChipF Pattern{};
        bool Keep = false;
    };

    TFreeFilter();
    bool FPrepare() override;
    void FExecute(std::string_view line, int& err, int& supErr) override;
    void FDebug(std::string_view line, bool showAll, TDebugResult& rec) override;

    static bool ParseLine(std::string_view line, TItem& item);
    const std::vector<TItem>& Items() const { return FItems; }

private:
    std::vector<TItem> FItems;
    // Failed entries for every line id, counted once at preparation, so the cost per line does
    // not grow with the list (imported pattern lists can hold hundreds of thousands of entries).
    std::vector<int32_t> FErrTable;
};

}  // namespace qzd
