// qzd-cli result chance --in IN --issue ISSUE: the estimated chance that the set holds the draw,
// from the issue's goal-count odds.
#include <cstdio>
#include <memory>

#include "IssueSession.h"
#include "data/EuroBet.h"
#include "data/OddsChance.h"
#include "model/ChipStream.h"
#include "result/ResultFile.h"

namespace qzd::cli {
namespace {

class ChanceCommand : public Command {
public:
    ChanceCommand() : Command("chance", "estimated chance that the set holds the draw, from the goal-count odds") {}

    void Setup(CLI::App& app) override {
        app.add_option("--in", in_, "result file")->required();
        app.add_option("--issue", issue_, "issue whose goal-count odds are used")->required();
    }

    void Run(Context& ctx) override {
        TChipStream stream;
        // The result file is loaded before the odds are looked up, so a missing or unreadable file
        // fails first.
        LoadResultFile(ctx.Out(), stream, in_);
        const IssueSession session(ctx, issue_);
        // The chances come back empty when the issue lacks complete goal-count odds, and the next
        // line turns that into a Failure.
        const auto p = JqsCodeChances(TEuroBet::GetJqsBetByIssue(issue_));
        if (!p) throw Failure("对不起，本期没有完整的进球数赔率数据，无法估算命中概率！");
        const double chance = SetChance(*p, stream);
        Output& out = ctx.Out();
        out.Json()["chance"] = chance;
        out.Json()["lines"] = stream.LineTotal;
        char buf[64];
        // The chance is a fraction, so 0.1234 prints as "12.34%"; 64 bytes is far more than this
        // format needs.
        std::snprintf(buf, sizeof buf, "%.2f%%", chance * 100.0);
        out.Line(std::string("按进球数赔率估算命中概率：") + buf + "（估算，" + std::to_string(stream.LineTotal) + " 注）");
    }

private:
    std::string in_, issue_;
};

const CommandRegistrar resultChanceRegistrar("result", [] { return std::make_unique<ChanceCommand>(); });

}  // namespace
}  // namespace qzd::cli
