// qzd-cli bet: generate a result set from a compound bet in one of the bet modes.
//
//   qzd-cli bet --chip TEXT --mode NAME [--set TEXT] [--banker MASK] -o OUT
//   qzd-cli bet --scheme FILE.zcp -o OUT
//
// The compound bet is given in bracket or comma form, the codes of each position in choice order
// (first choice first). The settings are checked as the main window checks them before a run;
// the result file's format follows its extension. Prints the line total and the record count;
// a failed run ends with the generator's message (exit status 1) and writes nothing.
#include <memory>
#include <string>

#include "BetRun.h"
#include "Command.h"
#include "chip/AChipFunc.h"
#include "chip/Chip.h"
#include "model/ChipStream.h"

namespace qzd::cli {
namespace {

class BetCommand : public Command {
public:
    BetCommand() : Command("bet", "generate a result set from a compound bet and a bet mode") {}

    void Setup(CLI::App& app) override {
        auto* chipOpt =
            app.add_option("--chip", chip_, "compound bet, e.g. 0(102)2(01)32(23)(02) or 0,102,2,01,3,2,23,02");
        auto* modeOpt = app.add_option("--mode", mode_,
                                       "bet mode: 普通胆拖, 分组胆拖, 分组叠加, 标准缩水, 加胆缩水, 标准注水, 冷号注水, 全排列");
        auto* setOpt = app.add_option("--set", set_, "mode settings, e.g. 2-6, 中8保7, 中8保7:YnnnnnnY");
        auto* bankerOpt = app.add_option("--banker", banker_, "banker mask of the shrink modes: Y/n per position, e.g. YnnnnnnY");
        auto* schemeOpt = app.add_option("--scheme", scheme_, "take compound bet, mode and settings from a scheme file");
        app.add_option("-o,--out", out_, "result file (.txt text, other extensions the binary stream)")->required();
        schemeOpt->excludes(chipOpt)->excludes(modeOpt)->excludes(setOpt)->excludes(bankerOpt);
        chipOpt->needs(modeOpt);
    }

    void Run(Context& ctx) override {
        TChipStream stream;
        TChip chip;
        WireChip(chip, stream, ctx);
        if (!scheme_.empty()) {
            LoadChipScheme(chip, scheme_);
        } else if (!chip_.empty()) {
            if (!banker_.empty()) CheckPositionMask("--banker", banker_);
            chip.Chip = TAChipFunc::ChangeFormatKH2DH(chip_);
            chip.ChipMode = mode_;
            chip.ChipSet = set_;
            if (!banker_.empty()) chip.KeepSet = banker_;
        } else {
            throw UsageError("bet needs --chip and --mode, or --scheme");
        }
        const int lines = ExecuteChip(chip, ctx);
        if (!stream.SaveToFile(out_)) throw Failure("对不起，投注结果保存失败！\n" + Quote(out_));

        // A run without lines leaves the generator's message; it is shown with the counts.
        const std::string message = lines == 0 ? chip.GetChipMsg() : std::string();
        Output& out = ctx.Out();
        out.Json()["lines"] = lines;
        out.Json()["records"] = stream.RecordCount;
        out.Json()["message"] = message;
        out.Line("lines: " + std::to_string(lines));
        out.Line("records: " + std::to_string(stream.RecordCount));
        if (!message.empty()) out.Line("message: " + ForTerminal(message));
    }

private:
    std::string chip_, mode_, set_, banker_, scheme_, out_;
};

const CommandRegistrar betRegistrar("", [] { return std::make_unique<BetCommand>(); });

}  // namespace
}  // namespace qzd::cli
