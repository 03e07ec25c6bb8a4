// qzd-cli validate --scheme F.zcp (--draw CODES | --issues FROM-TO | --in FILE [--all])
//                  [--report OUT.html] [--issue ISSUE]
// Filter validation: how the scheme's filters judge one draw (every condition with its value), the
// draws of a range of stored issues (verdict per filter and issue, with the totals), or the lines of
// a result file. --report writes the report page (HTML, UTF-8) as the validation window shows it.
#include <memory>

#include "Command.h"
#include "FilterRun.h"
#include "IssueSession.h"
#include "chip/AChipFunc.h"
#include "data/DataImport.h"
#include "main/SchemeFile.h"
#include "model/ChipStream.h"
#include "result/ResultFile.h"
#include "shell/AtomicFile.h"
#include "validate/FltValidate.h"

namespace qzd::cli {
namespace {

// Run checks that exactly one of the three sources is given, loads and prepares the scheme's
// filter factory, and passes it to one of the three Validate methods. Each of those writes its own
// JSON and text lines and hands its page to WriteReport, so --report works the same way in every
// mode.
class ValidateCommand : public Command {
public:
    ValidateCommand() : Command("validate", "filter validation against one draw, the stored history or a result file") {}

    void Setup(CLI::App& app) override {
        app.add_option("--scheme", scheme_, "scheme file (.zcp) whose filter sections are checked")->required();
        app.add_option("--draw", draw_, "one line to check: eight of 0..3");
        app.add_option("--issues", issues_, "the stored draws of the issues FROM-TO (TO before FROM: newest first)");
        app.add_option("--in", in_, "result file whose lines are checked");
        app.add_flag("--all", all_, "with --in: list every line, not only those a filter reports on");
        app.add_option("--report", report_, "write the report page (HTML) to this file");
        app.add_option("--issue", issue_, "current issue of the kinds that read the history (default: the newest)");
    }

    void Run(Context& ctx) override {
        // Each non-empty option adds 1 to the sum, so only a single source passes. For example,
        // --draw together with --in sums to 2 and is a usage error, and giving none sums to 0.
        if ((!draw_.empty()) + (!issues_.empty()) + (!in_.empty()) != 1)
            throw UsageError("give exactly one of --draw CODES, --issues FROM-TO or --in FILE");
        // The session lives until Run returns, so every filter that is prepared and executed below
        // sees this issue.
        const IssueSession session(ctx, issue_);
        TFilterFactory fac;
        UseSettings(fac, ctx);
        // Only the factory is handed to the loader, so only the scheme's filter sections are read
        // here.
        if (!LoadSchemeFile(scheme_, nullptr, &fac))
            throw Failure(std::string(kMsgOpenResultFailed) + "\n" + Quote(scheme_));
        // Preparing may ask questions, which go through the context's asker. The filters left out
        // at this step are listed by ReportSkipped once the chosen mode has finished.
        if (!fac.Prepare(ctx.Asker())) throw Failure(kMsgFltPrepareFailed);
        if (!draw_.empty()) ValidateDraw(ctx, fac);
        else if (!issues_.empty()) ValidateIssues(ctx, fac);
        else ValidateFile(ctx, fac);
        ReportSkipped(ctx.Out(), fac);
    }

private:
    void ValidateDraw(Context& ctx, TFilterFactory& fac) {
        // The text must be a complete line of codes before it is converted to a binary record;
        // otherwise the incomplete-validation message is thrown with the text quoted.
        if (!IsLineCodes(draw_)) throw Failure(std::string(kMsgValidateIncomplete) + "\n" + Quote(draw_));
        const TBinChipF rec = TAChipFunc::ChipStr2Bin(draw_);
        // One report per filter, each carrying every condition with its value and the 本容, 超容 and
        // total error counts.
        const auto reports = DebugLine(fac, rec, true);
        Output& out = ctx.Out();
        nlohmann::json list = nlohmann::json::array();
        for (const auto& r : reports) {
            nlohmann::json items = nlohmann::json::array();
            for (const auto& it : r.Items)
                items.push_back(
                    {{"condition", it.Condition}, {"value", it.Value}, {"failed", it.Failed}, {"over", it.Over}});
            nlohmann::json jf{{"name", r.FilterName}, {"failed", r.TotalErr}, {"level", r.LevelErr},
                              {"super", r.SupErr},    {"items", items}};
            if (!r.Message.empty()) jf["message"] = r.Message;
            list.push_back(jf);
            // A filter shows × as soon as its total error count is above zero, and √ otherwise.
            out.Line(r.FilterName + ": " + (r.TotalErr > 0 ? "×" : "√") + " (本容 " + std::to_string(r.LevelErr) + ", 超容 " +
                     std::to_string(r.SupErr) + ", 总容错 " + std::to_string(r.TotalErr) + ")");
            for (const auto& it : r.Items)
                out.Line(std::string("  ") + VerdictWord(it) + " " + it.Condition + " = " + it.Value);
        }
        // The kept verdict does not come from the reports. The record becomes the current line,
        // and the whole set's IsDelete judges its text view.
        SetCurLineBin(rec);
        const bool kept = !fac.IsDelete(CurLine().TextView());
        out.Json()["line"] = draw_;
        out.Json()["filters"] = list;
        out.Json()["kept"] = kept;
        out.Line(std::string("kept: ") + (kept ? "yes" : "no"));
        WriteReport(LineReportPage(LineReportTable(draw_, reports)));
    }

    void ValidateIssues(Context& ctx, TFilterFactory& fac) {
        // Per the option's help, a TO before FROM lists the newest issue first.
        const auto [from, to] = ParseIssueRange("--issues", issues_);
        const THisValidation v = ValidateHistory(fac, TDbQuery::GetDrawsBetween(from, to), ctx.Progress());
        Output& out = ctx.Out();
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& r : v.Rows) {
            rows.push_back({{"issue", r.Issue}, {"result", r.Result}, {"failed", r.Verdicts}, {"sum", r.Sum}, {"kept", r.Kept}});
            std::string line = r.Issue + "  " + r.Result + " ";
            // A verdict of 0 or less prints √, exactly 1 prints ×, and larger counts print as the
            // number. For example, the verdicts {0, 1, 3} give " √ × 3".
            for (int x : r.Verdicts) line += x <= 0 ? " √" : x == 1 ? " ×" : " " + std::to_string(x);
            out.Line(line + "  " + std::to_string(r.Sum));
        }
        nlohmann::json filters = nlohmann::json::array();
        std::string totals = "合计 " + std::to_string(v.Rows.size()) + " 期:";
        // Filters and Totals are read with the same index, one total for each filter name.
        for (size_t i = 0; i < v.Filters.size(); ++i) {
            filters.push_back({{"name", v.Filters[i]}, {"failed", v.Totals[i]}});
            totals += " " + v.Filters[i] + "=" + std::to_string(v.Totals[i]);
        }
        out.Line(totals + "  总容错=" + std::to_string(v.GrandTotal) + "  kept=" + std::to_string(v.KeptCount));
        auto& j = out.Json();
        j["rows"] = rows;
        j["filters"] = filters;
        j["issues"] = v.Rows.size();
        j["total"] = v.GrandTotal;
        j["kept"] = v.KeptCount;
        WriteReport(HistoryReportHtml(v));
    }

    void ValidateFile(Context& ctx, TFilterFactory& fac) {
        TChipStream stream;
        LoadResultFile(ctx.Out(), stream, in_);
        if (!stream.IsResultExists()) throw Failure(ValidateFailureText(kMsgValidateNoResult));
        // Compound records are expanded into single lines first. An empty LastError after a
        // failure means the progress was cancelled, not that the file was bad.
        if (!stream.UnCombineResult(ctx.Progress())) throw Failure(stream.LastError().empty() ? kMsgRunCancelled : stream.LastError());
        // RecordCount is read after the expansion, so n counts single lines rather than compound
        // records.
        const size_t n = static_cast<size_t>(stream.RecordCount);
        const TLineValidation v = ValidateLines(fac, stream.Records(), n, all_, ctx.Progress());
        ctx.ThrowIfCancelled();
        // Per filter: the lines it fails; and the lines the set keeps.
        std::vector<int64_t> failed(static_cast<size_t>(fac.GetCount()), 0);
        int64_t kept = 0;
        for (size_t i = 0; i < n; ++i) {
            SetCurLineBin(stream.Records()[i]);
            const auto line = CurLine().TextView();
            for (int f = 0; f < fac.GetCount(); ++f)
                if (fac.Get(f)->Prepared && fac.Get(f)->Execute(line) > 0) ++failed[static_cast<size_t>(f)];
            // A line counts as kept when the whole set would not delete it, independent of the
            // per-filter counts above.
            kept += !fac.IsDelete(line);
        }
        nlohmann::json filters = nlohmann::json::array();
        for (int f = 0; f < fac.GetCount(); ++f) {
            // Because of this skip, the JSON list can hold fewer entries than GetCount.
            if (!fac.Get(f)->Prepared) continue;
            filters.push_back({{"name", fac.Get(f)->Name}, {"failed", failed[static_cast<size_t>(f)]}});
            ctx.Out().Line(fac.Get(f)->Name + ": " + std::to_string(failed[static_cast<size_t>(f)]));
        }
        auto& j = ctx.Out().Json();
        j["lines"] = n;
        j["listed"] = v.Listed;
        j["filters"] = filters;
        j["kept"] = kept;
        ctx.Out().Line("lines: " + std::to_string(n) + ", kept: " + std::to_string(kept) + ", listed: " + std::to_string(v.Listed));
        WriteReport(v.Html);
    }

    // Without --report nothing is written. A failed atomic write throws the save-failed text for
    // the report path.
    void WriteReport(const std::string& html) const {
        if (report_.empty()) return;
        std::string why;
        if (!WriteFileAtomic(report_, html, &why)) throw Failure(SaveFailedText(report_));
    }

    std::string scheme_, draw_, issues_, in_, report_, issue_;
    bool all_ = false;
};

// The empty group name registers validate as a top-level command, unlike the db subcommands, which
// register under "db".
const CommandRegistrar validateRegistrar("", [] { return std::make_unique<ValidateCommand>(); });

}  // namespace
}  // namespace qzd::cli
