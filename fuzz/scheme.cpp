// Scheme files (.zcp, and the bet-settings and filter-settings files of the same form): the bet
// part and the filter set are read from the file; what was read is saved and read once more.
#include "FuzzUtil.h"
#include "chip/Chip.h"
#include "filter/FilterFactory.h"
#include "main/SchemeFile.h"

using namespace qzd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = fuzz::ScratchFile("in.zcp", fuzz::WholeInput(data, size));
    TChipBase chip;
    TFilterFactory filters;
    if (!LoadSchemeFile(file, &chip, &filters)) {
        // A file without the bet part may still be a filter-settings file.
        filters.Clear();
        filters.LoadFromFile(file);
        return 0;
    }
    const std::string again = (fuzz::ScratchDir() / "again.zcp").string();
    if (SaveSchemeFile(again, &chip, &filters)) {
        TChipBase chip2;
        TFilterFactory filters2;
        LoadSchemeFile(again, &chip2, &filters2);
    }
    return 0;
}
