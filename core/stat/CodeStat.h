#pragma once
// Statistics of bets rather than of the history: how often each code occurs per position in the
// lines of a result set (投注结果统计), and the 310 statistics of a list of compound bets with the
// three choice lines derived from them (复式310统计).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/LotteryDef.h"

namespace qzd {

// Per position and code: the number of lines holding that code.
struct TCodeStat {
    std::array<std::array<int64_t, 4>, kPosCount> Count{};
    int64_t Lines = 0;
    // "count (share%)" or "-" when the count is 0.
    std::string CellText(int pos, int code) const;
    // Integer percent (count x 100 div lines), 0 for an empty set.
    int Percent(int pos, int code) const;
};

// Counts the lines of the records (a compound record stands for all its lines).
TCodeStat CountResultCodes(const TBinChipF* recs, size_t count);

inline constexpr const char* kMsgStat310Failed = "对不起，数据统计时出错！";
inline constexpr const char* kMsgStat310NoBet = "对不起，未提供投注复式，无法返回统计结果！";

struct TStat310 {
    std::array<std::array<int, 4>, kPosCount> Count{};  // compound bets holding the code
    std::array<int, kPosCount> Total{};                  // compound bets with the position set
    std::array<std::string, 3> Choice;                   // first, second and third choice lines
    int Failed = 0;                                       // bets that could not be read
    // Share in percent of the bets holding the code (count x 100 / total), 0 when none.
    int Percent(int pos, int code) const;
};

// Reads each compound bet (bracket or comma form, '*' for every code, '#' for a free position) and
// counts it; a bet that is not eight positions counts as failed and the count goes on.
TStat310 CalcStat310(const std::vector<std::string>& bets);

}  // namespace qzd
