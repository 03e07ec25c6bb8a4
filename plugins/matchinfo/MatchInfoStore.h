#pragma once
// The records the match information window maintains: leagues (FT_MatchType), teams (FT_Teams)
// and league matches (FT_MatchInfo), in the database the host names through SetADOConnStr.
// Every change answers "" or the message to show; values always travel as bound parameters.
#include <cstdint>
#include <string>
#include <vector>

namespace qzd::matchinfo {

struct TLeague {
    int64_t Id = 0;  // 0: a new league (numbered on saving)
    std::string Name, Short;
    bool Selected = true;
};

struct TTeam {
    int64_t Id = 0;
    std::string Name, Short;
};

struct TMatchRow {
    int64_t Id = 0;
    int64_t League = 0, Season = 0, Round = 0;
    std::string Date;                   // yyyy-mm-dd
    std::string Host, Visit;            // team short names
    int64_t Winning = -1, Losing = -1;  // -1: not played yet
    int64_t Result310 = -1;
};

// Opens the database of the connection text ("Data Source=<file>;Password=<password>").
std::string Connect(const std::string& connection);
bool Connected();
// The connection text of the database of an application folder (Data/qzd.db, with the password
// its settings file names).
std::string AppFolderConnection(const std::string& appDir);

std::vector<TLeague> Leagues();
std::string SaveLeague(TLeague& league);
std::string DeleteLeague(int64_t id);

std::vector<TTeam> Teams();
std::string SaveTeam(TTeam& team);
std::string DeleteTeam(int64_t id);

std::vector<TMatchRow> Matches(int64_t league, int64_t season);
// Saves the match and derives its outcome from the goals.
std::string SaveMatch(TMatchRow& match);
std::string DeleteMatch(int64_t id);

}  // namespace qzd::matchinfo
