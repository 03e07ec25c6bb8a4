#pragma once
// Unpacking a downloaded archive (zip or 7z) into a folder. An archive is data from outside, so
// every archive names where it may write: the rules list the only files its entries may become
// (relative to the folder), the size of each and of all together, and a check of each file's
// content. The whole archive is refused, naming the entry and why, when an entry would land
// outside the folder (an absolute path, a drive letter, a ".." step), is a link or a device, is not
// one of the allowed files, is larger than its cap or fails its check. Entries are read into memory
// first (the caps bound them) and written into place, each atomically, only when the whole archive
// passed: a refused archive leaves the folder as it was.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/Progress.h"

namespace qzd {

struct TExtractRules {
    // The only files an entry may become, relative to the folder with '/' between folders. An entry
    // matches one when the names are the same but for ASCII case; it is written under the name
    // listed here. Folder entries are taken only on the way to one of these files.
    std::vector<std::string> AllowedFiles;
    int64_t MaxFileBytes = int64_t(8) << 20;    // each file
    int64_t MaxTotalBytes = int64_t(64) << 20;  // all entries together
    int MaxEntries = 20000;
    // Checks the bytes of an unpacked file (rel as listed) before anything is written: "" when it
    // may land, else why not. Not set: every allowed file may land.
    std::function<std::string(const std::string& rel, const std::string& bytes)> CheckFile;
};

struct TExtractResult {
    bool Ok = false;
    int Files = 0;
    int64_t Bytes = 0;
    std::string Message;  // why it was refused ("" when Ok)
};

// The extractor: archive file, target folder, password ("" for none), the rules of the archive.
TExtractResult Extract7z(const std::string& archive, const std::string& folder, const std::string& password,
                         const TExtractRules& rules, IProgress* progress = nullptr);

// The relative path an entry name stands for ('\' read as a separator, "." steps dropped); "" when
// the name is empty, absolute, carries a drive letter or climbs with "..".
std::string SafeEntryPath(const std::string& name);

// The allowed file (as listed) a safe relative path stands for; "" when it is none of them.
std::string AllowedEntryFile(const std::string& rel, const std::vector<std::string>& allowed);

}  // namespace qzd
