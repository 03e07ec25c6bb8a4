// qzd-cli export: the file outputs of the printing page.
//
//   qzd-cli export --in IN (--xlsx OUT | --txt OUT [--split N] | --report OUT)
//                  [--issue ISSUE] [--chip TEXT] [--fs-cols N] [--ds-cols N] [--separator S] [--empty-rows N]
//
// --xlsx the spreadsheet; --txt the plain text file, or with --split N the lines N to a file in
// OUT_00001.txt, OUT_00002.txt, ...; --report the formatted report (columns, separator and empty
// lines as the printing page sets them, with its defaults). --issue and --chip fill the headers
// (the compound bet defaults to the smallest one covering the set). Prints the files written.
#include <memory>
#include <string>
#include <vector>

#include "Command.h"
#include "chip/AChipFunc.h"
#include "main/ExcelExport.h"
#include "main/ResultFileHooks.h"
#include "main/ResultReport.h"
#include "main/TextExport.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "result/ResultFile.h"

namespace qzd::cli {
namespace {

// Every command reads result files, a formatted report or a media list among them: the readers of
// those formats are installed when the program starts.
[[maybe_unused]] const bool hooksInstalled = (InstallResultFileHooks(), true);

class ExportCommand : public Command {
public:
    ExportCommand() : Command("export", "write a result file as a spreadsheet, text files or a formatted report") {}

    void Setup(CLI::App& app) override {
        app.add_option("--in", in_, "result file to export")->required();
        auto* xlsx = app.add_option("--xlsx", xlsx_, "spreadsheet (.xlsx) to write");
        auto* txt = app.add_option("--txt", txt_, "plain text file to write (with --split: the base name)");
        auto* report = app.add_option("--report", report_, "formatted report to write");
        xlsx->excludes(txt)->excludes(report);
        txt->excludes(report);
        app.add_option("--split", split_, "lines per file (with --txt)")->needs(txt)->check(CLI::PositiveNumber);
        app.add_option("--issue", format_.Issue, "issue shown in the headers");
        app.add_option("--chip", format_.CurChip, "compound bet shown in the headers");
        app.add_option("--fs-cols", format_.FsCols, "report: compound records per row")->check(CLI::Range(1, 9));
        app.add_option("--ds-cols", format_.DsCols, "report: single lines per row")->check(CLI::Range(1, 9));
        app.add_option("--separator", format_.Separator, "report: between the groups of a single line");
        app.add_option("--empty-rows", format_.EmptyRowDis, "report: an empty line after every N rows")
            ->check(CLI::Range(1, 100000));
    }

    void Run(Context& ctx) override {
        if (xlsx_.empty() && txt_.empty() && report_.empty()) throw UsageError("one of --xlsx, --txt, --report is required");
        TChipStream stream;
        LoadResultFile(ctx.Out(), stream, in_);
        if (format_.CurChip.empty()) format_.CurChip = TAChipFunc::ChangeFormatDH2KH(stream.GetChipCodeByResult());
        LotInit();  // the lottery's name in the headers
        const TReportContext report = CurrentReportContext();

        std::vector<std::string> files;
        std::string err;
        bool ok = true;
        if (!xlsx_.empty()) {
            ok = WriteResultXlsx(stream, xlsx_, format_.Issue, format_.CurChip, report, &err);
            files.push_back(xlsx_);
        } else if (!report_.empty()) {
            ok = WriteResultReport(stream, report_, format_, report, &err);
            files.push_back(report_);
        } else if (split_ > 0) {
            ok = WriteSplitTextFiles(stream, txt_, split_, files, &err);
        } else {
            ok = stream.SaveToTxtFile(txt_);
            files.push_back(txt_);
        }
        if (!ok) {
            const std::string& target = files.empty() ? txt_ : files.front();
            throw Failure("对不起，投注结果输出失败！\n" + Quote(target) + (err.empty() ? "" : "\n" + err));
        }

        ctx.Out().Json()["files"] = files;
        for (const auto& f : files) ctx.Out().Line(f);
    }

private:
    std::string in_, xlsx_, txt_, report_;
    int split_ = 0;
    // The printing page's defaults: 2 compound records and 4 single lines a row, "-", 5 rows.
    TResultFormat format_{2, 4, "-", 5, {}, {}, {}};
};

const CommandRegistrar exportRegistrar("", [] { return std::make_unique<ExportCommand>(); });

}  // namespace
}  // namespace qzd::cli
