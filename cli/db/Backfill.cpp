// qzd-cli db backfill [ISSUE] [--file F]... [--range N]: media back-fill. The tips of the issue
// (the newest issue when none is given; none with --no-issue) and the lines of tip files give, per
// position, the share of each code; the codes reaching the range (percent, default 100) make the
// compound bet. JSON: `chip`, `count` (lines), `tips`, `shares` (8 x 4 percents).
#include <memory>
#include <string>
#include <vector>

#include "data/DbQuery.h"
#include "data/MediaFunc.h"
#include "db/DbCommand.h"
#include "chip/AChipFunc.h"
#include "shell/TextFile.h"

namespace qzd::cli {
namespace {

class DbBackfillCommand : public DbCommand {
public:
    DbBackfillCommand() : DbCommand("backfill", "media back-fill: a compound bet from the tips of an issue") {}
    void Setup(CLI::App& app) override {
        app.add_option("ISSUE", issue_, "issue whose tips are counted (default: the newest)");
        app.add_flag("--no-issue", noIssue_, "count only the tips of the files");
        app.add_option("--file", files_, "a tip or result file whose lines are counted too");
        app.add_option("--range", range_, "threshold in percent (0..100)")->check(CLI::Range(0, 100));
    }

protected:
    void CheckUsage() override {
        if (!issue_.empty()) CheckIssue(issue_);
    }
    void Execute(Context& ctx) override {
        std::vector<std::string> tips;
        if (!noIssue_) {
            const std::string issue = issue_.empty() ? TDbQuery::GetMaxIssue() : issue_;
            if (!issue_.empty() && !TDbQuery::IssueExists(issue)) throw Failure(std::string(kMsgIssueMissing));
            tips = SplitLines(TMediaFunc::GetMtChips(issue));
        }
        for (const auto& f : files_) {
            std::string text;
            if (!FileExists(f) || !ReadTextFile(f, text)) throw Failure("对不起，无法读取文件：" + Quote(f));
            for (auto& l : SplitLines(text))
                if (!l.empty()) tips.push_back(l);
        }
        const TCodeCount c = TMtBackfill::GetCodeCount(tips);
        const std::string chip = TMtBackfill::GetChip1234(c, range_);
        const int lines = TAChipFunc::GetChipCount(chip);
        auto& j = ctx.Out().Json();
        j["chip"] = chip;
        j["count"] = lines;
        j["tips"] = tips.size();
        j["shares"] = nlohmann::json::array();
        for (int p = 0; p < 8; ++p) {
            std::vector<int> row;
            std::string text = "位置 " + std::to_string(p + 1) + ":";
            for (int code = 0; code < 4; ++code) {
                row.push_back(c.Share(p, code));
                text += "  " + std::to_string(code) + "=" + std::to_string(c.Share(p, code)) + "%";
            }
            j["shares"].push_back(row);
            ctx.Out().Line(text);
        }
        ctx.Out().Line(chip + "  " + std::to_string(lines) + " 注");
    }

private:
    std::string issue_;
    bool noIssue_ = false;
    std::vector<std::string> files_;
    int range_ = 100;
};

const CommandRegistrar dbBackfillRegistrar("db", [] { return std::make_unique<DbBackfillCommand>(); });

}  // namespace
}  // namespace qzd::cli
