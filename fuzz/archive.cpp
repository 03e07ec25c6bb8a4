// Downloaded archives (zip, 7z): unpacked under the limits into a scratch folder, then removed.
#include <filesystem>

#include "FuzzUtil.h"
#include "net/Archive.h"

using namespace qzd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = fuzz::ScratchFile("in.zip", fuzz::WholeInput(data, size));
    const auto out = fuzz::ScratchDir() / "out";
    TExtractLimits limits;
    limits.MaxTotalBytes = 1 << 20;
    limits.MaxEntries = 64;
    Extract7z(file, out.string(), "", limits);
    std::error_code ec;
    std::filesystem::remove_all(out, ec);
    return 0;
}
