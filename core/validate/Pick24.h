#pragma once
// The 24-line pick: keeps the lines of a result set that have the wanted number of close
// neighbours inside the set itself. A line has 24 one-away neighbours (8 positions × 3 other
// codes); if the line is the draw, those are the lines that miss by one.
//
// Three forms:
//   standard  for k = 1..7, the number of other lines sharing a code with the line in exactly k
//             positions must lie in a range ("K:MIN-MAX;…");
//   group     for a position mask, the number of other lines sharing a code with the line in all
//             but one of the selected positions must lie in a range ("MASK:MIN~MAX;…");
//   fast      the number of the 24 one-away neighbours present in the set must lie in a range.
// The standard and group forms allow a tolerance (the number of conditions a line may violate).
//
// Counting is done over the whole space of 65,536 line ids, never pair by pair: the distance
// spectrum of the set (for every id and every distance d, how many lines of the set lie at
// distance d) comes from one transform per position, so a pick over all 65,536 lines costs the
// same few million steps as a pick over ten.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/LotteryDef.h"
#include "shell/Progress.h"

namespace qzd {

class TChipStream;

inline constexpr const char* kMsgPick24Running = "正在进行24注校验处理，请稍等 ...";
inline constexpr const char* kMsgPick24Counting = "正在进行24注校验统计，请稍等 ...";
inline constexpr const char* kMsgPick24NoCondition = "校验条件为空，请先设置校验条件！";
inline constexpr const char* kMsgPick24MinAboveMax = "对不起，最小范围值不能最大范围值，请重新设置！";
inline constexpr const char* kMsgPick24BadCondition = "对不起，校验条件格式错误：";
inline constexpr const char* kMsgPick24DonePrefix = "处理后总投注数为：";
inline constexpr const char* kMsgPick24DoneSuffix = "注";

// Upper bounds of the ranges the windows offer.
constexpr int kOneAwayMax = 24;        // one-away neighbours of a line
constexpr int kShotCountMax = 10000;   // neighbours at k < 7

struct TPickRange {
    int Min = 0;
    int Max = 0;
    bool Contains(int64_t v) const { return v >= Min && v <= Max; }
};

// The 容错 box: when on, a line may violate between Min and Max of its conditions.
struct TPickTolerance {
    bool On = false;
    int Min = 0;
    int Max = 0;
};

// Standard condition: the count at k (1..7) must lie in Range.
struct TShotCond {
    int K = 7;
    TPickRange Range;
};

// Group condition: Mask bit i selects position i+1.
struct TGroupCond {
    uint8_t Mask = 0;
    TPickRange Range;
};

// --- texts ----------------------------------------------------------------------------------
// Each parser answers "" when the text is sound, else the message to show (the offending piece
// quoted at most 80 characters); the output is then left empty.

// "MIN-MAX" with 0 <= MIN <= MAX <= upper.
std::string ParsePickRange(std::string_view text, int upper, TPickRange& out);
// "K:MIN-MAX;K:MIN-MAX;…" (also separated by line breaks); each K at most once.
std::string ParseShotConds(std::string_view text, std::vector<TShotCond>& out);
std::string ShotCondsText(const std::vector<TShotCond>& conds);
// One "MASK:MIN~MAX": an eight-character mask of Y (selected) and n (not), case-insensitive; the
// maximum is read from at most the first 10 characters after "~".
std::string ParseGroupCond(std::string_view text, TGroupCond& out);
// Several, separated by ";" or line breaks; empty pieces are skipped.
std::string ParseGroupConds(std::string_view text, std::vector<TGroupCond>& out);
// "YnYnYnYn:8~24".
std::string GroupCondText(const TGroupCond& cond);
// A selection string "YnYn…" as a mask, and back.
uint8_t MaskOfSelect(std::string_view select);
std::string SelectOfMask(uint8_t mask);

// --- counting -------------------------------------------------------------------------------

// For every line id x and every distance d = 0..maxDist: the number of lines of a multiset that
// differ from x in exactly d of the counted positions (positions outside `counted` are ignored).
// Lines are counted with their multiplicity; x itself, when in the set, lies at distance 0.
class TDistanceSpectrum {
public:
    // counted: bit i = position i+1 counts. False when cancelled (the spectrum is then empty).
    bool Build(const std::vector<int>& ids, uint8_t counted, int maxDist, IProgress& progress = NullProgress());
    uint32_t At(int id, int dist) const {
        return dist < 0 || dist > maxDist_ ? 0 : planes_[static_cast<size_t>(dist) * kLineCount + id];
    }

private:
    void AddPosition(int pos, bool counted);
    int maxDist_ = -1;
    std::vector<uint32_t> planes_;  // (maxDist + 1) planes of kLineCount entries
};

// Shot counts of one line: [k] = the number of other lines of the set sharing a code with it in
// exactly k positions (k = 0..8; [8] counts its duplicates).
using TShotCounts = std::array<uint32_t, kPosCount + 1>;

// Shot counts of every line of the set (ids in set order). False when cancelled.
bool ShotCountsOf(const std::vector<int>& ids, std::vector<TShotCounts>& out, IProgress& progress = NullProgress());
// The count of a group condition for every line. False when cancelled.
bool GroupCountsOf(const std::vector<int>& ids, uint8_t mask, std::vector<uint32_t>& out,
                   IProgress& progress = NullProgress());
// The number of a line's 24 one-away neighbours present in the set (duplicates count once).
std::vector<uint8_t> OneAwayCountsOf(const std::vector<int>& ids);

// --- decisions ------------------------------------------------------------------------------

// Standard form: with the tolerance off a line is kept only without violation; with it on, only
// when its violations lie within the tolerance (so a tolerance minimum above 0 removes the lines
// that violate too little).
bool StandardKeeps(int violations, const TPickTolerance& tol);
// Group form: a line without violation is always kept; with the tolerance on, also one whose
// violations lie within the tolerance.
bool GroupKeeps(int violations, const TPickTolerance& tol);

// The indices (in set order) of the lines each form keeps; Cancelled when the user cancelled.
struct TPickOutcome {
    bool Cancelled = false;
    std::vector<int> Kept;
};
TPickOutcome DoBit26Validate(const std::vector<int>& ids, const std::vector<TShotCond>& conds,
                             const TPickTolerance& tol, IProgress& progress = NullProgress());
TPickOutcome DoBitFilter(const std::vector<int>& ids, const std::vector<TGroupCond>& conds,
                         const TPickTolerance& tol, IProgress& progress = NullProgress());
TPickOutcome FastValidate26(const std::vector<int>& ids, const TPickRange& range,
                            IProgress& progress = NullProgress());

// --- one-away statistics ----------------------------------------------------------------------

struct TOneAwayStat {
    std::array<int64_t, kOneAwayMax + 1> Lines{};  // lines with each one-away count
    int64_t Total = 0;                              // lines counted
    int64_t Inside = 0;                             // lines whose count lies in the range
    TPickRange Range;
    double Share(int64_t n) const { return Total > 0 ? 100.0 * static_cast<double>(n) / Total : 0.0; }
};
TOneAwayStat OneAwayStat(const std::vector<int>& ids, const TPickRange& range);
// The statistics page (HTML in UTF-8): one row per count, counts inside the range in red.
std::string OneAwayStatHtml(const TOneAwayStat& stat);

// --- on a result set --------------------------------------------------------------------------

enum class TPickKind { Standard, Group, Fast };

struct TPickRequest {
    TPickKind Kind = TPickKind::Fast;
    std::vector<TShotCond> Shots;    // standard
    std::vector<TGroupCond> Groups;  // group
    TPickRange Fast{0, kOneAwayMax};
    TPickTolerance Tol;              // not used by the fast form
};

// Line ids of a set of records, expanding compound records (in record order). False, with
// message set, when the set is empty or expands beyond 65,536 lines.
bool LineIdsOfStream(const TChipStream& stream, std::vector<int>& ids, std::string& message);

struct TPickRun {
    int64_t Before = 0;
    int64_t After = 0;
    std::string Message;  // "" on success; the failure text, or kMsgRunCancelled, otherwise
    bool Cancelled = false;
    bool Ok() const { return Message.empty(); }
};
// Checks the request, runs the pick on the set's lines and replaces the set by the kept lines in
// their order. On failure or cancel the set is left as it was.
TPickRun RunPick24(TChipStream& stream, const TPickRequest& request, IProgress& progress = NullProgress());
// "处理后总投注数为：N注".
std::string Pick24DoneText(int64_t lines);

}  // namespace qzd
