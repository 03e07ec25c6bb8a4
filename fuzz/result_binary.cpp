// Binary result files: the stream's own format, loaded and checked from disk, then walked.
#include <string>
#include <vector>

#include "FuzzUtil.h"
#include "model/ChipStream.h"

using namespace qzd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = fuzz::ScratchFile("in.dat", fuzz::WholeInput(data, size));
    TChipStream stream;
    if (stream.LoadFromFile(file) < 0) return 0;
    std::vector<std::string> list;
    stream.GetAllChipStr(list, true);
    stream.GetChipCodeByResult();
    stream.GetChipStrByPage(list, 1);
    stream.UnCombineResult();
    return 0;
}
