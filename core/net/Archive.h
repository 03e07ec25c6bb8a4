#pragma once
// Unpacking a downloaded archive (zip or 7z) into a folder. An archive is data from outside, so it
// is refused as a whole when an entry would land outside the folder (an absolute path, a drive
// letter, a ".." step), when it holds links or devices, or when it unpacks to more than the cap
// (an archive bomb). Entries are unpacked into a staging folder first and moved into place only
// when the whole archive passed: a refused archive leaves the folder as it was.
#include <cstdint>
#include <string>

#include "shell/Progress.h"

namespace qzd {

struct TExtractLimits {
    int64_t MaxTotalBytes = int64_t(256) << 20;  // all entries together
    int MaxEntries = 20000;
};

struct TExtractResult {
    bool Ok = false;
    int Files = 0;
    int64_t Bytes = 0;
    std::string Message;  // why it was refused ("" when Ok)
};

// The extractor: archive file, target folder, password ("" for none).
TExtractResult Extract7z(const std::string& archive, const std::string& folder, const std::string& password,
                         const TExtractLimits& limits = {}, IProgress* progress = nullptr);

// The relative path an entry name stands for ('\' read as a separator, "." steps dropped); "" when
// the name is empty, absolute, carries a drive letter or climbs with "..".
std::string SafeEntryPath(const std::string& name);

}  // namespace qzd
