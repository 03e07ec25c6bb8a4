// Text result files (".txt", ".zc"): plain lists of bet texts and the formatted report, which a
// file announces in its first line; both are read from disk as the result window opens them.
#include <string>
#include <vector>

#include "FuzzUtil.h"
#include "main/ResultFileHooks.h"
#include "model/ChipStream.h"

using namespace qzd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool hooks = (InstallResultFileHooks(), true);
    (void)hooks;
    const std::string file = fuzz::ScratchFile("in.txt", fuzz::WholeInput(data, size));
    TChipStream stream;
    if (stream.LoadFromFile(file) < 0) return 0;
    SkippedLinesText(stream.SkippedLines());
    std::vector<std::string> list;
    stream.GetAllChipStr(list, false);
    return 0;
}
