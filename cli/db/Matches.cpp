// qzd-cli db matches --league NAME (--season 2004-2005 --round N | --date yyyy-mm-dd): the league
// matches the fixture picker offers. JSON `matches`: rows keyed MatchID, HostTeam, VisitTeam,
// MatchDate, Winning, Losing, Result310.
#include <memory>
#include <string>

#include "data/LotIssue.h"
#include "db/DbCommand.h"

namespace qzd::cli {
namespace {

class DbMatchesCommand : public DbCommand {
public:
    DbMatchesCommand() : DbCommand("matches", "league matches of a round or of a day") {}
    void Setup(CLI::App& app) override {
        app.add_option("--league", league_, "league name (full or short); all leagues with --date when omitted");
        app.add_option("--season", season_, "season, e.g. 2004-2005");
        app.add_option("--round", round_, "round number");
        app.add_option("--date", date_, "day yyyy-mm-dd");
    }

protected:
    void CheckUsage() override {
        // The two sides match when both forms or neither is given. For example, --date together
        // with --season and --round gives false == false, and no options at all gives true ==
        // true; both are refused. A round below 0, like the default -1, counts as not given.
        if (date_.empty() == (season_.empty() || round_ < 0))
            throw UsageError("give either --season and --round, or --date");
        if (!date_.empty() && DbDate::ParseDate(date_) == 0)
            throw UsageError("--date wants yyyy-mm-dd; got \"" + Quote(date_) + "\"");
        // Only the date form may leave out --league.
        if (date_.empty() && league_.empty()) throw UsageError("--season and --round need --league");
    }
    void Execute(Context& ctx) override {
        // -1 is passed when --league is omitted. A name that GetMatchTypeByName resolves to a
        // negative value is a Failure.
        int league = -1;
        if (!league_.empty() && (league = TMatch::GetMatchTypeByName(league_)) < 0)
            throw Failure("对不起，没有这个联赛：" + Quote(league_));
        // The date is parsed again here; CheckUsage has already checked that it parses to a
        // nonzero value.
        const DbTable t = date_.empty() ? TMatch::GetMatchInfoRecord(league, TMatch::GetSeasonVal(season_), round_)
                                        : TMatch::GetMatchInfoRecord(league, DbDate::ParseDate(date_));
        // An empty result is a Failure, not an empty list.
        if (t.Rows.empty()) throw Failure("对不起，比赛信息为空！");
        auto& rows = ctx.Out().Json()["matches"] = nlohmann::json::array();
        for (const auto& r : t.Rows) {
            nlohmann::json o;
            std::string line;
            for (size_t i = 0; i < t.Columns.size(); ++i) {
                // Unlike db issue, every value goes into the JSON as its string form.
                o[t.Columns[i]] = DbValueToStr(r[i]);
                line += (i ? "  " : "") + DbValueToStr(r[i]);
            }
            rows.push_back(o);
            ctx.Out().Line(line);
        }
        ctx.Out().Json()["count"] = t.Rows.size();
    }

private:
    std::string league_, season_, date_;
    int round_ = -1;
};

const CommandRegistrar dbMatchesRegistrar("db", [] { return std::make_unique<DbMatchesCommand>(); });

}  // namespace
}  // namespace qzd::cli
