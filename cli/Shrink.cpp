// qzd-cli shrink: the result-menu shrink of a result file.
//
//   qzd-cli shrink --in IN --kind N -o OUT
//
// Kinds as in the result menu: 1..6 greedy shrink keeping "中8保7" .. "中8保2", 101..103 matrix
// shrink with the cover tables "中8保7" .. "中8保5" of the Matrix folder. Compound records are
// expanded into lines first. Prints the line counts before and after; a warning of the run (a
// table that does not cover every line) is shown as the message.
#include <iostream>
#include <memory>
#include <string>

#include "Command.h"
#include "chip/Chip.h"
#include "model/ChipStream.h"
#include "result/ResultFile.h"

namespace qzd::cli {
namespace {

class ShrinkCommand : public Command {
public:
    ShrinkCommand() : Command("shrink", "shrink a result file (kind 1..6 greedy, 101..103 cover tables)") {}

    void Setup(CLI::App& app) override {
        app.add_option("--in", in_, "result file to shrink")->required();
        app.add_option("--kind", kind_, "1..6: 中8保7..中8保2 greedy; 101..103: 中8保7..中8保5 with cover tables")
            ->required();
        app.add_option("-o,--out", out_, "result file to write")->required();
    }

    void Run(Context& ctx) override {
        const bool greedy = kind_ >= 1 && kind_ <= 6;
        const bool matrix = kind_ >= 101 && kind_ <= 103;
        if (!greedy && !matrix) throw UsageError("--kind must be 1..6 or 101..103");

        TChipStream stream;
        LoadResultFile(ctx.Out(), stream, in_);

        TChip chip;
        chip.SetResult(&stream);
        chip.Ask = ctx.Asker();
        chip.Progress = &ctx.Progress();
        std::string warning;
        chip.ShowMessage = [&warning](const std::string& m) {
            warning = m;
            std::cerr << ForTerminal(m) << "\n";
        };
        if (matrix) chip.MatrixDir = ctx.MatrixDir();

        const TChip::TShrinkRun run = chip.RunResultShrink(kind_);
        if (run.Empty) throw Failure(run.Text);
        ctx.ThrowIfCancelled(kMsgShrinkCancelled);
        if (run.Result == -1) throw Failure(kMsgShrinkCancelled);
        if (run.Result < 0) throw Failure(chip.GetChipMsg());
        if (!stream.SaveToFile(out_)) throw Failure("对不起，投注结果保存失败！\n" + Quote(out_));

        Output& out = ctx.Out();
        out.Json()["before"] = run.Before;
        out.Json()["after"] = run.Result;
        out.Json()["message"] = warning;
        out.Line("before: " + std::to_string(run.Before));
        out.Line("after: " + std::to_string(run.Result));
        if (!warning.empty()) out.Line("message: " + ForTerminal(warning));
    }

private:
    std::string in_, out_;
    int kind_ = 0;
};

const CommandRegistrar shrinkRegistrar("", [] { return std::make_unique<ShrinkCommand>(); });

}  // namespace
}  // namespace qzd::cli
