// qzd-cli chip TEXT [--lines]: what a bet text stands for.
//
// A comma text is turned into bracket form first (typed order kept); the command shows both
// forms, the line count, the information text and, with --lines, every single line the bet
// covers. A text that fails the bet check is still described, and the check's message ends
// the run with exit status 1.
#include <memory>
#include <string>
#include <vector>

#include "Command.h"
#include "chip/AChipFunc.h"
#include "model/LineExpand.h"

namespace qzd::cli {
namespace {

// Every single line of a record in ascending line order, as single-line text.
std::vector<std::string> ExpandLines(const TBinChipF& rec) {
    std::vector<std::string> lines;
    ForEachLine(rec, [&lines](const TBinChipF& line) { lines.push_back(TAChipFunc::ChipBin2StrD(TAChipFunc::ChipBin2DS(line))); });
    return lines;
}

class ChipCommand : public Command {
public:
    ChipCommand() : Command("chip", "describe a bet text in bracket or comma form") {}

    void Setup(CLI::App& app) override {
        app.add_option("TEXT", text_, "bet text, e.g. 0(102)2(01)32(23)(02) or 0,102,2,01,3,2,23,02")->required();
        app.add_flag("--lines", withLines_, "also list every single line the bet covers");
    }

    void Run(Context& ctx) override {
        const std::string bracket = TAChipFunc::ChangeFormatDH2KH(text_);
        const std::string comma = TAChipFunc::ChangeFormatKH2DH(bracket);
        const TBinChipF rec = TAChipFunc::ChipStr2Bin(bracket);
        const int count = TAChipFunc::GetChipCount(rec);
        const std::string info = TAChipFunc::GetChipInfo(rec);
        const std::string message = TAChipFunc::ValidateChip(bracket);

        Output& out = ctx.Out();
        auto& j = out.Json();
        j["bracket"] = bracket;
        j["comma"] = comma;
        j["count"] = count;
        j["info"] = info;
        j["message"] = message;
        out.Line("bracket: " + bracket);
        out.Line("comma: " + comma);
        out.Line("count: " + std::to_string(count));
        out.Line("info: " + info);
        if (withLines_) {
            std::vector<std::string> lines = ExpandLines(rec);
            for (const auto& l : lines) out.Line(l);
            j["lines"] = std::move(lines);
        }
        if (!message.empty()) {
            // The description is still wanted; the check's verdict decides the exit status.
            out.Flush();
            throw Failure(message);
        }
    }

private:
    std::string text_;
    bool withLines_ = false;
};

const CommandRegistrar chipRegistrar("", [] { return std::make_unique<ChipCommand>(); });

}  // namespace
}  // namespace qzd::cli
