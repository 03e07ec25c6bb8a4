#pragma once
// The filter object: what every filter kind has in common. A kind derives from TFilter (or from
// TSupFilter for the advanced kinds with condition lines), overrides the F* slots it needs, and
// registers itself in the factory (FilterFactory.h) under its display name.
//
// Tolerance: a filter reports for the current line a level failure count and a super failure count
// (FExecute). Execute applies the level tolerance (E|low-high) and the super tolerance
// (S|low-high) to them and answers the filter's failure count for the line (0 = the line passes).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "filter/LotFunc.h"
#include "model/LotteryDef.h"

namespace qzd {

// ------------------------------------------------------------------------------------------------
// Current-line buffers: the line under test, filled by whoever runs filters (the filter run,
// validation, the assistants, the debug page) before it calls them. Process-wide; one user at a time.
struct TCurLineBuf {
    TBinChipF Bin{};   // bit form
    TBinChipD D{};     // code form
    int Id = 0;        // line id 0..65535
    char Text[kPosCount]{'0', '0', '0', '0', '0', '0', '0', '0'};  // code text, 8 characters
    std::string_view TextView() const { return std::string_view(Text, kPosCount); }
};
TCurLineBuf& CurLine();
void SetCurLineId(int id);
void SetCurLineD(const TBinChipD& d);
// A single-line record (one code per position).
void SetCurLineBin(const TBinChipF& rec);
// Eight code characters; any other character reads as code 0.
void SetCurLineText(std::string_view text);

// ------------------------------------------------------------------------------------------------
// Debug records (validation and the 模拟过滤 page).
struct TOneDebugResult {
    std::string Condition;  // the condition line or item as text
    std::string Value;      // the value computed for the line
    bool Failed = false;
    bool Over = false;  // failed its second (super) range too; only kinds with such a range set it
};

struct TDebugResult {
    std::string FilterName;
    std::vector<TOneDebugResult> Items;
    std::string Message;  // only set by plug-ins of the older interface
    int LevelErr = 0;
    int SupErr = 0;
    int TotalErr = 0;
};

// Settings of the automatic range (批量过滤助手): the lines to count and the coverage rate in 1/10000.
struct TAutoRangeSetting {
    TArrBinChipD Lines;
    int64_t Rate = 9500;
};

// ------------------------------------------------------------------------------------------------
class TFilter {
public:
    TFilter();
    virtual ~TFilter() = default;
    TFilter(const TFilter&) = delete;
    TFilter& operator=(const TFilter&) = delete;

    std::string Name;          // display name and key everywhere ("过滤" until a kind sets its own)
    std::string FilterStr;     // condition text (lines separated by CR LF)
    bool CanTotalErr = false;  // takes part in total tolerance
    bool CanErr = false;       // level tolerance 本级容错
    int CanErrMin = 0;
    int CanErrMax = 0;
    bool CanSupErr = false;    // super tolerance 超容错
    int CanSupErrMin = 0;
    int CanSupErrMax = 0;
    bool ErrAsOne = true;      // count failures as one

    // Set by Prepare; a filter whose preparation failed and was ignored takes no part in a run.
    bool Prepared = false;
    // Why the last preparation failed when the condition text is not at fault (no history to read
    // from, say); "" otherwise. The run's question names it.
    std::string PrepareError;
    // Lines for which Execute answered non-zero in the current run (see TFilterFactoryBase::IsDelete).
    int64_t FailCount = 0;
    // Lines of the current run the filter could not answer (a plug-in's negative count): they
    // passed it. The reason given for the first of them.
    int64_t NoAnswerCount = 0;
    std::string NoAnswerMessage;

    // --- slots ------------------------------------------------------------------------------
    // The raw failure counts of the current line (current-line buffers; line = its code text).
    virtual void FExecute(std::string_view line, int& err, int& supErr) = 0;
    // Resets the record (name, no items, no message, counts 0); kinds then list their conditions.
    virtual void FDebug(std::string_view line, bool showAll, TDebugResult& rec);
    // Shows the kind's window (through the window hook); true when the text was edited and taken.
    virtual bool FOpen();
    virtual bool FValidate() { return true; }
    // Parses the condition lines into the kind's own tables.
    virtual bool FPrepare() = 0;
    // Splits the condition text into tolerance lines and condition lines.
    virtual bool FPrepareFltCon() { return true; }
    // Failure counts for the tolerance assistant (the common filter counts without its 999999 rule).
    virtual void FExecuteTotalErr(std::string_view line, int& err, int& supErr) { FExecute(line, err, supErr); }
    // Rewrites the range of each condition line from statistics; answers the number of lines changed.
    virtual int FAutoFltRange(std::vector<std::string>& lines, const TAutoRangeSetting& setting);

    // --- operations -------------------------------------------------------------------------
    bool Prepare();
    int Execute(std::string_view line);
    // Raw count with the tolerances opened up: which 1 = level, 2 = super, other = both.
    int CalcErrTimes(std::string_view line, int which);
    int CalcTotalErr(std::string_view line);
    void Debug(std::string_view line, bool showAll, TDebugResult& rec);
    bool Open() { return FOpen(); }
    // Parses one tolerance line "E|low-high" (letter 'E') or "S|low-high" (letter 'S').
    static bool GetCanErrStatus(std::string_view line, char letter, int& low, int& high);
    int AutoFltRange(std::vector<std::string>& lines, const TAutoRangeSetting& setting);
    // Whether the failures counted so far already settle the outcome (kinds stop evaluating).
    bool CanExitFlt(int errs) const {
        return CanErr ? errs > CanErrMax : errs > 0;
    }

    // The desktop app installs the function that shows a kind's window for a filter.
    using TWindowHook = std::function<bool(TFilter&)>;
    static TWindowHook& WindowHook();

protected:
    // The tolerance steps of Execute on raw counts e, s; returns the failure count.
    int ApplyTolerance(int& e, int& s, TDebugResult* rec) const;
};

// Base of every advanced filter: the condition text split into condition lines.
class TSupFilter : public TFilter {
public:
    TSupFilter();
    std::vector<std::string> FltLines;  // condition lines, tolerance lines removed

    void FExecute(std::string_view line, int& err, int& supErr) override;
    bool FOpen() override;
    bool FPrepare() override;
    bool FPrepareFltCon() override;
};

// A filter with nothing to test (an unknown name without a plug-in entry): its preparation fails,
// so the factory's question is asked for it.
class TBareFilter : public TFilter {
public:
    void FExecute(std::string_view, int& err, int& supErr) override { err = supErr = 0; }
    bool FPrepare() override { return false; }
};

// Condition-line prefix "X|rest" (the "|" is the second character): answers the prefix letter
// (upper case) and the rest, or 0 and the whole line when there is no prefix.
char SplitLinePrefix(std::string_view line, std::string_view& rest);
// "low~high" with high read from up to 10 characters after "~"; low above high does not parse.
bool ParseRange(std::string_view text, int& low, int& high);
std::string RangeText(int low, int high);

}  // namespace qzd
