#pragma once
// Media tips of the history (FL_MediaCommend): names, tips of an issue and their hit counts
// against the draw results.
#include <cstdint>
#include <string>

#include "shell/Progress.h"

namespace qzd {

class TMediaFunc {
public:
    // Hit count of a tip against a draw result: positions whose code set holds the drawn code.
    static int CalcShot(const std::string& commend, const std::string& result);
    // Hit counts (MatchNum) of the tips of drawn issues: UpdateNullMTStat fills the tips still
    // without one (NULL or 0), writing only counts that differ from the stored one, so a run that
    // finds nothing new writes nothing; UpdateAllMTStat recomputes every tip. Number of rows
    // written; -1 when cancelled, kRunNotSaved when the database could not keep it (nothing of
    // that run is kept then).
    static int UpdateNullMTStat(IProgress* progress = nullptr);
    static int UpdateAllMTStat(IProgress* progress = nullptr);
    // Distinct media names in alphabetical order, one per line (CR LF).
    static std::string GetAllMTName();
    // The n media with the most tips, most first, ties by name; one per line, trimmed.
    static std::string GetTopMtName(int n);
    // The tips of the issue, one per line, trimmed.
    static std::string GetMtChips(const std::string& issue);
    // Average hit count of the issue's tips, fixed-point x 10000 (0 when none is known).
    static int64_t GetShotAvg(const std::string& issue);
};

}  // namespace qzd
