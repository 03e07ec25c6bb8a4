// Batch lists (*.zcb, *.zbb and the lists kept between two uses of the batch windows): a file is
// read into its entries and tolerance and written back; from then on loading and saving must be
// stable (the first save may normalise bytes that are not valid text).
#include <cstdlib>

#include "FuzzUtil.h"
#include "validate/BatchList.h"

using namespace qzd;

namespace {
bool SameList(const TBatchList& a, const TBatchList& b) {
    if (a.Tol.On != b.Tol.On || a.Entries.size() != b.Entries.size()) return false;
    if (a.Tol.On && (a.Tol.Min != b.Tol.Min || a.Tol.Max != b.Tol.Max)) return false;
    for (size_t i = 0; i < a.Entries.size(); ++i)
        if (a.Entries[i].Path != b.Entries[i].Path || a.Entries[i].Ticked != b.Entries[i].Ticked) return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::ScratchFile("list.zcb", fuzz::WholeInput(data, size));
    TBatchList first;
    if (!LoadBatchList(path, first)) return 0;
    if (!SaveBatchList(path, first)) std::abort();
    TBatchList second, third;
    if (!LoadBatchList(path, second) || !SaveBatchList(path, second)) std::abort();
    if (!LoadBatchList(path, third) || !SameList(second, third)) std::abort();
    return 0;
}
