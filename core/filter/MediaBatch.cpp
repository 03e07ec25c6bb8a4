#include "filter/MediaBatch.h"

#include <memory>

#include "filter/FltText.h"
#include "filter/MediaFilters.h"
#include "shell/IniFile.h"
#include "shell/TextFile.h"

namespace qzd {

void BuildMediaBatch(TFilterFactoryBase& filters, const TMediaBatch& batch) {
    filters.Clear();
    for (const auto& file : batch.Files) {
        auto f = std::make_unique<TSupMTFilter>();
        f->FilterStr = file;
        f->CanTotalErr = true;
        filters.Add(std::move(f));
    }
    filters.SetTotalCanErr(batch.TotalOn, batch.TotalOn ? batch.Low : 0, batch.TotalOn ? batch.High : 0);
}

std::string MediaBatchText(const TMediaBatch& batch) {
    std::string out;
    if (batch.TotalOn) out = "E|" + std::to_string(batch.Low) + "-" + std::to_string(batch.High) + ";";
    for (size_t i = 0; i < batch.Files.size(); ++i) out += (i ? ";" : "") + batch.Files[i];
    return out;
}

TMediaBatch ParseMediaBatchText(std::string_view text) {
    TMediaBatch b;
    size_t start = 0;
    bool first = true;
    for (;;) {
        const size_t semi = text.find(';', start);
        std::string entry = Trim(text.substr(start, semi == std::string_view::npos ? semi : semi - start));
        int lo = 0, hi = 0;
        if (first && TFilter::GetCanErrStatus(entry, 'E', lo, hi)) {
            b.TotalOn = true;
            b.Low = lo;
            b.High = hi;
        } else if (!entry.empty()) {
            b.Files.push_back(entry);
        }
        first = false;
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    return b;
}

bool SaveMediaBatch(const std::string& path, const TMediaBatch& batch) {
    TExtIniFile ini(path, false);
    ini.WriteString(kFltSection, kMediaBatchKey, MediaBatchText(batch));
    return ini.Save();
}

bool LoadMediaBatch(const std::string& path, TMediaBatch& batch) {
    if (!FileExists(path)) return false;
    TExtIniFile ini(path, false);
    if (!ini.ValueExists(kFltSection, kMediaBatchKey)) return false;
    batch = ParseMediaBatchText(ini.ReadString(kFltSection, kMediaBatchKey, ""));
    return true;
}

}  // namespace qzd
