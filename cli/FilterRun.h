#pragma once
// The filter-run steps that `filter` and `run` share: a filter set that finds plug-in filters
// through the settings file, the run with its answers and progress, and the report of the filters
// skipped because their conditions did not parse (the user answered --yes).
#include <string>
#include <vector>

#include "Context.h"
#include "filter/ExecuteFilter.h"

namespace qzd {
class TChipStream;
}

namespace qzd::cli {

// Plug-in filters named by a filter set are found through the settings file, as in the main window.
void UseSettings(TFilterFactoryBase& filters, Context& ctx);
// The filter run; Failure with the run message when it ends at the preparation or is cancelled.
TFilterRunResult RunFilters(TFilterFactoryBase& filters, TChipStream& result, TChipStream& removed, Context& ctx);
// Names of the filters the run left out: their conditions did not parse and the answer was yes.
std::vector<std::string> SkippedFilters(const TFilterFactoryBase& filters);
// --media-batch F1.jsm,F2.jsm,…: the files of a batch media run.
std::vector<std::string> SplitMediaBatchFiles(const std::string& text);

// JSON key `skipped` (the names, possibly none) and one text line per skipped filter, with the
// reason its preparation gave when it named one.
void ReportSkipped(Output& out, const TFilterFactoryBase& filters);

}  // namespace qzd::cli
