// Condition texts of every filter kind: the selector picks the kind from the factory's table, the
// rest is the condition text. A text that prepares is run on a few lines and debugged on one.
#include <vector>

#include <cstdlib>

#include "FuzzUtil.h"
#include "data/Database.h"
#include "filter/FilterFactory.h"

using namespace qzd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The history kinds read the lottery database: an empty one of the scratch folder.
    static const bool opened = OpenLotteryDatabase(fuzz::ScratchDir().string()) || (std::abort(), false);
    (void)opened;
    static const std::vector<std::string> kinds = FilterKinds().Names();
    const auto in = fuzz::SplitInput(data, size);
    const auto* create = FilterKinds().Find(kinds[in.Selector % kinds.size()]);
    auto filter = (*create)();
    filter->FilterStr = in.Text;
    if (!filter->Prepare()) return 0;
    static const char* const kLines[] = {"00000000", "31203312", "33333333", "12301230"};
    for (const char* line : kLines) {
        SetCurLineText(line);
        filter->Execute(line);
    }
    TDebugResult rec;
    filter->Debug(kLines[1], true, rec);
    return 0;
}
