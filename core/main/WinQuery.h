#pragma once
// The win query: every single line of the result set against a draw, the lines that reach the
// chosen prize levels, the prize money per level and in total, and the two exports.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/LotteryDef.h"
#include "shell/Money.h"
#include "shell/Progress.h"

namespace qzd {

inline constexpr const char* kMsgQueryNoResult = "对不起，请先进行投注操作！";
inline constexpr const char* kMsgQuerying = "正在进行中奖查询，请稍等 ...";
inline constexpr const char* kMsgQueryNothing = "本次查询没有找到符合您的查询条件的投注！";
inline constexpr const char* kMsgQueryModBad = "对不起，兑奖模板错误或丢失，无法执行中奖查询！";
inline constexpr const char* kMsgQueryEmpty = "对不起，查询结果集为空，无法保存！";
inline constexpr const char* kMsgQuerySaved = "恭喜，中奖查询结果文件保存成功！";
inline constexpr const char* kMsgQuerySaveFailed = "对不起，中奖查询结果文件保存失败！";
inline constexpr const char* kMsgQueryLineBad = "对不起，查询号码必须是 8 位，每位为 0～3、# 或 *：";
inline constexpr const char* kQueryCsvHeader = "注号,投注结果,中奖等级,中奖金额";

// One prize level of the table.
struct TWinMod {
    std::string Name;       // "一等奖" for 8 hits, else "中 N 场"
    int Level = 0;          // 1..9 in table order
    int Hits = 0;           // 8..0
    std::string HitsText;   // the hits as text, shown in the range boxes
    std::string Text2;      // always empty
    TMoney Prize = 0;       // yuan for one line at this level
    bool Selected = false;  // inside the chosen range
    int64_t Count = 0;      // lines found at this level by the last query
};
using TArrWinMod = std::vector<TWinMod>;

// The nine levels, 8 hits down to 0.
TArrWinMod LoadCurQueryMod();
// Marks the levels whose index lies between highIndex and lowIndex (inclusive; none when
// highIndex > lowIndex), clears the counts and sets the prizes: levels 1..3 get prizes[0..2],
// the others 0.
void SetWinLevelStr(TArrWinMod& mods, int highIndex, int lowIndex, const std::array<TMoney, 3>& prizes);
// Table index of a hits text ("8" -> 0 ... "0" -> 8); -1 when unknown.
int WinModIndexOfHits(const TArrWinMod& mods, std::string_view hitsText);

// A found line.
struct TBonus {
    int64_t Serial = 0;   // 1-based record number in the result set
    TBinChipF Line{};     // the single line that hit
    TBinChipF Record{};   // the stored record it came from
    int ModIndex = 0;     // index into the level table
};
using TArrBonus = std::vector<TBonus>;

struct TWinQueryResult {
    TArrBonus Found;      // by level, then by serial number
    std::string Text;     // the result text (kMsgMoneyOverflow when Overflow)
    TMoney Total = 0;     // prize money of all found lines
    bool Cancelled = false;
    bool Overflow = false;  // a level's count x prize or the total would not fit: no money is shown
};

// The query line from its text: exactly eight of '0'..'3', '#' (no code), '*' (every code).
// "" when sound, else the message (quoting the text).
std::string ParseQueryLine(std::string_view text, TBinChipF& line);

// Checks every single line of recs against the query line; counts go into mods (which must have
// been prepared by SetWinLevelStr). An empty recs gives no result and Text = kMsgQueryNoResult.
TWinQueryResult DoQuery(const TBinChipF* recs, size_t count, const TBinChipF& query, TArrWinMod& mods,
                        IProgress& progress = NullProgress());
// The result text and the total; false (text kMsgMoneyOverflow, total 0) when a level's count x
// prize or the sum of them would not fit.
bool WinResultText(const TArrWinMod& mods, std::string& text, TMoney& total);

// The export texts: the CSV-like findings and the found single lines.
std::vector<std::string> QueryResultLines(const TArrBonus& found, const TArrWinMod& mods);
std::vector<std::string> QueryChipLines(const TArrBonus& found);
// The file name with ".ext" appended unless its last three characters already are ext (any case).
std::string WithQueryExtension(const std::string& name, std::string_view ext);
// Writes the lines (GBK, CR LF). "" on success, else kMsgQuerySaveFailed.
std::string SaveQueryLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace qzd
