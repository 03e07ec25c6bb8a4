/*
 * Queries FL_MediaCommend, joined with FL_Issue where prizes or draw results are needed, to build
 * the media tables. Each query takes its ORDER BY column from a fixed key array indexed by a
 * clamped sort number. An out-of-range choice therefore lands on the first or last key, and only
 * listed names reach the SQL. MediaHistory also gathers the hit series and the hit and prize
 * spans. MediaTemplateEntries turns summary rows into template lines.
 */
#include "stat/MediaStat.h"

#include <algorithm>
#include <cstdio>

#include "data/Database.h"
#include "data/MediaFunc.h"
#include "shell/Encoding.h"

namespace qzd {

namespace {
// Gives an empty suffix for ascending order.
const char* Dir(bool desc) { return desc ? " DESC" : ""; }
}  // namespace

TStatTable IssueTipsTable(const std::string& issue, int sortBy, bool desc) {
    static const char* kKeys[] = {"MediaName", "MatchNum", "FsCount"};
    TStatTable t;
    t.Columns = {"媒体名称", "推荐复式", "复式注数", "命中场次"};
    t.FirstValueColumn = 2;
    // Clamping keeps sortBy inside kKeys: 7 sorts by FsCount and -1 by MediaName. MediaName is
    // appended as the tiebreak.
    const char* key = kKeys[std::clamp(sortBy, 0, 2)];
    dmLottery.ForEach(std::string("SELECT MediaName, Commend, FsCount, MatchNum FROM FL_MediaCommend WHERE LotIssue = ? "
                                  "ORDER BY ") + key + Dir(desc) + ", MediaName",
                      {issue}, [&](const DbRow& r) {
                          t.Rows.push_back({r.Str(0), Trim(r.Str(1)), r.Str(2), r.Str(3)});
                          return true;
                      });
    return t;
}

TMediaHistory MediaHistory(const std::string& media, const std::string& low, const std::string& high, int sortBy,
                           bool desc) {
    static const char* kKeys[] = {"a.LotIssue", "b.MatchNum", "b.FsCount", "a.Bonus1"};
    TMediaHistory h;
    h.Table.Columns = {"期号", "开奖结果", "一等奖金", "推荐复式", "复式注数", "命中场次"};
    h.Table.FirstValueColumn = 4;
    // prizeMin starts at 5000000, so the smallest prize reported is never above that figure;
    // prizeMax starts at 0.
    TMoney prizeMin = 5000000, prizeMax = 0;
    dmLottery.ForEach(std::string("SELECT a.LotIssue, a.Result, a.Bonus1, b.Commend, b.FsCount, b.MatchNum FROM FL_Issue AS a, "
                                  "FL_MediaCommend AS b WHERE a.LotIssue = b.LotIssue AND b.MatchNum > 0 AND b.MediaName = ? "
                                  "AND a.LotIssue >= ? AND a.LotIssue <= ? ORDER BY ") +
                          kKeys[std::clamp(sortBy, 0, 3)] + Dir(desc),
                      {media, low, high}, [&](const DbRow& r) {
                          h.Table.Rows.push_back({r.Str(0), Trim(r.Str(1)), r.Str(2), Trim(r.Str(3)), r.Str(4), r.Str(5)});
                          // Each hit point carries the issue, the trimmed result as label and the
                          // hit count times kFixedOne, in the order of the table rows.
                          h.Hits.Add({r.Str(0), Trim(r.Str(1)), r.Int(5) * kFixedOne});
                          prizeMin = std::min(prizeMin, r.Int(2));
                          prizeMax = std::max(prizeMax, r.Int(2));
                          return true;
                      });
    // Both spans stay empty when no tip with hits matched. The series minimum and maximum are
    // divided back from fixed point.
    if (!h.Hits.Empty()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%lld - %lld", static_cast<long long>(h.Hits.Min / kFixedOne),
                      static_cast<long long>(h.Hits.Max / kFixedOne));
        h.HitRange = buf;
        std::snprintf(buf, sizeof buf, "%lld - %lld", static_cast<long long>(prizeMin), static_cast<long long>(prizeMax));
        h.PrizeRange = buf;
    }
    return h;
}

TStatTable MediaSummary(const TMediaSummaryOptions& o) {
    static const char* kKeys[] = {"MediaName", "MtTimes", "CountAvg", "ShotMin", "ShotMax"};
    TStatTable t;
    t.Columns = {"媒体名称", "推荐次数", "平均注数", "最少命中", "最多命中"};
    t.FirstValueColumn = 1;
    DbParams params;
    std::string sql =
        "SELECT MediaName, Count(MediaName) AS MtTimes, Sum(FsCount)/Count(MediaName) AS CountAvg, Min(MatchNum) AS "
        "ShotMin, Max(MatchNum) AS ShotMax FROM FL_MediaCommend AS a, FL_Issue AS b WHERE a.LotIssue = b.LotIssue AND "
        "a.MatchNum > 0";
    // Each optional limit appends its placeholders in the order of its SQL. The WHERE limits come
    // before the HAVING limits, matching the order of the final text.
    if (o.ByIssue) {
        sql += " AND a.LotIssue >= ? AND a.LotIssue <= ?";
        params.insert(params.end(), {o.Low, o.High});
    }
    if (o.ByPrize) {
        sql += " AND b.Bonus1 >= ? AND b.Bonus1 <= ?";
        params.insert(params.end(), {o.PrizeLow, o.PrizeHigh});
    }
    sql += " GROUP BY MediaName";
    std::vector<std::string> having;
    if (o.ByTimes) {
        having.push_back("Count(MediaName) >= ? AND Count(MediaName) <= ?");
        params.insert(params.end(), {static_cast<int64_t>(o.TimesLow), static_cast<int64_t>(o.TimesHigh)});
    }
    if (o.ByLines) {
        having.push_back("Sum(FsCount)/Count(MediaName) >= ? AND Sum(FsCount)/Count(MediaName) <= ?");
        params.insert(params.end(), {static_cast<int64_t>(o.LinesLow), static_cast<int64_t>(o.LinesHigh)});
    }
    // The first HAVING condition opens the clause, and each later one joins with AND.
    for (size_t i = 0; i < having.size(); ++i) sql += (i ? " AND " : " HAVING ") + having[i];
    sql += std::string(" ORDER BY ") + kKeys[std::clamp(o.SortBy, 0, 4)] + Dir(o.Desc);
    dmLottery.ForEach(sql, params, [&](const DbRow& r) {
        t.Rows.push_back({r.Str(0), r.Str(1), r.Str(2), r.Str(3), r.Str(4)});
        return true;
    });
    return t;
}

std::vector<std::pair<std::string, std::string>> MediaTemplateEntries(const TStatTable& summary) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& row : summary.Rows) {
        // Rows with fewer than five cells or a blank name are skipped; non-numeric hit cells read
        // as 0 through atoi.
        if (row.size() < 5 || Trim(row[0]).empty()) continue;
        const int lo = std::atoi(row[3].c_str()), hi = std::atoi(row[4].c_str());
        char buf[64];
        // The value is the observed hit span, then that span widened by one each way and kept
        // inside 0 to 8. Hits 3-6 give "3-6@_@2-7", and hits 0-8 give "0-8@_@0-8".
        std::snprintf(buf, sizeof buf, "%d-%d@_@%d-%d", lo, hi, std::max(lo - 1, 0), std::min(hi + 1, 8));
        out.emplace_back(row[0], buf);
    }
    return out;
}

}  // namespace qzd
