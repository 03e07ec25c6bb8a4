// qzd-cli result: work on a result file.
//
//   qzd-cli result convert IN OUT           copy a result set between formats
//   qzd-cli result combine IN OUT           merge lines into compound records
//   qzd-cli result expand IN OUT            expand compound records into lines
//   qzd-cli result sort IN OUT --kind N     sort by a result-menu kind (1, 21..30)
//   qzd-cli result page IN N                page N (1,000 records) as the result list shows it
//
// A file's format follows its extension: .txt and .zc are text (one bracket-form record per
// line), .jsm a media result list (read only), anything else the binary result stream.
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CliCommon.h"
#include "model/ChipStream.h"
#include "model/ChipText.h"
#include "shell/TextFile.h"

namespace qzd::cli {
namespace {

// Messages keep the system's wording; on a terminal a plain line break reads better.
std::string ForTerminal(std::string text) {
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
    return text;
}

IProgress& ProgressOf(Context& ctx) { return ctx.Progress ? *ctx.Progress : NullProgress(); }

void LoadInput(TChipStream& stream, const std::string& path) {
    if (!FileExists(path)) throw Failure("对不起，文件不存在：" + path);
    if (stream.LoadFromFile(path) < 0) {
        std::string message = kMsgOpenResultFailed;
        if (!stream.LastError().empty()) message += "\n" + stream.LastError();
        throw Failure(ForTerminal(message));
    }
}

void SaveOutput(TChipStream& stream, const std::string& path) {
    if (!IsWritableResultFormat(ResultFileFormatForPath(path))) throw Failure(kMsgMediaNotWritable);
    if (!stream.SaveToFile(path)) throw Failure("对不起，投注结果保存失败！");
}

void ReportCounts(Context& ctx, const TChipStream& stream) {
    Output& out = *ctx.Out;
    // Lines of a text file that were not read are named, not dropped silently.
    if (!stream.SkippedLines().empty()) {
        auto& list = out.Json()["skipped"] = nlohmann::json::array();
        for (const auto& s : stream.SkippedLines()) list.push_back({{"line", s.Line}, {"text", QuoteForMessage(s.Text)}});
        std::fprintf(stderr, "%s\n", ForTerminal(SkippedLinesText(stream.SkippedLines())).c_str());
    }
    out.Json()["records"] = stream.RecordCount;
    out.Json()["lines"] = stream.LineTotal;
    out.Line("records: " + std::to_string(stream.RecordCount));
    out.Line("lines: " + std::to_string(stream.LineTotal));
}

struct ResultArgs {
    std::string In, Out;
    int Kind = 0;
    int Page = 0;
};

// A subcommand that reads IN, changes the set and writes OUT.
void AddTransform(CLI::App* parent, std::map<CLI::App*, RunFunc>& runs, const std::string& name,
                  const std::string& help, std::function<void(Context&, TChipStream&, const ResultArgs&)> work,
                  bool withKind = false) {
    auto* sub = parent->add_subcommand(name, help);
    auto a = std::make_shared<ResultArgs>();
    sub->add_option("IN", a->In, "result file to read")->required();
    sub->add_option("OUT", a->Out, "result file to write")->required();
    if (withKind)
        sub->add_option("--kind", a->Kind, "1 by characters; 21/22 line count up/down; 23..30 by odds")->required();
    runs[sub] = [a, work](Context& ctx) {
        TChipStream stream;
        LoadInput(stream, a->In);
        work(ctx, stream, *a);
        SaveOutput(stream, a->Out);
        ReportCounts(ctx, stream);
    };
}

RunFunc Setup(CLI::App& app) {
    auto* sub = app.add_subcommand("result", "convert, combine, expand, sort or page a result file");
    sub->require_subcommand(1);
    auto runs = std::make_shared<std::map<CLI::App*, RunFunc>>();

    AddTransform(sub, *runs, "convert", "copy a result set between formats", [](Context&, TChipStream&, const ResultArgs&) {});
    AddTransform(sub, *runs, "combine", "merge lines into compound records",
                 [](Context& ctx, TChipStream& s, const ResultArgs&) {
                     UserCancelFlag().store(false);
                     if (!s.CombineResult(ProgressOf(ctx))) throw Failure("合成复式操作被取消！");
                 });
    AddTransform(sub, *runs, "expand", "expand compound records into lines",
                 [](Context& ctx, TChipStream& s, const ResultArgs&) {
                     if (!s.UnCombineResult(ProgressOf(ctx)))
                         throw Failure(ForTerminal(s.LastError().empty() ? "对不起，分解复式被用户取消！" : s.LastError()));
                 });
    AddTransform(
        sub, *runs, "sort", "sort by a result-menu kind",
        [](Context& ctx, TChipStream& s, const ResultArgs& a) {
            if (a.Kind <= 0) throw UsageError("--kind must be a result-menu kind (1, 21..30)");
            if (!s.Sort(a.Kind, ProgressOf(ctx), ctx.Ask)) {
                std::string why = s.LastError().empty() ? "本期没有赔率数据" : s.LastError();
                throw Failure("对不起，投注结果没有排序：" + why);
            }
        },
        true);

    auto* page = sub->add_subcommand("page", "page N (1,000 records) as the result list shows it");
    auto pa = std::make_shared<ResultArgs>();
    page->add_option("IN", pa->In, "result file to read")->required();
    page->add_option("N", pa->Page, "page number, from 1")->required();
    (*runs)[page] = [pa](Context& ctx) {
        if (pa->Page < 1) throw UsageError("the page number starts at 1");
        TChipStream stream;
        LoadInput(stream, pa->In);
        std::vector<std::string> items;
        stream.GetChipStrByPage(items, pa->Page);
        Output& out = *ctx.Out;
        out.Json()["page"] = pa->Page;
        out.Json()["pages"] = stream.FGetPageCount();
        out.Json()["items"] = items;
        out.Line("page " + std::to_string(pa->Page) + " of " + std::to_string(stream.FGetPageCount()));
        for (const auto& item : items) out.Line(item);
    };

    return [sub, runs](Context& ctx) {
        for (auto* chosen : sub->get_subcommands()) {
            auto it = runs->find(chosen);
            if (it != runs->end()) it->second(ctx);
        }
    };
}

Registrar reg("result", Setup);

}  // namespace
}  // namespace qzd::cli
