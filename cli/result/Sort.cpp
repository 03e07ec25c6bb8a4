// qzd-cli result sort IN OUT --kind N [--issue ISSUE | --odds FILE.pl]: the set sorted by a
// result-menu kind (1 by characters, 21/22 by line count up/down, 23..30 by odds). The odds sorts
// take the stored odds of the issue or those of an odds file.
#include <memory>
#include <optional>

#include "IssueSession.h"
#include "data/EuroBet.h"
#include "data/OddsSort.h"
#include "model/ChipStream.h"
#include "result/ResultFile.h"
#include "shell/TextFile.h"

namespace qzd::cli {
namespace {

class SortCommand : public ResultTransformCommand {
public:
    SortCommand() : ResultTransformCommand("sort", "sort by a result-menu kind") {}

    void Setup(CLI::App& app) override {
        ResultTransformCommand::Setup(app);
        app.add_option("--kind", kind_, "1 by characters; 21/22 line count up/down; 23..30 by odds")->required();
        auto* issue = app.add_option("--issue", issue_, "odds sorts: the stored odds of this issue");
        auto* odds = app.add_option("--odds", odds_, "odds sorts: the odds of this odds file (.pl)");
        issue->excludes(odds);
    }

protected:
    void Change(Context& ctx, TChipStream& stream) override {
        if (kind_ <= 0) throw UsageError("--kind must be a result-menu kind (1, 21..30)");
        const int k = kind_ % 20;
        const bool byOdds = kind_ != 1 && k >= 3 && k <= 10;
        // Without --issue or --odds there are no odds: the sort asks to edit them, as it does for an
        // issue without odds, and the answer (--yes/--no) cannot supply them here.
        std::optional<IssueSession> session;
        if (byOdds && !issue_.empty()) {
            session.emplace(ctx, issue_);
            InstallOddsSortHooks();
        } else if (byOdds && !odds_.empty()) {
            if (!FileExists(odds_)) throw Failure(std::string(kMsgResultFileMissing) + Quote(odds_));
            InstallOddsSortHooks(TEuroBet::LoadScoreBetFromFile(odds_), TEuroBet::LoadJqsBetFromFile(odds_));
        }
        const bool sorted = stream.Sort(kind_, ctx.Progress(), ctx.Asker());
        ctx.ThrowIfCancelled();
        if (!sorted) {
            const std::string why = stream.LastError().empty() ? "本期没有赔率数据" : stream.LastError();
            throw Failure("对不起，投注结果没有排序：" + why);
        }
    }

private:
    int kind_ = 0;
    std::string issue_, odds_;
};

const CommandRegistrar resultSortRegistrar("result", [] { return std::make_unique<SortCommand>(); });

}  // namespace
}  // namespace qzd::cli
