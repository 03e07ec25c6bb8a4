#include "FilterRun.h"

#include <filesystem>

#include "data/Database.h"
#include "filter/FilterFactory.h"
#include "filter/HistData.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "shell/Encoding.h"

namespace qzd::cli {

void UseSettings(TFilterFactoryBase& filters, Context& ctx) { filters.SetSettingsFile(&ctx.Settings()); }

TFilterRunResult RunFilters(TFilterFactoryBase& filters, TChipStream& result, TChipStream& removed, Context& ctx) {
    TFilterRunHooks hooks;
    hooks.Ask = ctx.Asker();
    TFilterRunResult r = RunFilter(filters, result, removed, ctx.Progress(), hooks);
    if (!r.Prepared || r.Cancelled) throw Failure(r.Message);
    ctx.ThrowIfCancelled(kMsgFltCancelled);
    return r;
}

THistorySession::THistorySession(Context& ctx, const std::string& issue) {
    const std::string home = ctx.AppHome();
    const bool haveFile = std::filesystem::exists(std::filesystem::path(home) / "Data" / "qzd.db");
    if (haveFile && !OpenLotteryDatabase(home)) throw Failure(dmLottery.LastError());
    CurIssue.clear();
    if (issue.empty()) return;
    if (issue.size() != 7 || issue.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError("--issue wants a seven-digit issue number such as 2024001; got \"" + Quote(issue) + "\"");
    if (!haveFile) throw Failure("对不起，没有找到数据库文件，无法读取第 " + issue + " 期的数据！");
    if (!THistData::IssueExists(issue)) throw Failure("对不起，数据库中没有第 " + issue + " 期的数据！");
    CurIssue = issue;
}

THistorySession::~THistorySession() {
    CurIssue.clear();
    dmLottery.Close();
}

std::vector<std::string> SplitMediaBatchFiles(const std::string& text) {
    std::vector<std::string> files;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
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

void ReportSkipped(Output& out, const std::vector<std::string>& skipped) {
    out.Json()["skipped"] = skipped;
    for (const auto& name : skipped) out.Line("skipped: " + Quote(name));
}

}  // namespace qzd::cli
