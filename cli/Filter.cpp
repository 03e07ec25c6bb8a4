// qzd-cli filter: a filter run over a result file, or the debug records of one line.
//
//   filter --in IN -o KEPT [--removed OUT] (--scheme F | --flt F | --set NAME=TEXT ...)
//          [--total LOW-HIGH] [--comm-err TEXT]
//   filter (--scheme F | --flt F | --set NAME=TEXT ...) --debug CODES
//   filter --in IN -o KEPT --media-batch F1.jsm,F2.jsm,... [--total LOW-HIGH]
//   any of them with [--issue ISSUE]: the current issue of the kinds that read the history
//
// The filter set comes from the sections "过滤"/"容错" of a scheme or .flt file, or from --set
// options (filter name = condition text; ";" separates lines). --total turns the total tolerance
// on, with every filter of the set taking part. A filter whose conditions do not parse asks
// " 过滤条件设置错误，忽略并继续吗？", answered by --yes / --no; so does a run in which a plug-in
// could not answer some lines (a script error or limit on them): --yes keeps those lines and the
// message names the filter and the count, --no stops the run (exit 1, nothing written).
#include <memory>
#include <string>
#include <vector>

#include "Command.h"
#include "FilterRun.h"
#include "IssueSession.h"
#include "result/ResultFile.h"
#include "filter/CommFilter.h"
#include "filter/ExecuteFilter.h"
#include "filter/FilterFactory.h"
#include "filter/FltText.h"
#include "filter/MediaBatch.h"
#include "model/ChipStream.h"
#include "shell/TextFile.h"

namespace qzd::cli {
namespace {

constexpr const char* kMsgBadLine =
    "对不起，所设置的投注结果错误，请重新设置！\r\n\r\n请按数字格式输入一个单式投注结果，例如：\r\n● 01230123";
constexpr const char* kMsgFilterNotSet = "对不起，过滤条件未设置或设置错误!";

struct Args {
    std::string In, Out, Removed, Scheme, Flt, Total, CommErr, Debug;
    std::vector<std::string> Sets;
    // History, hit and media kinds.
    std::string Issue, MediaBatch;
};

void ParseTotal(const std::string& text, int& low, int& high) {
    size_t dash = text.find('-', 1);
    if (dash == std::string::npos || !TryStrToInt(text.substr(0, dash), low) ||
        !TryStrToInt(text.substr(dash + 1), high) || low < 0 || high < low)
        throw UsageError("--total wants LOW-HIGH, for example 0-2");
}

// Batch media filtering: one super media filter per file, all in one total tolerance.
void BuildMediaBatchSet(const Args& a, TFilterFactory& fac) {
    TMediaBatch batch;
    batch.Files = SplitMediaBatchFiles(a.MediaBatch);
    if (batch.Files.empty()) throw UsageError("--media-batch wants F1.jsm,F2.jsm,...");
    if (!a.Total.empty()) {
        batch.TotalOn = true;
        ParseTotal(a.Total, batch.Low, batch.High);
    }
    BuildMediaBatch(fac, batch);
}

void BuildFilterSet(const Args& a, Context& ctx, TFilterFactory& fac) {
    const int sources = (!a.Scheme.empty()) + (!a.Flt.empty()) + (!a.Sets.empty()) + (!a.MediaBatch.empty());
    if (sources != 1) throw UsageError("give the filter set by exactly one of --scheme, --flt, --set or --media-batch");
    if (!a.MediaBatch.empty()) {
        BuildMediaBatchSet(a, fac);
        return;
    }
    UseSettings(fac, ctx);
    const std::string& file = !a.Scheme.empty() ? a.Scheme : a.Flt;
    if (!file.empty()) {
        if (!fac.LoadFromFile(file)) throw Failure(std::string(kMsgOpenResultFailed) + "\n" + Quote(file));
    }
    for (const auto& s : a.Sets) {
        size_t eq = s.find('=');
        if (eq == std::string::npos || Trim(s.substr(0, eq)).empty())
            throw UsageError("--set wants NAME=TEXT, for example --set '分组场次过滤=K|进球和值:YYnnnnnn:0~2'; got \"" +
                             Quote(s) + "\"");
        TFilter* f = fac.Add(s.substr(0, eq));
        if (!f) throw Failure(kMsgFltCreateFailed);
        f->FilterStr = s.substr(eq + 1);
    }
    if (!a.CommErr.empty()) {
        auto* comm = dynamic_cast<TCommFilterBase*>(fac.Find(kCommFltName));
        if (!comm) throw UsageError("--comm-err needs the filter 常用过滤 in the set");
        comm->CanErrStr = a.CommErr;
    }
    if (!a.Total.empty()) {
        int low = 0, high = 0;
        ParseTotal(a.Total, low, high);
        fac.SetTotalCanErr(true, low, high);
        for (int i = 0; i < fac.GetCount(); ++i) fac.Get(i)->CanTotalErr = true;
    }
}

void RunDebug(const Args& a, Context& ctx, TFilterFactory& fac) {
    if (!IsLineCodes(a.Debug)) throw Failure(kMsgBadLine);
    Output& out = ctx.Out();
    nlohmann::json list = nlohmann::json::array();
    out.Line("line: " + a.Debug);
    for (int i = 0; i < fac.GetCount(); ++i) {
        TFilter* f = fac.Get(i);
        nlohmann::json jf;
        jf["name"] = f->Name;
        if (!f->Prepare()) {
            jf["message"] = kMsgFilterNotSet;
            jf["items"] = nlohmann::json::array();
            list.push_back(jf);
            out.Line(f->Name + ": " + kMsgFilterNotSet);
            continue;
        }
        SetCurLineText(a.Debug);
        TDebugResult rec;
        f->Debug(CurLine().TextView(), true, rec);
        nlohmann::json items = nlohmann::json::array();
        out.Line(f->Name + ": " + (rec.TotalErr ? "滤除" : "保留") + " (被滤除次数 " + std::to_string(rec.TotalErr) +
                 ", " + (f->CanErr ? std::to_string(f->CanErrMin) + " - " + std::to_string(f->CanErrMax) : "无容错") + ")");
        for (auto& it : rec.Items) {
            items.push_back({{"condition", it.Condition}, {"value", it.Value}, {"failed", it.Failed}});
            out.Line(std::string("  ") + (it.Failed ? "× " : "  ") + it.Condition + " = " + it.Value);
        }
        if (!rec.Message.empty()) jf["message"] = rec.Message;
        jf["items"] = items;
        jf["level"] = rec.LevelErr;
        jf["super"] = rec.SupErr;
        jf["total"] = rec.TotalErr;
        list.push_back(jf);
    }
    // The verdict of the whole set for the line, as the run would decide it.
    SetCurLineText(a.Debug);
    bool removed = fac.IsDelete(CurLine().TextView());
    out.Line(std::string("verdict: ") + (removed ? "滤除" : "保留"));
    out.Json()["line"] = a.Debug;
    out.Json()["filters"] = list;
    out.Json()["verdict"] = removed ? "滤除" : "保留";
}

void RunFilterCommand(const Args& a, Context& ctx) {
    // The kinds that read the database (odds windows' presets, media, history) see this issue.
    const IssueSession issue(ctx, a.Issue);
    TFilterFactory fac;
    BuildFilterSet(a, ctx, fac);
    if (!a.Debug.empty()) {
        RunDebug(a, ctx, fac);
        return;
    }
    if (a.In.empty() || a.Out.empty()) throw UsageError("a filter run needs --in and -o");
    TChipStream result, removed;
    LoadResultFile(ctx.Out(), result, a.In);

    const TFilterRunResult r = RunFilters(fac, result, removed, ctx);
    // Both outputs are written to temporary files first and renamed only when both are written,
    // one after the other: a failure leaves both old files, a kill at worst the second one old.
    TFileCommitBatch outputs;
    if (!result.SaveToFile(a.Out)) throw Failure(SaveFailedText(a.Out));
    if (!a.Removed.empty() && !removed.SaveToFile(a.Removed)) throw Failure(SaveFailedText(a.Removed));
    if (!outputs.Commit()) throw Failure(SaveFailedText(a.Out));

    Output& out = ctx.Out();
    auto& j = out.Json();
    j["before"] = r.Before;
    j["after"] = r.After;
    j["removed"] = r.Removed;
    j["seconds"] = static_cast<double>(r.ElapsedMs) / 1000.0;
    j["message"] = r.Message;
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < fac.GetCount(); ++i)
        list.push_back({{"name", fac.Get(i)->Name}, {"failed", fac.Get(i)->FailCount}, {"unanswered", fac.Get(i)->NoAnswerCount}});
    j["filters"] = list;
    out.Line(ForTerminal(r.Message));
    ReportSkipped(out, fac);
}

class FilterCommand : public Command {
public:
    FilterCommand() : Command("filter", "run a filter set over a result file, or show its debug records for one line") {}

    void Setup(CLI::App& app) override {
        app.add_option("--in", a_.In, "result file to filter (.txt/.zc text, .jsm media, else binary)");
        app.add_option("-o,--out", a_.Out, "result file for the kept lines");
        app.add_option("--removed", a_.Removed, "result file for the removed lines");
        app.add_option("--scheme", a_.Scheme, "scheme file (.zcp): sections 过滤 and 容错");
        app.add_option("--flt", a_.Flt, "filter settings file (.flt)");
        app.add_option("--set", a_.Sets, "NAME=TEXT: a filter and its condition text (repeatable)");
        app.add_option("--total", a_.Total, "total tolerance LOW-HIGH (every filter takes part)");
        app.add_option("--comm-err", a_.CommErr, "tolerance text of 常用过滤, e.g. 断点数|进球和值|");
        app.add_option("--debug", a_.Debug, "8 codes: print every filter's debug records for this line");
        // History, hit and media kinds.
        app.add_option("--issue", a_.Issue, "current issue of the kinds that read the history (default: the newest)");
        app.add_option("--media-batch", a_.MediaBatch, "F1.jsm,F2.jsm,...: one super media filter per file (--total)");
    }

    void Run(Context& ctx) override { RunFilterCommand(a_, ctx); }

private:
    Args a_;
};

const CommandRegistrar filterRegistrar("", [] { return std::make_unique<FilterCommand>(); });

}  // namespace
}  // namespace qzd::cli
