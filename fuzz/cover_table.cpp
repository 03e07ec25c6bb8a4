// Cover tables (the Matrix folder's files): loaded and checked as a whole, then every shape's rows.
#include <vector>

#include "FuzzUtil.h"
#include "chip/CoverTable.h"

using namespace qzd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TCoverTable table;
    // The length picks the check: the layout alone, or also as a cover for 1..3 misses.
    if (!table.LoadFromBytes(fuzz::WholeInput(data, size), static_cast<int>(size % 4))) return 0;
    std::vector<uint32_t> rows;
    // Rows were checked on load; reading them must stay inside the file.
    for (const auto& e : table.Entries()) table.GetRows(e.Key, rows);
    return 0;
}
