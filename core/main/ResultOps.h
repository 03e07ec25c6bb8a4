#pragma once
// Operations on the result set behind the result menu: free selection, replacement (by position,
// by substring, by code-frequency quotas), position de-duplication, recall of removed lines,
// merge counting, the compound bet that covers the set, and shuffling.
//
// Each algorithm works on a plain list of records and answers the new list (or a message when
// the input is refused), so the windows, the CLI and the tests share one engine. Writing the
// outcome back into a result stream goes through CommitResult, which records the set in the
// undo journal first: every change can be undone.
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "model/LotteryDef.h"
#include "shell/Progress.h"

namespace qzd {

class TChipStream;
class TUnDoList;

// Texts shown to the user.
inline constexpr const char* kMsgRandMoneyBad = "对不起，请正确设置投注金额！";
inline constexpr const char* kMsgSelectParamBad = "对不起，请正确设置选注参数！";
inline constexpr const char* kMsgRandSelecting = "正在进行自由选注，请稍等...";
inline constexpr const char* kMsgRandSelectWarning = "自由选注后的投注结果将无法保证中奖，请谨慎使用！";
inline constexpr const char* kMsgReplaceNoCodes = "对不起，请选择替换结果串！";
inline constexpr const char* kMsgReplaceEmpty = "对不起，替换结果串不能为空！";
inline constexpr const char* kMsgReplaceLength = "对不起，替换结果串与被替换串必须等长！";
inline constexpr const char* kMsgReplaceChars = "对不起，替换结果串只能由 0～3 的号码组成！";
inline constexpr const char* kMsgReplacing = "正在进行场次替换，请稍等...";
inline constexpr const char* kMsgFreqStating = "正在进行号码频率统计，请稍等...";
inline constexpr const char* kMsgFreqFirst = "对不起，请先执行号码频率统计！";
inline constexpr const char* kMsgQuotaOver = "对不起，各号码频率之和不能超过 100%！";
inline constexpr const char* kMsgScopeBad = "对不起，选中的投注结果超出了投注结果的范围！";
inline constexpr const char* kMsgUncombineFirst = "执行该操作前需要执行分解复式操作，继续吗？";
inline constexpr const char* kMsgDedupPositions = "对不起，定位场次数必须为 2～7 场！";
inline constexpr const char* kMsgDedupNoPatterns = "未选场次组合结果为空，请先生成！";
inline constexpr const char* kMsgDedupKeep = "对不起，定位重复结果保留注数不能小于1注！";
inline constexpr const char* kMsgDedupRestoreFailed = "备份文件错误，投注结果恢复失败！";
inline constexpr const char* kMsgDedupExtracting = "正在提取投注结果，请稍等 ...";
inline constexpr const char* kMsgDedupSorting = "正在对投注结果进行排序，请稍等 ...";
inline constexpr const char* kMsgDedupRegrouping = "正在重组投注结果，请稍等 ...";
inline constexpr const char* kMsgDedupProcessing = "正在处理重复结果，请稍等 ...";
inline constexpr const char* kMsgMergeTooFew = "当前投注结果小于2注，无法进行合并处理！";
inline constexpr const char* kMsgMerging = "正在进行合并投注，请稍等 ...";
inline constexpr const char* kMsgMergeEmpty = "对不起，合并后的投注结果为空！";
inline constexpr const char* kMsgCurrentEmpty = "对不起，当前投注结果为空！";
inline constexpr const char* kMsgMergeRange = "对不起，请正确设置计数范围（1～10000）！";
inline constexpr const char* kMsgRestoreEmpty = "对不起，当前投注结果为空，无法执行还原操作！";
inline constexpr const char* kMsgRecallNone = "对不起，请先选择您要回收的投注！";
inline constexpr const char* kMsgClearAsk = "确实要清除全部投注结果吗？";

// A number box: digits only. An empty box is 0 when emptyIsZero, otherwise it does not parse.
bool ParseCountText(std::string_view text, int64_t& value, bool emptyIsZero);

// Writes recs into the stream as its whole content (line total and compound count recomputed),
// after recording the stream in the undo journal (when one is given). Returns whether the journal
// took the snapshot (the caller enables its undo command with it).
bool CommitResult(TChipStream& stream, const TArrBinChipF& recs, TUnDoList* undo);

// Every record expanded into its lines, in order.
TArrBinChipF Uncombined(const TArrBinChipF& recs);

// --- free selection ------------------------------------------------------------------------------
enum class TSelectScope { All, Odd, Even, Spread };

struct TRandSelectArgs {
    bool LimitMoney = true;  // "限定投注金额为": target = Money / 2; else drawn from 0..N-1
    int64_t Money = 2000;    // yuan
    TSelectScope Scope = TSelectScope::All;
};
// Random page: lines are single lines (the caller uncombines). The kept lines, at most the target.
TArrBinChipF RandSelect(const TArrBinChipF& lines, const TRandSelectArgs& args, std::mt19937_64& gen);
// Custom page: records whose serial number (1-based) lies in [from, to].
TArrBinChipF SelectBySerial(const TArrBinChipF& recs, int64_t from, int64_t to);
// Custom page: records whose number of single lines lies in [min, max].
TArrBinChipF SelectByLineCount(const TArrBinChipF& recs, int64_t min, int64_t max);
// "自由选注处理完成！" with the counts before and after and the closing warning.
std::string RandSelectReport(int64_t before, int64_t after);

// --- replacement ---------------------------------------------------------------------------------
// The rows a replacement works on: serial numbers First..Last (1-based, inclusive); 0/0 = all.
struct TResultScope {
    int64_t First = 0;
    int64_t Last = 0;
};
// The 0-based half-open range of the scope in a list of n records; false when it lies outside.
bool ScopeRange(const TResultScope& scope, size_t n, size_t& begin, size_t& end);

// Position replace: in scope, every record whose mask at pos (0..7) equals the mask of limitCode
// (any record when limitCode < 0) gets newMask there; the set is then uncombined. Message or "".
std::string PositionReplace(TArrBinChipF& recs, const TResultScope& scope, int pos, uint8_t newMask,
                            int limitCode, IProgress& progress = NullProgress());
// Substring replace on the eight-character texts of the lines in scope: every occurrence of
// from (left to right, not overlapping) becomes to. Both are trimmed; message or "".
std::string SubstringReplace(TArrBinChipF& recs, const TResultScope& scope, std::string_view from,
                             std::string_view to, IProgress& progress = NullProgress());

// Code frequencies of the lines in scope: Count[pos][code], and the percentage of each.
struct TCodeFrequency {
    int64_t Lines = 0;
    std::array<std::array<int64_t, kCodeCount>, kPosCount> Count{};
    int Percent(int pos, int code) const {
        return Lines > 0 ? static_cast<int>(Count[pos][code] * 100 / Lines) : 0;
    }
};
TCodeFrequency ResultCountStat(const TArrBinChipF& lines, const TResultScope& scope);
// Frequency adjustment at pos with the percentages of codes 0..3: each code gets the quota
// lines x percent / 100; a line whose code still has quota keeps it, else it takes the highest
// code with quota left, else it stays. Message (quotas above 100 %, bad scope) or "".
std::string FrequencyAdjust(TArrBinChipF& lines, const TResultScope& scope, int pos,
                            const std::array<int, kCodeCount>& percent, IProgress& progress = NullProgress());

// --- position de-duplication ---------------------------------------------------------------------
// Fixed positions as eight flags; the text form is 'Y' (fixed) / 'n' (free).
using TPosMask = std::array<bool, kPosCount>;
TPosMask PosMaskFromText(std::string_view text);
std::string PosMaskText(const TPosMask& mask);
int FixedCount(const TPosMask& mask);
// "" when 2..7 positions are fixed, else kMsgDedupPositions.
std::string CheckDedupPositions(const TPosMask& mask);
// Free-position patterns (fixed positions hold the empty mask, shown as '#'): every combination of
// codes at the free positions, or the distinct ones of the lines, sorted by text.
TArrBinChipF DedupPatterns(const TArrBinChipF& lines, const TPosMask& fixed, bool allCombinations);
// For each distinct fixed-position projection of the lines (in text order), the patterns in the
// given order completed with the projection's codes; a completed line is kept when
// allCombinations or when it is one of the lines; at most keep per projection. The progress is
// told the four phases (extracting, sorting, regrouping, processing) and polled every 50
// projections. False when cancelled (out is then incomplete and must not be used).
bool DedupByPositions(const TArrBinChipF& lines, const TPosMask& fixed, const TArrBinChipF& patterns, int64_t keep,
                      bool allCombinations, TArrBinChipF& out, IProgress& progress = NullProgress());
// "执行完毕，原注数为：%d 注，处理后为：%d 注。"
std::string DedupReport(int64_t before, int64_t after);

// --- recall of removed lines ---------------------------------------------------------------------
// Indexes of the removed lines that the pattern covers.
std::vector<size_t> MatchingIndexes(const TArrBinChipF& removed, const TBinChipF& pattern);
// Appends the ticked removed lines to result (visiting them from the last to the first) and takes
// them out of removed. Returns how many were recalled (0: nothing ticked).
size_t RecallLines(TArrBinChipF& result, TArrBinChipF& removed, const std::vector<bool>& ticked);
std::string RecallReport(size_t count);

// --- merge ---------------------------------------------------------------------------------------
struct TMergedLine {
    TBinChipF Line{};
    int64_t Count = 0;
};
// The source records uncombined, sorted by text and counted: each distinct line once.
std::vector<TMergedLine> MergeCount(const TArrBinChipF& sources);
enum class TMergeOrder { TextAsc, TextDesc, CountAsc, CountDesc };
void SortMerged(std::vector<TMergedLine>& merged, TMergeOrder order);
// The merged lines whose count lies in [min, max], in the merged list's order.
TArrBinChipF MergedInRange(const std::vector<TMergedLine>& merged, int64_t min, int64_t max);
// "合并投注 >>": the merged list of the sources, or the refusal (kMsgMergeTooFew) in why.
std::vector<TMergedLine> MergeSources(const TArrBinChipF& sources, std::string& why);
// "返回投注 >>": the lines that replace the result set, or the refusal in why. Only a merged list
// without any line is refused (kMsgMergeEmpty); a count range that holds none of its lines is an
// empty result, which the caller stores like any other.
TArrBinChipF ReturnMerged(const std::vector<TMergedLine>& merged, int64_t min, int64_t max, std::string& why);

// --- the compound bet of a set, shuffling --------------------------------------------------------
// Each position's masks of all records combined: the smallest compound bet covering the set.
TBinChipF UnionOfRecords(const TArrBinChipF& recs);
// "投注结果还原完毕，结果如下：" with the compound text and its count text.
std::string RestoreReport(const TBinChipF& chip);
// A uniform shuffle of the records with the given seed.
void ShuffleRecords(TArrBinChipF& recs, uint64_t seed);
// A seed from the clock, for the desktop's "乱序重排".
uint64_t ClockSeed();

}  // namespace qzd
