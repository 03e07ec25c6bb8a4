// qzd-cli result restore IN: the compound bet that covers the result set (投注结果还原): each
// position's codes of all records combined.
#include <memory>

#include "chip/AChipFunc.h"
#include "main/ResultOps.h"
#include "model/ChipStream.h"
#include "model/ChipText.h"
#include "result/ResultFile.h"
#include "result/ResultOpsCli.h"

namespace qzd::cli {
namespace {

class RestoreCommand : public Command {
public:
    RestoreCommand() : Command("restore", "the compound bet covering the result set (投注结果还原)") {}

    void Setup(CLI::App& app) override { app.add_option("IN", in_, "result file to read")->required(); }

    void Run(Context& ctx) override {
        TChipStream stream;
        LoadResultFile(ctx.Out(), stream, in_);
        // An empty set is refused before any union is formed.
        if (!stream.IsResultExists()) throw Failure(kMsgRestoreEmpty);
        // GetChipCount below is the product of each position's code count; two positions holding
        // two codes and six holding one give 4 lines.
        const TBinChipF chip = UnionOfRecords(stream.GetAllChipBin());
        Output& out = ctx.Out();
        out.Json()["chip"] = ChipText::Bracket(chip);
        out.Json()["comma"] = ChipText::Comma(chip);
        // Two text forms of the same chip, bracket and comma, are reported side by side.
        out.Json()["count"] = TAChipFunc::GetChipCount(chip);
        out.Json()["info"] = TAChipFunc::GetChipInfo(chip);
        // These counts describe the input set, which is read but never saved here.
        ReportCounts(out, stream);
        ReportMessage(ctx, RestoreReport(chip));
    }

private:
    std::string in_;
};

const CommandRegistrar resultRestoreRegistrar("result", [] { return std::make_unique<RestoreCommand>(); });

}  // namespace
}  // namespace qzd::cli
