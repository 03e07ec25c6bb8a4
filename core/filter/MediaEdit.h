#pragma once
// The operations of the super media window on its condition lines ("Y|name|tip|4-6|2-8|保留"),
// kept here so that the window only collects input and shows outcomes.
#include <string>
#include <vector>

#include "filter/FltText.h"
#include "filter/HistData.h"

namespace qzd {

inline constexpr const char* kMsgSupMediaValid = "恭喜，您的超级媒体过滤条件设置有效（条件合法、无重复媒体）！";
inline constexpr const char* kMsgSupMediaInvalid = "超级媒体过滤条件设置错误！\r\n";
inline constexpr const char* kMsgSupMediaDuplicate = "出错原因：过滤条件中包含重复媒体推荐数据！";
inline constexpr const char* kMsgNoIssueTips = "对不起，您的数据库中本期媒体推荐数据为空！";

struct TSupMediaRanges {
    int Low = 4, High = 6, Low2 = 2, High2 = 8;
    bool Delete = false;
};

// One row of 媒体命中范围批量设置: a class of tips by line count and the ranges it gives them.
struct TShotSetRow {
    bool On = false;
    int64_t CountLow = 0, CountHigh = 0;
    int Low = 0, High = 0, Low2 = 0, High2 = 0;
    std::string ClassText() const { return std::to_string(CountLow) + "-" + std::to_string(CountHigh); }
};

// The editor fields of a super media line that 批量修改 rewrites.
enum class TSupField { Name, Tip, Low, High, Low2, High2, Action };

class TSupMediaEdit {
public:
    // 批量修改: sets one field of the lines at the indexes (value: the name, the tip, a bound as a
    // number, or the action text); a changed bound keeps the line's other bound. Answers the lines
    // whose text changed.
    static int SetField(std::vector<std::string>& lines, const std::vector<size_t>& indexes, TSupField field,
                        const std::string& value);
    // The range buttons: moves one end of the hit range (or, with second, of the second range) of
    // the lines at the indexes by one, within 0..8 and never past the other end. A range that is
    // not two numbers is left alone. Answers the lines whose text changed.
    static int ShiftRange(std::vector<std::string>& lines, const std::vector<size_t>& indexes, TRangeShift shift,
                          bool second);
    // "过滤条件验证": "" when every tip is a valid compound bet and no later line repeats a name and
    // tip; otherwise the message, with bad receiving the 0-based line.
    static std::string Validate(const std::vector<std::string>& lines, int& bad);
    // Stable sorts: by the tip's line count ascending, or by name (byte order).
    static void SortBySize(std::vector<std::string>& lines);
    static void SortByName(std::vector<std::string>& lines);
    // Lines from tips, draws (padded with "#" to 8 characters) or single result lines, with the ranges.
    static std::vector<std::string> LinesOfTips(const std::vector<TMediaTip>& tips, const TSupMediaRanges& r);
    static std::vector<std::string> LinesOfDraws(const std::vector<THistDraw>& draws, const TSupMediaRanges& r);
    // "保存到数据库": inserts every line's tip as a tip of the issue; answers the rows stored
    // (a name the issue already has is not stored again).
    static int SaveTipsToDatabase(const std::string& issue, const std::vector<std::string>& lines);
    // 批量条件设置: the twelve classes with their start ranges (row i: hits i div 2 + 1 to
    // round(i / 1.2) + 1, the second range one wider each way, all within 0..8).
    static std::vector<TShotSetRow> DefaultShotSetRows();
    // The settings text: one line per checked row, class "|" low "-" high ":" low2 "-" high2.
    static std::string ShotSetText(const std::vector<TShotSetRow>& rows);
    // Reads such a text back (";" also ends a line): a row is checked when a line begins with its
    // class and takes that line's values; the others are unchecked.
    static void ReadShotSetText(std::string_view text, std::vector<TShotSetRow>& rows);
    // Sets the ranges of the lines at the indexes from the first checked row whose class holds the
    // tip's line count; answers the lines changed.
    static int ApplyShotSet(std::vector<std::string>& lines, const std::vector<size_t>& indexes,
                            const std::vector<TShotSetRow>& rows);
    // 正确度批量条件设置: the hit range from the expected hits of each tip for the reference bet,
    // widened by below and above (1/10000 hits); the second range that one widened by 2.
    static int ApplyShotRate(std::vector<std::string>& lines, const TBinChipF& reference, int64_t below, int64_t above);

    // Field access of a line (0 mark, 1 name, 2 tip, 3 range, 4 second range, 5 action).
    static std::vector<std::string> Fields(const std::string& line);
    static std::string Join(const std::vector<std::string>& fields);
};

}  // namespace qzd
