/*
 * Stores the leagues, teams and matches through one database connection held by a function-local
 * data module, apart from the host's. Connect must succeed before the readers return rows;
 * Leagues, Teams and Matches each answer an empty list while unconnected. A save or delete first
 * checks its rules and answers a message without writing. It then runs its writes inside Guarded,
 * which turns an escaping std::exception into a message; an empty answer means success. Saves give
 * new rows the largest key plus one and write with INSERT OR REPLACE, so a row with a known Id is
 * overwritten rather than duplicated.
 */
#include "MatchInfoStore.h"

#include <filesystem>

#include <functional>
#include <regex>

#include "data/Database.h"
#include "shell/Encoding.h"

namespace qzd::matchinfo {

namespace {

// The library's own data module: the host's stays untouched.
TdmAdoBase& Db() {
    // Built on first use and kept for the library's lifetime; Connect closes and reopens this same
    // module.
    static TdmAdoBase db;
    return db;
}

// IFNULL turns the MAX of an empty table into 0, so the first row of any table gets key 1.
int64_t NextId(const char* table, const char* key) {
    return Db().GetFirstValInt(std::string("SELECT IFNULL(MAX(") + key + "), 0) + 1 FROM " + table, 1);
}

// Matches either the short or the full name, and ORDER BY picks the lowest TeamID when several
// teams match. SaveMatch treats a negative answer as no such team.
int64_t TeamIdByShort(const std::string& name) {
    return Db().GetFirstValInt("SELECT TeamID FROM FT_Teams WHERE TeamSimpName=? OR TeamName=? ORDER BY TeamID", -1,
                               {name, name});
}

// Turns a failed write into a throw so Guarded ends the remaining writes and answers the failure
// as a message.
void Exec(const std::string& sql, const DbParams& params) {
    if (!Db().ExecuteUpdate(sql, params)) throw DbError("数据库写入失败");
}

// An empty answer means the work finished without an exception; anything caught becomes the save
// failure text followed by e.what().
std::string Guarded(const std::function<void()>& work) {
    try {
        work();
        return {};
    } catch (const std::exception& e) {
        return std::string("对不起，保存比赛信息失败：") + e.what();
    }
}

}  // namespace

// Closing first means each call replaces any earlier connection, and a failed open leaves the
// module unconnected. The answer is the module's error text, or empty on success.
std::string Connect(const std::string& connection) {
    Db().Close();
    if (!Db().Open(connection)) return Db().LastError();
    return {};
}

bool Connected() { return Db().Connected(); }

// For example, appDir "/a/app" gives "Data Source=/a/app/Data/qzd.db;Password=" followed by
// whatever DbPasswordFromSettings reads from /a/app/qzd.ini.
std::string AppFolderConnection(const std::string& appDir) {
    const std::filesystem::path dir(appDir);
    return "Data Source=" + (dir / "Data" / "qzd.db").string() +
           ";Password=" + DbPasswordFromSettings((dir / "qzd.ini").string());
}

std::vector<TLeague> Leagues() {
    std::vector<TLeague> out;
    if (!Connected()) return out;
    Db().ForEach("SELECT TypeID, TypeName, ShortName, Selected FROM FT_MatchType ORDER BY TypeID", {}, [&](const DbRow& r) {
        // Selected is passed 1 as its fallback, so it reads as false only when the column gives 0.
        out.push_back({r.Int(0), r.Str(1), r.Str(2), r.Int(3, 1) != 0});
        return true;
    });
    return out;
}

// The Id is written back through the reference, so a new league keeps its number after saving. An
// empty short name is replaced by the name.
std::string SaveLeague(TLeague& l) {
    if (Trim(l.Name).empty()) return "对不起，请输入联赛名称！";
    return Guarded([&] {
        if (l.Id <= 0) l.Id = NextId("FT_MatchType", "TypeID");
        Exec("INSERT OR REPLACE INTO FT_MatchType (TypeID, TypeName, ShortName, Selected) VALUES (?, ?, ?, ?)",
                           {l.Id, Trim(l.Name), Trim(l.Short.empty() ? l.Name : l.Short), int64_t(l.Selected ? 1 : 0)});
    });
}

std::string DeleteLeague(int64_t id) {
    // A league is refused deletion while any match still names it as its MatchType.
    if (!Db().IsEmpty("SELECT 1 FROM FT_MatchInfo WHERE MatchType=?", {id})) return "对不起，该联赛还有比赛记录，不能删除！";
    return Guarded([&] { Exec("DELETE FROM FT_MatchType WHERE TypeID=?", {id}); });
}

std::vector<TTeam> Teams() {
    std::vector<TTeam> out;
    if (!Connected()) return out;
    Db().ForEach("SELECT TeamID, TeamName, TeamSimpName FROM FT_Teams ORDER BY TeamID", {}, [&](const DbRow& r) {
        out.push_back({r.Int(0), r.Str(1), r.Str(2)});
        return true;
    });
    return out;
}

std::string SaveTeam(TTeam& t) {
    if (Trim(t.Name).empty()) return "对不起，请输入球队名称！";
    return Guarded([&] {
        if (t.Id <= 0) t.Id = NextId("FT_Teams", "TeamID");
        Exec("INSERT OR REPLACE INTO FT_Teams (TeamID, TeamName, TeamSimpName) VALUES (?, ?, ?)",
                           {t.Id, Trim(t.Name), Trim(t.Short.empty() ? t.Name : t.Short)});
    });
}

std::string DeleteTeam(int64_t id) {
    // A team is refused deletion while it appears as host or visitor in any match.
    if (!Db().IsEmpty("SELECT 1 FROM FT_MatchInfo WHERE HostTeam=? OR VisitTeam=?", {id, id}))
        return "对不起，该球队还有比赛记录，不能删除！";
    return Guarded([&] { Exec("DELETE FROM FT_Teams WHERE TeamID=?", {id}); });
}

std::vector<TMatchRow> Matches(int64_t league, int64_t season) {
    std::vector<TMatchRow> out;
    if (!Connected()) return out;
    // Team columns come back as short names through the subselects, matching what SaveMatch
    // accepts. Goal and outcome columns fall back to -1, and rows are ordered by round, then date,
    // then id.
    Db().ForEach(
        "SELECT MatchID, MatchType, LeagueSeason, LeagueRound, MatchDate, "
        "(SELECT TeamSimpName FROM FT_Teams WHERE TeamID=a.HostTeam), "
        "(SELECT TeamSimpName FROM FT_Teams WHERE TeamID=a.VisitTeam), Winning, Losing, Result310 "
        "FROM FT_MatchInfo AS a WHERE MatchType=? AND LeagueSeason=? ORDER BY LeagueRound, MatchDate, MatchID",
        {league, season}, [&](const DbRow& r) {
            out.push_back({r.Int(0), r.Int(1), r.Int(2), r.Int(3), r.Str(4), r.Str(5), r.Str(6), r.Int(7, -1), r.Int(8, -1),
                           r.Int(9, -1)});
            return true;
        });
    return out;
}

std::string SaveMatch(TMatchRow& m) {
    static const std::regex kDate(R"(\d{4}-\d{2}-\d{2})");
    // The date is checked only for its digit pattern, e.g. "2005-08-20" passes.
    if (!std::regex_match(m.Date, kDate)) return "对不起，比赛日期应写作 yyyy-mm-dd！";
    const int64_t host = TeamIdByShort(Trim(m.Host)), visit = TeamIdByShort(Trim(m.Visit));
    if (host < 0) return "对不起，没有这支球队：" + QuoteForMessage(m.Host);
    if (visit < 0) return "对不起，没有这支球队：" + QuoteForMessage(m.Visit);
    if (host == visit) return "对不起，主队和客队不能相同！";
    // The goals must be both -1 (not played) or both at least 0; for example 2 and -1 is refused.
    if ((m.Winning < 0) != (m.Losing < 0) || m.Winning < -1 || m.Losing < -1) return "对不起，请输入双方进球数（未赛都为 -1）！";
    // This refuses League 0, which is what the window sends when no league is chosen, unless such
    // a TypeID exists.
    if (Db().IsEmpty("SELECT 1 FROM FT_MatchType WHERE TypeID=?", {m.League})) return "对不起，请先选择联赛！";
    return Guarded([&] {
        if (m.Id <= 0) m.Id = NextId("FT_MatchInfo", "MatchID");
        // The outcome is derived again from the goals just saved.
        Exec(
            "INSERT OR REPLACE INTO FT_MatchInfo (MatchID, MatchType, LeagueSeason, LeagueRound, MatchDate, HostTeam, "
            "VisitTeam, Winning, Losing, Result310) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, -1)",
            {m.Id, m.League, m.Season, m.Round, m.Date, host, visit, m.Winning, m.Losing});
        // Example: 2:1 gives 3, 1:1 gives 1 and 0:2 gives 0. For an unplayed match the UPDATE
        // below matches no row, so the -1 written by the insert stays.
        m.Result310 = m.Winning < 0 ? -1 : (m.Winning > m.Losing ? 3 : m.Winning == m.Losing ? 1 : 0);
        Exec("UPDATE FT_MatchInfo SET Result310=? WHERE MatchID=? AND Winning>=0", {m.Result310, m.Id});
    });
}

std::string DeleteMatch(int64_t id) {
    return Guarded([&] { Exec("DELETE FROM FT_MatchInfo WHERE MatchID=?", {id}); });
}

}  // namespace qzd::matchinfo
