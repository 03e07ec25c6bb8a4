// qzd-cli run: a scheme's whole job, the way the main window does it: generate the result set
// from the scheme's bet section, then run the scheme's filter set over it, and save the kept lines.
//
//   qzd-cli run --scheme FILE.zcp -o OUT [--removed FILE]
//
// A scheme without filters gives the generated set. A filter whose conditions do not parse asks
// " 过滤条件设置错误，忽略并继续吗？" after its name (answered by --yes / --no). Output: the line
// count of the bet, the line count after the filters and the run message.
#include <memory>
#include <string>

#include "CliCommon.h"
#include "chip/Chip.h"
#include "filter/ExecuteFilter.h"
#include "filter/FilterFactory.h"
#include "model/ChipStream.h"
#include "shell/AtomicFile.h"
#include "shell/IniFile.h"

namespace qzd::cli {
namespace {

struct RunArgs {
    std::string Scheme, Out, Removed;
};

RunFunc Setup(CLI::App& app) {
    auto* sub = app.add_subcommand("run", "a scheme's whole job: its bet, then its filters");
    auto a = std::make_shared<RunArgs>();
    sub->add_option("--scheme", a->Scheme, "scheme file (.zcp) with the bet and the filter set")->required();
    sub->add_option("-o,--out", a->Out, "result file for the kept lines (.txt text, other extensions binary)")
        ->required();
    sub->add_option("--removed", a->Removed, "result file for the lines the filters removed");

    return [a](Context& ctx) {
        TChipStream result;
        TChip chip;
        chip.SetResult(&result);
        chip.Ask = ctx.Ask;
        chip.Progress = ctx.Progress;
        if (!chip.LoadFromFile(a->Scheme)) throw Failure("投注方案调出失败，请检查文件是否正确！");
        if (chip.ChipMode == kModeShrink || chip.ChipMode == kModeDanShrink) chip.MatrixDir = ctx.AppHome() + "Matrix/";
        if (!chip.Validate())
            throw Failure(chip.GetChipMsg().empty() ? std::string(kMsgChipSetWrong) : chip.GetChipMsg());
        const int betLines = chip.Execute();
        if (betLines < 0) throw Failure(chip.GetChipMsg());

        // Plug-in filters named by the scheme are found through the settings file, as in the main window.
        TFilterFactory filters;
        std::unique_ptr<TExtIniFile> settings;
        const std::string home = ctx.AppHome ? ctx.AppHome() : std::string();
        if (!home.empty()) {
            settings = std::make_unique<TExtIniFile>(home + "/qzd.ini", false);
            filters.SetSettingsFile(settings.get());
        }
        if (!filters.LoadFromFile(a->Scheme)) throw Failure("投注方案调出失败，请检查文件是否正确！");

        TChipStream removed;
        std::string message;
        int64_t after = result.LineTotal;
        if (filters.GetCount() > 0) {
            TFilterRunHooks hooks;
            hooks.Ask = ctx.Ask;
            TFilterRunResult run =
                RunFilter(filters, result, removed, ctx.Progress ? *ctx.Progress : NullProgress(), hooks);
            if (!run.Prepared || run.Cancelled) throw Failure(run.Message);
            after = run.After;
            message = run.Message;
        } else if (betLines == 0) {
            message = chip.GetChipMsg();
        }

        // Both outputs go to temporary files first and are renamed one after the other (see Filter.cpp).
        TFileCommitBatch outputs;
        if (!result.SaveToFile(a->Out)) throw Failure("对不起，投注结果保存失败！");
        if (!a->Removed.empty() && !removed.SaveToFile(a->Removed)) throw Failure("对不起，投注结果保存失败！");
        if (!outputs.Commit()) throw Failure("对不起，投注结果保存失败！");

        Output& out = *ctx.Out;
        out.Json()["bet"] = betLines;
        out.Json()["after"] = after;
        out.Json()["removed"] = removed.LineTotal;
        out.Json()["filters"] = filters.GetCount();
        out.Json()["message"] = message;
        out.Line("bet: " + std::to_string(betLines));
        out.Line("after: " + std::to_string(after));
        if (!message.empty()) out.Line("message: " + message);
    };
}

Registrar reg("run", Setup);

}  // namespace
}  // namespace qzd::cli
