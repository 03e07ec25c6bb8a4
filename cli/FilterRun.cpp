/*
 * Connects a filter set to the engine's filter run for the command line. UseSettings points the
 * set at the context's settings, and RunFilters runs it with the context's asker and progress.
 * SkippedFilters and ReportSkipped then read the Prepared flag and PrepareError that each filter
 * carries after that run. SplitMediaBatchFiles is a separate comma splitter.
 */
#include "FilterRun.h"

#include "filter/FilterFactory.h"
#include "model/ChipStream.h"
#include "shell/Encoding.h"

namespace qzd::cli {

void UseSettings(TFilterFactoryBase& filters, Context& ctx) { filters.SetSettingsFile(&ctx.Settings()); }

TFilterRunResult RunFilters(TFilterFactoryBase& filters, TChipStream& result, TChipStream& removed, Context& ctx) {
    TFilterRunHooks hooks;
    hooks.Ask = ctx.Asker();
    TFilterRunResult r = RunFilter(filters, result, removed, ctx.Progress(), hooks);
    // An unprepared run and a cancel the engine noticed both end as Failure with the run's own
    // message; the context check that follows catches a cancel the engine let pass.
    if (!r.Prepared || r.Cancelled) throw Failure(r.Message);
    ctx.ThrowIfCancelled(kMsgFltCancelled);
    return r;
}

std::vector<std::string> SplitMediaBatchFiles(const std::string& text) {
    std::vector<std::string> files;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // With no comma, npos as the length takes the rest of the text. Pieces are trimmed and
        // empty ones are dropped, so " a,,b, " gives a and b.
        std::string f = Trim(text.substr(start, comma == std::string::npos ? comma : comma - start));
        if (!f.empty()) files.push_back(f);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return files;
}

std::vector<std::string> SkippedFilters(const TFilterFactoryBase& filters) {
    std::vector<std::string> names;
    for (int i = 0; i < filters.GetCount(); ++i)
        if (!filters.Get(i)->Prepared) names.push_back(filters.Get(i)->Name);
    return names;
}

void ReportSkipped(Output& out, const TFilterFactoryBase& filters) {
    out.Json()["skipped"] = SkippedFilters(filters);
    for (int i = 0; i < filters.GetCount(); ++i) {
        const TFilter& f = *filters.Get(i);
        if (f.Prepared) continue;
        out.Line("skipped: " + Quote(f.Name) + (f.PrepareError.empty() ? "" : " (" + Quote(f.PrepareError) + ")"));
    }
}

}  // namespace qzd::cli
