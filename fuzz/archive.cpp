// Downloaded archives (zip, 7z) under the cover-table rules: whatever the entries are named
// ("../x", "/etc/x", "C:\x", "Com/Flt/a.so", "qzd.ini", names with control bytes, very long ones),
// nothing may land but a sound cover table in Matrix/, and a refused archive writes nothing.
// A breach aborts, so libFuzzer keeps the input as a finding.
#include <cstdlib>
#include <filesystem>
#include <set>

#include "FuzzUtil.h"
#include "chip/CoverTable.h"
#include "net/DataServer.h"

using namespace qzd;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = fuzz::ScratchFile("in.zip", fuzz::WholeInput(data, size));
    const fs::path out = fuzz::ScratchDir() / "app";
    std::error_code ec;
    std::set<fs::path> before;  // the scratch folder also holds what the engine keeps there
    for (const auto& e : fs::directory_iterator(fuzz::ScratchDir(), ec)) before.insert(e.path());
    TExtractRules rules = CoverTableArchiveRules();
    rules.MaxFileBytes = 64 << 10;
    rules.MaxTotalBytes = 256 << 10;
    const TExtractResult r = Extract7z(file, out.string(), "", rules);

    const std::set<std::string> allowed(rules.AllowedFiles.begin(), rules.AllowedFiles.end());
    int written = 0;
    for (auto it = fs::recursive_directory_iterator(out, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory()) continue;
        const std::string rel = fs::relative(it->path(), out).generic_string();
        if (!r.Ok || !allowed.count(rel) || !it->is_regular_file()) std::abort();
        TCoverTable table;
        if (!table.LoadFromFile(it->path().string())) std::abort();
        ++written;
    }
    if (written != (r.Ok ? r.Files : 0)) std::abort();
    // Nothing new beside the application folder: no entry climbed out.
    for (const auto& e : fs::directory_iterator(fuzz::ScratchDir(), ec))
        if (!before.count(e.path()) && e.path() != out) std::abort();
    fs::remove_all(out, ec);
    return 0;
}
