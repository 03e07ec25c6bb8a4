#pragma once
// The bet generator: takes a compound bet (codes of every position in choice order) and a bet
// mode with its settings text, checks them and writes the expanded lines or compound records into
// the result set. The same settings record is the "投注" section of a scheme file.
//
// Modes and their settings texts:
//   "普通胆拖"  min-max                    first-choice hits
//   "分组胆拖"  FFFFFFFF:min-max;...       8 position flags Y/n per group
//   "分组叠加"  32 flags:min-max;...       flags per position for the ranks first..last
//   "标准缩水"  cover                       "中8保7", "中8保6" or "中8保5"
//   "加胆缩水"  cover:mask                  banker mask, 8 flags Y/n
//   "标准注水"  min-max                     positions inside the compound bet
//   "冷号注水"  cool bet:min-max            positions taking a cool code
//   "全排列"    (empty)                     every line of the compound bet
// A number range reads min before the first '-' and max from the (at most two, in group texts
// ten) characters after it.
//
// A run builds its whole output first and replaces the result set only when it succeeded, so a
// failed run leaves the result set as it was.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "chip/ChipShrink.h"
#include "chip/MatrixShrink.h"
#include "model/LotteryDef.h"
#include "shell/Progress.h"

namespace qzd {

class TChipStream;
class TExtIniFile;

// Mode names.
inline constexpr const char* kModeDanTuo = "普通胆拖";
inline constexpr const char* kModeFzDanTuo = "分组胆拖";
inline constexpr const char* kModeDieJia = "分组叠加";
inline constexpr const char* kModeShrink = "标准缩水";
inline constexpr const char* kModeDanShrink = "加胆缩水";
inline constexpr const char* kModeImmit = "标准注水";
inline constexpr const char* kModeCoolImmit = "冷号注水";
inline constexpr const char* kModeQuanPL = "全排列";

// Texts shown to the user.
inline constexpr const char* kMsgChipRunFailed = "执行投注操作时出错或投注结果为0注！";
inline constexpr const char* kMsgChipWrong = "对不起，投注复式错误！";
inline constexpr const char* kMsgChipIncomplete = "对不起，投注复式不完整，请重新设置！";
inline constexpr const char* kMsgChipSetIncomplete = "对不起，投注条件设置错误或不完整！";
inline constexpr const char* kMsgChipSetWrong = "对不起，投注条件设置错误！";

// Scheme section and keys.
inline constexpr const char* kChipSection = "投注";
inline constexpr const char* kDefaultKeepSet = "nnnnnnnnnnnnnn";

class TChipBase {
public:
    TChipBase();
    virtual ~TChipBase() = default;

    // --- settings ---------------------------------------------------------------------------
    std::string Issue;        // 彩票期号
    int SelectKind = 0;       // 选号方式 (stored and restored only)
    std::string Chip;         // 投注复式, comma form, codes in choice order
    std::string ChipMode;     // 投注方式
    std::string ChipSet;      // 投注设置
    std::string KeepSet = kDefaultKeepSet;  // 复式保留: banker mask of the shrink modes
    std::string MatchSelect;  // 场次选择 (stored and restored only)
    std::string ResultFile;   // the main result file name
    int PosCount = kPosCount;
    TStrArrayChip FsList;     // position texts, codes in choice order (filled by SplitFs)

    // --- where the generator works ----------------------------------------------------------
    // The result set it writes (default: the main result set of the lottery globals).
    void SetResult(TChipStream* stream) { result_ = stream; }
    TChipStream& Result();
    // Folder of the cover tables (default: "Matrix/" in the application folder).
    std::string MatrixDir;
    // Questions to the user (a missing cover table); without one the answer is "no".
    QuestionFunc Ask;
    // Information and warnings shown during a run.
    MessageFunc ShowMessage;
    // Fetches the cover tables after the user agreed; returns whether it ran.
    std::function<bool()> DownloadMatrix;
    // Progress and cancel of the shrink runs (default: none).
    IProgress* Progress = nullptr;

    const std::string& GetChipMsg() const { return FMsg; }

    // --- the run ----------------------------------------------------------------------------
    // Checks compound bet and settings; false with the message set.
    virtual bool Validate();
    // "" when the mode is one of the eight and its settings text reads; otherwise the message,
    // naming the value and where it stands ("[投注] 投注设置").
    std::string SettingsProblem() const;
    // Generates the result set; returns its line total, or -1 with the message set.
    virtual int Execute();
    // Message, mode and settings empty, banker mask back to its default, result file name := the
    // main result file name; issue, selection kind, compound bet and match selection are kept.
    virtual void Clear();

    virtual void SplitFs();
    virtual bool PrePareChip();
    virtual int DoDanTuo();
    virtual int DoShrink();
    virtual int DoQuanPL();
    virtual int DoImmit();
    virtual int DoDieJia();
    virtual int DoAfterChip();

    // Standard shrink of a compound bet into comma-form texts, one per matrix row. Returns their
    // number, or -1 with the message set.
    int Shrink(const std::string& chip, std::vector<std::string>& out, const std::string& coverType,
               const std::string& keepSet);

    // --- scheme files -----------------------------------------------------------------------
    // Reads / writes the "投注" section. The file forms open the file themselves.
    bool LoadFromFile(const std::string& fileName);
    bool SaveToFile(const std::string& fileName);
    void LoadFromIni(const TExtIniFile& ini);
    void SaveToIni(TExtIniFile& ini) const;

protected:
    IProgress& Prog() { return Progress ? *Progress : NullProgress(); }
    int Fail(const std::string& msg) {
        FMsg = msg;
        return -1;
    }
    // Appends a record to the run's output and returns its line count.
    int64_t AddOut(const TBinChipF& rec);

    std::string FMsg;
    TChipStream* result_ = nullptr;
    // The run's output, written into the result set when the run succeeded.
    TArrBinChipF FOut;
    // Cover text and banker mask of the current shrink run (PrePareChip).
    std::string FShrinkCover;
    std::string FShrinkKeep;
    // The compound bet of the run in comma form, position texts trimmed.
    std::string FChipComma;
};

class TChip : public TChipBase {
public:
    // Result-menu shrink of the result set: kind 1..20 greedy with k = kind, 100..200 matrix with
    // k = kind mod 100, any other kind does nothing and returns 0. The result set must hold single
    // lines (compound records are expanded first). Returns the new line total, -1 when the user
    // cancelled the greedy shrink, or -2 when the matrix shrink could not start (message set, the
    // result set unchanged).
    virtual int ResultShrink(int kind);
    // Standard shrink of a compound bet with no bankers, written as single lines to fileName (and
    // into the result set). Returns the number of lines, or -1 with the message set.
    int StartShrink(const std::string& chip, const std::string& fileName, int k);
    // Matrix shrink of the result set; see ResultShrink for the results.
    int BitShrinkResult(int k);
    // Greedy shrink of the result set; -1 when cancelled (result set unchanged).
    int MyChipShrink(int k);

    // The result-menu command without its window: expand the result set, run ResultShrink(kind)
    // and build the message. The caller records the result set for undo first and refreshes the
    // list afterwards.
    struct TShrinkRun {
        bool Empty = false;   // nothing to shrink: Text is "投注结果为空，请先进行投注操作！"
        int Before = 0;       // line total before
        int Result = 0;       // ResultShrink's answer
        double Seconds = 0;
        std::string Text;     // the message the window shows
    };
    TShrinkRun RunResultShrink(int kind, const std::string& beforeLabel = {});

private:
    // The single lines of the standard shrink of chip (misses k), or false with the message set.
    bool MatrixLines(const std::string& chip, int k, TArrBinChipF& lines);
};

}  // namespace qzd
