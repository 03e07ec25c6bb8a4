// qzd-cli query --in FILE (--draw CODES | --issue ISSUE) [--levels HIGH-LOW] [--prizes P1,P2,P3]
//               [--csv OUT] [--lines OUT]
// The win query: every single line of the set against the draw. With --issue the draw and the
// prizes come from the issue's record in the database (--draw and --prizes still win).
#include <memory>
#include <sstream>

#include "Command.h"
#include "IssueSession.h"
#include "data/LotIssue.h"
#include "main/WinQuery.h"
#include "main/ResultOps.h"
#include "model/ChipStream.h"
#include "model/ChipText.h"
#include "result/ResultFile.h"

namespace qzd::cli {
namespace {

class QueryCommand : public Command {
public:
    QueryCommand() : Command("query", "the win query: the lines of a result set that hit a draw") {}

    void Setup(CLI::App& app) override {
        app.add_option("--in", in_, "result file to check")->required();
        app.add_option("--draw", draw_, "the draw: eight of 0..3 (# no code, * any code)");
        app.add_option("--issue", issue_, "take the draw and the prizes from this issue of the database");
        app.add_option("--levels", levels_, "hits range HIGH-LOW (查询范围), default 8-6");
        app.add_option("--prizes", prizes_, "prizes of the first three levels in yuan, P1,P2,P3");
        app.add_option("--csv", csv_, "save the findings (导出查询结果); .csv added unless the name ends in csv");
        app.add_option("--lines", linesOut_, "save the found single lines (导出投注结果)");
    }

    // Order matters: FromIssue fills the prizes and, only when --draw is empty, the draw; --prizes
    // then overwrites the prizes.
    void Run(Context& ctx) override {
        TArrWinMod mods = LoadCurQueryMod();
        const auto [high, low] = LevelIndexes(mods);
        std::array<TMoney, 3> prizes{};
        if (!issue_.empty()) FromIssue(ctx, prizes);
        if (!prizes_.empty()) prizes = ParsePrizes();
        // No draw is left when --draw was absent and the issue's stored result had fewer than
        // kPosCount characters, or no issue was given.
        if (draw_.empty()) throw UsageError("give the draw with --draw CODES (or an issue with a draw result)");
        TBinChipF query{};
        if (const std::string m = ParseQueryLine(draw_, query); !m.empty()) throw Failure(m);

        TChipStream stream;
        LoadResultFile(ctx.Out(), stream, in_);
        if (!stream.IsResultExists()) throw Failure(kMsgQueryNoResult);
        // mods takes the level range and the prizes only after both their sources are settled,
        // before DoQuery and the report read it.
        SetWinLevelStr(mods, high, low, prizes);
        const TWinQueryResult r =
            DoQuery(stream.Records(), static_cast<size_t>(stream.RecordCount), query, mods, ctx.Progress());
        // A cancel ends the command before any result is reported or saved.
        ctx.ThrowIfCancelled();
        // An overflowed query fails with the query's own text and saves nothing.
        if (r.Overflow) throw Failure(r.Text);
        Report(ctx.Out(), r, mods);
        Save(r, mods);
    }

private:
    // Splits --levels at the first dash and turns each side into an index of mods through
    // WinModIndexOfHits; the default "8-6" gives "8" and "6". A missing dash or an unknown side is
    // a usage error.
    std::pair<int, int> LevelIndexes(const TArrWinMod& mods) const {
        const size_t dash = levels_.find('-');
        const int high = dash == std::string::npos ? -1 : WinModIndexOfHits(mods, levels_.substr(0, dash));
        const int low = dash == std::string::npos ? -1 : WinModIndexOfHits(mods, levels_.substr(dash + 1));
        if (high < 0 || low < 0) throw UsageError("--levels takes HIGH-LOW hits between 8 and 0, e.g. 8-6");
        return {high, low};
    }

    // Reads exactly three comma-separated whole amounts; "100,20,5" gives {100,20,5}.
    std::array<TMoney, 3> ParsePrizes() const {
        std::array<TMoney, 3> p{};
        std::stringstream in(prizes_);
        std::string part;
        int n = 0;
        while (std::getline(in, part, ',')) {
            // A fourth part fails here before p could be overrun.
            if (n >= 3 || !ParseCountText(part, p[static_cast<size_t>(n)], false))
                throw UsageError("--prizes takes three whole amounts P1,P2,P3, not " + Quote(prizes_));
            ++n;
        }
        // Fewer than three parts fail after the loop; "1,2," ends with n = 2 because getline
        // yields no empty last part.
        if (n != 3) throw UsageError("--prizes takes three whole amounts P1,P2,P3, not " + Quote(prizes_));
        return p;
    }

    void FromIssue(Context& ctx, std::array<TMoney, 3>& prizes) {
        // The session lives only for this method, so the database is open while the record is read
        // and is closed, with CurIssue restored, on return.
        const IssueSession session(ctx, issue_);
        TLotIssueInfo info;
        TLotIssueOne::GetLotIssueInfo(issue_, info);
        prizes = {info.Bonus1, info.Bonus2, info.Bonus3};
        // A shorter stored result leaves the draw empty, which Run then rejects as a usage error.
        if (draw_.empty() && info.Result.size() >= kPosCount) draw_ = info.Result.substr(0, kPosCount);
    }

    // Fills the JSON keys found, counts, total and text, and prints the same findings as text
    // lines; counts lists only the levels marked Selected.
    static void Report(Output& out, const TWinQueryResult& r, const TArrWinMod& mods) {
        auto& found = out.Json()["found"] = nlohmann::json::array();
        for (const auto& b : r.Found) {
            const TWinMod& m = mods[static_cast<size_t>(b.ModIndex)];
            found.push_back({{"serial", b.Serial},
                             {"line", ChipText::Bracket(b.Line)},
                             {"record", ChipText::Bracket(b.Record)},
                             {"level", m.Name},
                             {"prize", m.Prize}});
        }
        auto& counts = out.Json()["counts"] = nlohmann::json::object();
        for (const auto& m : mods)
            if (m.Selected) counts[m.Name] = m.Count;
        out.Json()["total"] = r.Total;
        out.Json()["text"] = r.Text;
        for (const auto& line : QueryResultLines(r.Found, mods)) out.Line(line);
        out.Line(ForTerminal(r.Text));
    }

    void Save(const TWinQueryResult& r, const TArrWinMod& mods) const {
        // Asking for either export with no finding is a failure rather than an empty file.
        if ((!csv_.empty() || !linesOut_.empty()) && r.Found.empty()) throw Failure(kMsgQueryEmpty);
        if (!csv_.empty()) {
            // The csv name goes through WithQueryExtension; a save error quotes the name as the
            // user gave it.
            if (const std::string m = SaveQueryLines(WithQueryExtension(csv_, "csv"), QueryResultLines(r.Found, mods));
                !m.empty())
                throw Failure(m + "\n" + Quote(csv_));
        }
        if (!linesOut_.empty()) {
            if (const std::string m = SaveQueryLines(linesOut_, QueryChipLines(r.Found)); !m.empty())
                throw Failure(m + "\n" + Quote(linesOut_));
        }
    }

    // levels_ starts as "8-6", the range LevelIndexes parses when --levels is absent.
    std::string in_, draw_, issue_, levels_ = "8-6", prizes_, csv_, linesOut_;
};

const CommandRegistrar queryRegistrar("", [] { return std::make_unique<QueryCommand>(); });

}  // namespace
}  // namespace qzd::cli
