/*
 * Turns a compound bet into a result stream through the chosen bet mode, keeps that bet in scheme
 * files, and shrinks the result set afterwards. Execute checks the bet text and the settings,
 * SplitFs builds the per-position code texts FsList and their comma join FChipComma, PrePareChip
 * picks the cover and banker texts, and then one Do method appends records to FOut. Execute moves
 * FOut into the stream from Result(). The settings readers throw ESettingsError through
 * BadSetting, and SettingsProblem turns that into message text. The TChip methods work on an
 * existing result stream, either greedily or through a cover-matrix file.
 */
#include "chip/Chip.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "chip/AChipFunc.h"
#include "chip/CoverTable.h"
#include "model/ChipStream.h"
#include "model/ChipText.h"
#include "model/LineExpand.h"
#include "model/LotteryGlobals.h"
#include "shell/AppPaths.h"
#include "shell/Encoding.h"
#include "shell/IniFile.h"

namespace qzd {

namespace {

// A settings text that does not read; ends the run with a message.
struct ESettingsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where the settings stand in a scheme file, for messages that name a value.
constexpr const char* kWhereSettings = "[投注] 投注设置";
// Used only in the message for a mode name that SettingsProblem does not know.
constexpr const char* kWhereMode = "[投注] 投注方式";

// The run's own failure text, then what is wrong with which value where, so the user sees both
// the usual message and the value to mend.
[[noreturn]] void BadSetting(std::string_view value, const std::string& why) {
    // The message joins the run's failure text, a line break, where the setting lives, the quoted
    // whole settings value, and the reason.
    throw ESettingsError(std::string(kMsgChipRunFailed) + "\r\n" + kWhereSettings + " 的值“" + QuoteForMessage(value) +
                         "”" + why);
}

// A count of positions: a whole number 0..8 (blanks around it allowed).
int ToCount(std::string_view text, std::string_view whole) {
    // Blanks are trimmed first, so " 5 " reads as 5. An empty text is refused.
    std::string_view s = TrimView(text);
    // At most two characters, so "007" is refused even though its value would be 7.
    bool ok = !s.empty() && s.size() <= 2;
    int v = 0;
    // Digits are summed only while the text can still be a count, so a long text cannot overflow.
    for (size_t i = 0; ok && i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            ok = false;
        else
            v = v * 10 + (s[i] - '0');
    }
    // "12" passes the length test and sums to 12, which is above kPosCount, so it is refused. The
    // message quotes the whole settings text, not just this piece.
    if (!ok || v > kPosCount)
        BadSetting(whole, "中的“" + QuoteForMessage(s) + "”不是 0～8 之间的整数。");
    return v;
}

// Inclusive bounds on a number of positions. Min is not checked against Max, so with Min > Max no
// subset falls in the range and the modes output nothing.
struct TRange {
    int Min = 0;
    int Max = 0;
};

// min before the first '-', max after it: both counts of positions, the whole rest read (a
// longer number is refused rather than cut to its first digits).
TRange ReadRange(std::string_view text) {
    // Only the first '-' splits the text. In "2-3-4" the max part "3-4" holds a non-digit, so
    // ToCount refuses it.
    size_t dash = text.find('-');
    if (dash == std::string_view::npos) BadSetting(text, "不是“最小-最大”的形式。");
    TRange r;
    r.Min = ToCount(text.substr(0, dash), text);
    r.Max = ToCount(text.substr(dash + 1), text);
    return r;
}

// The covers a shrink mode takes.
void CheckCoverText(std::string_view cover, std::string_view whole) {
    // Exact comparison with no trimming, so a blank before or after a cover name is refused.
    if (cover == "中8保7" || cover == "中8保6" || cover == "中8保5") return;
    BadSetting(whole, "不是可用的缩水类型（中8保7、中8保6 或 中8保5）。");
}

// A banker mask: Y/n flags, at most one per position.
void CheckBankerMask(std::string_view mask, std::string_view whole) {
    // An empty mask passes, because it holds no flags.
    bool ok = mask.size() <= static_cast<size_t>(kPosCount);
    for (char c : mask)
        if (c != 'Y' && c != 'n') ok = false;
    if (!ok) BadSetting(whole, "中的胆码标志应为至多 8 个 Y 或 n。");
}

// The codes of a position text, each once, in typed order: "0(00)1" types code 0 twice in one
// position, which stands for it once in every count, expansion and mode.
std::string DistinctCodes(std::string_view text) {
    // Keeps the first occurrence of each character, e.g. "3013" becomes "301". The typed order of
    // first appearance is kept.
    std::string out;
    for (char c : text)
        if (out.find(c) == std::string::npos) out += c;
    return out;
}

// Flags is always padded to the reader's flagCount with 'n'. Range limits how many of the flagged
// positions may count.
struct TGroupSet {
    std::string Flags;
    TRange Range;
};

// Groups "flags:min-max" separated by ';' (empty pieces are skipped). A group holds at most
// flagCount flags (a missing flag is 'n'); with exact it needs all of them.
std::vector<TGroupSet> ReadFZSet(std::string_view text, size_t flagCount, bool exact) {
    // Example with flagCount 8 and exact false: "YY:1-2;;nY:0-1" gives flags "YYnnnnnn" 1-2 and
    // "nYnnnnnn" 0-1. The empty middle piece is skipped. An empty text gives no groups.
    std::vector<TGroupSet> groups;
    size_t start = 0;
    // The `<=` lets the piece after the last ';' be read. After it, start becomes size+1 and the
    // loop ends.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = TrimView(text.substr(start, end - start));
        start = end + 1;
        if (piece.empty()) continue;
        size_t colon = piece.find(':');
        std::string_view flags = colon == std::string_view::npos ? piece : TrimView(piece.substr(0, colon));
        // Without a colon, flags is the whole piece, and the colon test refuses it. The characters
        // of the flags are not checked here; the readers later test only for 'Y'.
        if (colon == std::string_view::npos || flags.size() > flagCount || (exact && flags.size() != flagCount))
            BadSetting(text, "中的分组条件“" + QuoteForMessage(piece) + "”应为" + (exact ? "" : "至多 ") +
                                 std::to_string(flagCount) + " 个 Y/n 标志、冒号和“最小-最大”。");
        TGroupSet g;
        g.Flags = std::string(flags);
        g.Flags.resize(flagCount, 'n');
        // ReadRange splits at the dash, and ToCount trims each side, so blanks after the colon are
        // allowed.
        g.Range = ReadRange(piece.substr(colon + 1));
        groups.push_back(std::move(g));
    }
    return groups;
}

// '0'..'3' map to bits 1, 2, 4 and 8, so '2' gives 4. '*' gives every code. Any other character
// gives an empty mask.
uint8_t CharMask(char c) {
    if (c >= '0' && c <= '3') return static_cast<uint8_t>(1u << (c - '0'));
    if (c == '*') return kFullMask;
    return 0;
}

std::string StripBlanks(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t') out += c;
    return out;
}

// ValidateChip checks bracket text, so comma text is converted first. Bracket text passes through
// as it is.
std::string ToBracket(const std::string& chip) {
    return chip.find(',') != std::string::npos ? TAChipFunc::ChangeFormatDH2KH(chip) : chip;
}

// The eight mode names that Execute can dispatch. Any other name fails SettingsProblem.
bool IsKnownMode(const std::string& mode) {
    for (const char* m : {kModeDanTuo, kModeFzDanTuo, kModeDieJia, kModeShrink, kModeDanShrink, kModeImmit,
                          kModeCoolImmit, kModeQuanPL})
        if (mode == m) return true;
    return false;
}

// The record of subset v (bit p = position p+1 takes F): false when a needed mask is empty.
bool SubsetRecord(unsigned v, const TBinChipF& f, const TBinChipF& o, TBinChipF& rec) {
    for (int p = 0; p < kPosCount; ++p) {
        rec[p] = ((v >> p) & 1u) ? f[p] : o[p];
        if (rec[p] == 0) return false;
    }
    return true;
}

// First value of the subset enumeration for at least lo positions: 2^lo - 1.
unsigned SubsetStart(int lo) {
    if (lo <= 0) return 0;
    if (lo > kPosCount) return 256;
    return (1u << lo) - 1;
}

bool IsOneOf(const std::string& s, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (s == n) return true;
    return false;
}

}  // namespace

// ------------------------------------------------------------------------------------------
// TChipBase

TChipBase::TChipBase() { Clear(); }

// An attached result_ wins over ResultChips. ResultChips is created on first use, so the returned
// reference is never to a missing stream.
TChipStream& TChipBase::Result() {
    if (result_) return *result_;
    if (ResultChips) return *ResultChips;
    CreateResultSets();
    return *ResultChips;
}

// Runs from the constructor. Chip and the scheme fields such as Issue are not reset here.
void TChipBase::Clear() {
    FMsg.clear();
    ChipMode.clear();
    ChipSet.clear();
    KeepSet = kDefaultKeepSet;
    ResultFile = ResultFileName;
}

// A record whose RecordLineCount is not positive is not stored. The returned count is what the Do
// methods sum into their totals.
int64_t TChipBase::AddOut(const TBinChipF& rec) {
    int64_t n = RecordLineCount(rec);
    if (n > 0) FOut.push_back(rec);
    return n;
}

// Parses ChipSet with the same readers the Do methods use, so a bad value is reported before any
// output. QuanPL settings are not read. Returns "" when everything reads, else the message.
std::string TChipBase::SettingsProblem() const {
    if (!IsKnownMode(ChipMode))
        return "对不起，" + std::string(kWhereMode) + " 的值“" + QuoteForMessage(ChipMode) + "”不是可用的投注方式！";
    try {
        // Both modes take "min-max": the number of positions taking the first choice, or (for the
        // immit mode) the bet.
        if (ChipMode == kModeDanTuo || ChipMode == kModeImmit) {
            ReadRange(ChipSet);
        } else if (ChipMode == kModeFzDanTuo) {
            ReadFZSet(ChipSet, kPosCount, false);
        } else if (ChipMode == kModeDieJia) {
            // Exactly four flags per position, 32 in all, one per typed choice; see PreDieJia.
            ReadFZSet(ChipSet, kPosCount * 4, true);
        } else if (ChipMode == kModeShrink) {
            CheckCoverText(ChipSet, ChipSet);
        } else if (ChipMode == kModeDanShrink) {
            // "cover:banker flags". The part before ':' must be one of the three covers.
            const size_t colon = ChipSet.find(':');
            if (colon == std::string::npos) BadSetting(ChipSet, "不是“缩水类型:胆码标志”的形式。");
            CheckCoverText(std::string_view(ChipSet).substr(0, colon), ChipSet);
            CheckBankerMask(std::string_view(ChipSet).substr(colon + 1), ChipSet);
        } else if (ChipMode == kModeCoolImmit) {
            // "cool bet:min-max". Only the range is read here; the cool bet text is checked in
            // Validate and DoImmit.
            const size_t colon = ChipSet.find(':');
            if (colon == std::string::npos) BadSetting(ChipSet, "不是“冷号复式:最小-最大”的形式。");
            ReadRange(std::string_view(ChipSet).substr(colon + 1));
        }
    } catch (const ESettingsError& e) {
        return e.what();
    }
    return {};
}

// Among the shown code only DoDanTuo calls this. '#' marks a position with no codes, which no mode
// accepts.
bool TChipBase::Validate() {
    if (Chip.find('#') != std::string::npos) {
        FMsg = kMsgChipIncomplete;
        return false;
    }
    // A mode or settings text that does not read stops the run here, naming the value, instead of
    // running as some other mode or range.
    if (!IsOneOf(ChipMode, {kModeDieJia, kModeFzDanTuo, kModeCoolImmit, kModeImmit, kModeDanShrink}) ||
        !ChipSet.empty()) {
        // For the five modes that need settings, an empty ChipSet skips this check and gets the
        // incomplete-settings message below instead.
        std::string bad = SettingsProblem();
        if (!bad.empty()) {
            FMsg = bad;
            return false;
        }
    }
    if (!IsOneOf(ChipMode, {kModeDieJia, kModeFzDanTuo, kModeCoolImmit, kModeImmit, kModeDanShrink})) return true;
    if (ChipSet.empty()) {
        FMsg = kMsgChipSetIncomplete;
        return false;
    }
    // The cool bet must share no code with the bet in any position. Bet "3,..." with cool "31,..."
    // shares code 3 in position 1 and is refused.
    if (ChipMode == kModeCoolImmit) {
        std::string cool = ChipSet.substr(0, ChipSet.find(':'));
        TBinChipF a = TAChipFunc::ChipStr2Bin(Chip);
        TBinChipF b = TAChipFunc::ChipStr2Bin(cool);
        for (int p = 0; p < kPosCount; ++p)
            if (a[p] & b[p]) {
                FMsg = "对不起，所选冷号不能包含投注复式中的投注结果！\r\n\r\n投注复式: " + Chip + "\r\n" +
                       "冷号复式: " + cool;
                return false;
            }
    }
    return true;
}

// Example: "1(01)2" becomes "1,01,2". Each field loses its blanks and repeated codes, so "3 3,10"
// gives fields "3" and "10" and FChipComma "3,10". An empty chip gives one empty field.
void TChipBase::SplitFs() {
    std::string chip = Chip;
    if (chip.find(',') == std::string::npos) chip = TAChipFunc::ChangeFormatKH2DH(chip);
    FsList.clear();
    size_t start = 0;
    while (true) {
        size_t end = chip.find(',', start);
        FsList.push_back(
            DistinctCodes(StripBlanks(std::string_view(chip).substr(start, end == std::string::npos ? end : end - start))));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    FChipComma.clear();
    for (size_t i = 0; i < FsList.size(); ++i) FChipComma += (i ? "," : "") + FsList[i];
    PosCount = CurLottery ? CurLottery->PosCount() : kPosCount;
}

// The cover and keep texts default to ChipSet and KeepSet. For the banker shrink mode, the part
// after ':' replaces KeepSet. A missing ':' has already been refused by SettingsProblem.
bool TChipBase::PrePareChip() {
    FShrinkCover = ChipSet;
    FShrinkKeep = KeepSet;
    if (ChipMode == kModeDanShrink) {
        size_t colon = ChipSet.find(':');
        if (colon == std::string::npos) return false;
        FShrinkCover = ChipSet.substr(0, colon);
        FShrinkKeep = ChipSet.substr(colon + 1);
    }
    return true;
}

// Checks run in a fixed order: blank bet, bet text, settings. The output is built only after all
// three pass. The return is DoAfterChip's value, or a negative one on failure with FMsg set.
int TChipBase::Execute() {
    FMsg = kMsgChipRunFailed;
    if (TrimView(Chip).empty()) return Fail(kMsgChipWrong);
    std::string bad = TAChipFunc::ValidateChip(ToBracket(Chip));
    if (!bad.empty()) return Fail(bad);
    bad = SettingsProblem();
    if (!bad.empty()) return Fail(bad);
    FOut.clear();
    // Each mode that SettingsProblem accepts has a branch below, so total stays -1 only if a Do
    // method reports failure.
    int total = -1;
    try {
        SplitFs();
        if (!PrePareChip()) return -1;
        if (ChipMode == kModeDanTuo || ChipMode == kModeFzDanTuo)
            total = DoDanTuo();
        else if (ChipMode == kModeDieJia)
            total = DoDieJia();
        else if (ChipMode == kModeShrink || ChipMode == kModeDanShrink)
            total = DoShrink();
        else if (ChipMode == kModeImmit || ChipMode == kModeCoolImmit)
            total = DoImmit();
        else if (ChipMode == kModeQuanPL)
            total = DoQuanPL();
    } catch (const ESettingsError&) {  // settings that do not read end with the run's own message
        FOut.clear();
        return Fail(kMsgChipRunFailed);
    } catch (const std::exception& e) {  // a question that failed
        FOut.clear();
        return Fail(e.what());
    }
    // A failing Do method may have appended records already. They are dropped so nothing partial
    // reaches the stream.
    if (total < 0) {
        FOut.clear();
        return -1;
    }
    // The stream is cleared and refilled. FOut's memory is released, and the compound indicator is
    // taken from the records just stored.
    TChipStream& r = Result();
    r.Clear();
    r.SetAllChipBin(FOut, total);
    FOut.clear();
    FOut.shrink_to_fit();
    r.LineTotal = total;
    r.StatResultLineCount();
    r.CompoundIndicator = CountRecords(r.Records(), static_cast<size_t>(r.RecordCount)).Compounds;
    r.UpdateHead();
    return DoAfterChip();
}

// Called last by Execute. Here it returns the stream's line total.
int TChipBase::DoAfterChip() { return Result().LineTotal; }

// F holds each position's first choice and O its other choices. Each 8-bit subset v picks F or O
// per position. With bet "31,0,..." the O of position 2 is empty, so every kept subset must give
// position 2 its F.
int TChipBase::DoDanTuo() {
    if (!Validate()) return -1;
    const TBinChipF f = TAChipFunc::ChipStr2Bin(TAChipFunc::GetFirstChip(FChipComma));
    const TBinChipF o = TAChipFunc::ChipStr2Bin(TAChipFunc::GetSecondOtherChip(FChipComma));
    int64_t total = 0;
    TBinChipF rec;
    if (ChipMode == kModeDanTuo) {
        TRange r = ReadRange(ChipSet);
        for (unsigned v = SubsetStart(r.Min); v < 256; ++v) {
            // GCC/Clang builtin that counts the set bits of v, which is the number of positions
            // taking F.
            int hits = __builtin_popcount(v);
            if (hits < r.Min || hits > r.Max) continue;
            if (SubsetRecord(v, f, o, rec)) total += AddOut(rec);
        }
    } else {
        // Every group must hold: the number of its 'Y' positions that take F lies in its range.
        // Settings with no group, such as ";", give no output and total 0.
        std::vector<TGroupSet> groups = ReadFZSet(ChipSet, kPosCount, false);
        std::vector<unsigned> masks;
        for (const auto& g : groups) {
            unsigned m = 0;
            for (int p = 0; p < kPosCount; ++p)
                if (g.Flags[p] == 'Y') m |= 1u << p;
            masks.push_back(m);
        }
        if (!groups.empty())
            for (unsigned v = 0; v < 256; ++v) {
                bool keep = true;
                for (size_t i = 0; i < groups.size() && keep; ++i) {
                    int in = __builtin_popcount(v & masks[i]);
                    keep = in >= groups[i].Range.Min && in <= groups[i].Range.Max;
                }
                if (keep && SubsetRecord(v, f, o, rec)) total += AddOut(rec);
            }
    }
    return static_cast<int>(total);
}

namespace {
// Subsets with lo..hi positions taking F, every line of each record in line-expansion order.
int64_t CommDanTuo(const TBinChipF& f, const TBinChipF& o, int lo, int hi, TArrBinChipF& out) {
    int64_t total = 0;
    TBinChipF rec;
    for (unsigned v = SubsetStart(lo); v < 256; ++v) {
        int hits = __builtin_popcount(v);
        if (hits < lo || hits > hi || !SubsetRecord(v, f, o, rec)) continue;
        ForEachLine(rec, [&](const TBinChipF& line) { out.push_back(line); });
        total += RecordLineCount(rec);
    }
    return total;
}
}  // namespace

// Ranges 0..kPosCount admit every subset, so the output is every single line of the F/O split,
// grouped by subset in increasing subset value.
int TChipBase::DoQuanPL() {
    const TBinChipF f = TAChipFunc::ChipStr2Bin(TAChipFunc::GetFirstChip(FChipComma));
    const TBinChipF o = TAChipFunc::ChipStr2Bin(TAChipFunc::GetSecondOtherChip(FChipComma));
    return static_cast<int>(CommDanTuo(f, o, 0, kPosCount, FOut));
}

// Immit: O is the complement of the bet in each position, and the range counts positions taken
// from the bet.
int TChipBase::DoImmit() {
    const TBinChipF f = TAChipFunc::ChipStr2Bin(FChipComma);
    TBinChipF o{};
    int lo, hi;
    if (ChipMode == kModeImmit) {
        for (int p = 0; p < kPosCount; ++p) o[p] = f[p] ^ kFullMask;
        TRange r = ReadRange(ChipSet);
        lo = r.Min;
        hi = r.Max;
    } else {
        size_t colon = ChipSet.find(':');
        std::string cool = ChipSet.substr(0, colon);
        // Cool immit: O is the cool bet, and the range counts cool positions. F positions are
        // therefore kPosCount minus that range; cool 1-2 gives 6..7 bet positions.
        if (colon == std::string::npos) BadSetting(ChipSet, "不是“冷号复式:最小-最大”的形式。");
        std::string bad = TAChipFunc::ValidateChip(ToBracket(cool));
        // The cool bet gets the same text check as the main bet before it is read.
        if (!bad.empty()) return Fail(bad);
        o = TAChipFunc::ChipStr2Bin(cool);
        TRange r = ReadRange(std::string_view(ChipSet).substr(colon + 1));
        lo = kPosCount - r.Max;
        hi = kPosCount - r.Min;
    }
    return static_cast<int>(CommDanTuo(f, o, lo, hi, FOut));
}

namespace {
// Rec holds one mask per position, the union of the choices flagged for that group. Range bounds
// how many positions of a line hit Rec.
struct TDieJiaGroup {
    TBinChipF Rec{};
    TRange Range;
};

// Group bets of "分组叠加": position k takes its l-th code (typed order) when flag (k-1)*4 + l of
// the group is 'Y'; a position without such codes takes none.
std::vector<TDieJiaGroup> PreDieJia(std::string_view settings, const TStrArrayChip& posTexts) {
    std::vector<TDieJiaGroup> groups;
    for (const auto& g : ReadFZSet(settings, kPosCount * 4, true)) {
        TDieJiaGroup d;
        for (int k = 0; k < kPosCount; ++k) {
            const std::string text = k < static_cast<int>(posTexts.size()) ? posTexts[k] : std::string();
            for (int l = 0; l < 4; ++l)
                if (g.Flags[k * 4 + l] == 'Y' && static_cast<int>(text.size()) > l) d.Rec[k] |= CharMask(text[l]);
        }
        d.Range = g.Range;
        groups.push_back(d);
    }
    return groups;
}
}  // namespace

int TChipBase::DoDieJia() {
    const std::vector<TDieJiaGroup> groups = PreDieJia(ChipSet, FsList);

    // The text expansion of the compound bet: the first multi-code position varies slowest, its
    // codes in typed order.
    std::array<std::vector<uint8_t>, kPosCount> choices;
    for (int p = 0; p < kPosCount; ++p) {
        const std::string text = p < static_cast<int>(FsList.size()) ? FsList[p] : std::string();
        // A position with no codes gets one choice of mask 0, so each line reaching AddOut has an
        // empty position there.
        if (text.empty())
            choices[p].push_back(0);
        else
            for (size_t i = 0; i < text.size() && i < 4; ++i) choices[p].push_back(CharMask(text[i]));
    }
    // hit[g][p][i]: choice i of position p lies in group g's bet.
    const size_t ng = groups.size();
    // Precomputed once, so the line loop only sums table entries.
    std::vector<std::array<std::array<uint8_t, 4>, kPosCount>> hit(ng);
    for (size_t g = 0; g < ng; ++g)
        for (int p = 0; p < kPosCount; ++p)
            for (size_t i = 0; i < choices[p].size() && i < 4; ++i)
                hit[g][p][i] = (choices[p][i] & groups[g].Rec[p]) != 0;

    // Odometer of choice indices per position, starting at all zeros.
    std::array<size_t, kPosCount> at{};
    int64_t total = 0;
    TBinChipF line;
    while (true) {
        bool keep = true;
        for (size_t g = 0; g < ng && keep; ++g) {
            int n = 0;
            // n counts positions whose current choice falls in group g's bet. The line is kept
            // only when every group's count lies in its range.
            for (int p = 0; p < kPosCount; ++p) n += hit[g][p][at[p]];
            keep = n >= groups[g].Range.Min && n <= groups[g].Range.Max;
        }
        if (keep) {
            for (int p = 0; p < kPosCount; ++p) line[p] = choices[p][at[p]];
            total += AddOut(line);
        }
        // The last position counts fastest and carries leftward. For two positions of two choices
        // the order is (0,0), (0,1), (1,0), (1,1). Wrapping position 0 ends the loop.
        int p = kPosCount - 1;
        while (p >= 0 && ++at[p] == choices[p].size()) at[p--] = 0;
        if (p < 0) break;
    }
    return static_cast<int>(total);
}

// Each text from Shrink is read as a record and stored. The total sums their line counts.
int TChipBase::DoShrink() {
    std::vector<std::string> texts;
    if (Shrink(FChipComma, texts, FShrinkCover, FShrinkKeep) < 0) return -1;
    int64_t total = 0;
    for (const auto& t : texts) total += AddOut(TAChipFunc::ChipStr2Bin(t));
    return static_cast<int>(total);
}

// Returns the number of texts, or Fail's value. The bet must have all kPosCount positions and at
// least one line. The banker flags and the position groups give a shape key, which selects the
// rows of the cover-matrix file.
int TChipBase::Shrink(const std::string& chip, std::vector<std::string>& out, const std::string& coverType,
                      const std::string& keepSet) {
    out.clear();
    TStrArrayChip pos = TAChipFunc::StrChip2StrArr(chip);
    // Repeated codes and blanks are removed here too, because MatrixLines passes texts that did
    // not go through SplitFs.
    for (auto& p : pos) p = DistinctCodes(StripBlanks(p));
    if (TAChipFunc::GetChipCount(chip) == 0 || pos.size() != static_cast<size_t>(kPosCount))
        return Fail(kMsgShrinkBadChip);

    const TBankerFlags banker = SelectStr2Banker(keepSet);
    const TChipGroups groups = BuildChipGroups(pos, banker);
    const uint32_t key = ChipGroupsShapeKey(groups);
    const auto slots = SetChipPos(groups);

    // A set MatrixDir replaces the default "Matrix" folder under the program path.
    std::string dir = MatrixDir.empty() ? GetAbsolutePath("Matrix") : MatrixDir;
    const std::string file = IncludeTrailingSlash(dir) + CoverFileName(CoverTypeOfText(coverType));
    std::error_code ec;
    // A missing table asks the user through Ask. Without Ask, or when the answer is no, it fails.
    // Otherwise it tries DownloadMatrix and checks for the file again.
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (!(Ask && Ask(kMsgMatrixAskUpdate))) return Fail(kMsgMatrixNotDownloaded);
        if (DownloadMatrix) DownloadMatrix();
        if (!std::filesystem::is_regular_file(file, ec)) return Fail(kMsgMatrixMissing);
    }
    TCoverTable table;
    if (!table.LoadFromFile(file)) return Fail(table.Message());
    std::vector<uint32_t> rows;
    if (!table.GetRows(key, rows)) return Fail(kMsgMatrixNoShape);
    std::string bad = MatrixShrink(rows, pos, groups, slots, banker, out);
    if (!bad.empty()) return Fail(bad);
    return static_cast<int>(out.size());
}

// ------------------------------------------------------------------------------------------
// Scheme files

void TChipBase::LoadFromIni(const TExtIniFile& ini) {
    // The second key is read only when the first gives a blank issue.
    Issue = Trim(ini.ReadString(kChipSection, "彩票期号"));
    if (Issue.empty()) Issue = Trim(ini.ReadString(kChipSection, "足彩期号"));
    SelectKind = ini.ReadInteger(kChipSection, "选号方式", 0);
    Chip = ini.ReadString(kChipSection, "投注复式");
    ChipMode = ini.ReadString(kChipSection, "投注方式");
    ChipSet = ini.ReadString(kChipSection, "投注设置");
    KeepSet = ini.ReadString(kChipSection, "复式保留");
    MatchSelect = ini.ReadString(kChipSection, "场次选择");
}

void TChipBase::SaveToIni(TExtIniFile& ini) const {
    ini.WriteString(kChipSection, "彩票期号", Issue);
    ini.WriteInteger(kChipSection, "选号方式", SelectKind);
    ini.WriteString(kChipSection, "投注复式", Chip);
    ini.WriteString(kChipSection, "投注方式", ChipMode);
    ini.WriteString(kChipSection, "投注设置", ChipSet);
    ini.WriteString(kChipSection, "软件", "VantorKetrova");
    // An empty KeepSet writes no key at all.
    if (!KeepSet.empty()) ini.WriteString(kChipSection, "复式保留", KeepSet);
    ini.WriteString(kChipSection, "场次选择", MatchSelect);
}

// Returns false, leaving every field as it was, when the file is missing or has no bet section.
bool TChipBase::LoadFromFile(const std::string& fileName) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) return false;
    TExtIniFile ini(fileName, false);
    if (!ini.SectionExists(kChipSection)) return false;
    LoadFromIni(ini);
    return true;
}

bool TChipBase::SaveToFile(const std::string& fileName) {
    TExtIniFile ini(fileName, false);
    // Erasing first keeps keys that are not rewritten now, such as an empty KeepSet, from
    // surviving from the old contents.
    ini.EraseSection(kChipSection);
    SaveToIni(ini);
    return ini.Save();
}

// ------------------------------------------------------------------------------------------
// TChip: shrinking the result set

bool TChip::MatrixLines(const std::string& chip, int k, TArrBinChipF& lines) {
    std::vector<std::string> texts;
    if (Shrink(chip, texts, CoverTextOfMisses(k), "") < 0) return false;
    lines.clear();
    for (const auto& t : texts)
        ForEachLine(TAChipFunc::ChipStr2Bin(t), [&](const TBinChipF& line) { lines.push_back(line); });
    return true;
}

// Fills the result stream with the matrix lines of the bet and saves it when a file name is given.
// Returns the line count, or -1 when the lines cannot be had.
int TChip::StartShrink(const std::string& chip, const std::string& fileName, int k) {
    TArrBinChipF lines;
    if (!MatrixLines(chip, k, lines)) return -1;
    TChipStream& r = Result();
    r.SetAllChipBin(lines, static_cast<int64_t>(lines.size()));
    if (!fileName.empty()) r.SaveToFile(fileName);
    return static_cast<int>(lines.size());
}

// Builds one compound bet from the codes found anywhere in the result set, takes its matrix lines,
// and keeps the lines CoverLinesByMatrix chooses. Returns -2 before any change when the matrix
// lines are unavailable.
int TChip::BitShrinkResult(int k) {
    IProgress& prog = Prog();
    prog.SetLabel(kMsgShrinkPreparing);
    prog.SetPos(0);
    TChipStream& r = Result();
    const std::string uni = r.GetChipCodeByResult();
    const TArrBinChipF a = r.GetAllChipBin();
    // The matrix lines of the union are worked out in memory; when they cannot be had (no table,
    // no shape) the result set stays as it is.
    TArrBinChipF m;
    if (!MatrixLines(uni, k, m)) return -2;
    TMatrixCoverResult res = CoverLinesByMatrix(a, m, k, prog);
    r.Clear();
    r.SetAllChipBin(res.Kept, static_cast<int64_t>(res.Kept.size()));
    r.LineTotal = r.RecordCount;
    r.CompoundIndicator = 0;
    r.UpdateHead();
    // A cancelled run keeps what was chosen so far without the message.
    if (!res.Cancelled && !res.AllCovered) {
        FMsg = kMsgShrinkMatrixFailed;
        if (ShowMessage) ShowMessage(FMsg);
    }
    return r.LineTotal;
}

// GreedyShrinkLines marks each line with a keep flag. Only marked lines stay, so the line total
// equals the record count afterwards.
int TChip::MyChipShrink(int k) {
    TChipStream& r = Result();
    const TArrBinChipF a = r.GetAllChipBin();
    std::vector<uint8_t> keep;
    if (GreedyShrinkLines(a, k, Prog(), keep) < 0) return -1;
    TArrBinChipF kept;
    for (size_t i = 0; i < a.size(); ++i)
        if (keep[i]) kept.push_back(a[i]);
    r.Clear();
    r.SetAllChipBin(kept, static_cast<int64_t>(kept.size()));
    r.LineTotal = r.RecordCount;
    r.CompoundIndicator = 0;
    r.UpdateHead();
    return r.LineTotal;
}

// Kinds 1..20 use the greedy pass with k = kind. Kinds 100..200 use the matrix with k = kind %
// 100, so 102 gives 2 and 200 gives 0. Other kinds change nothing and return 0.
int TChip::ResultShrink(int kind) {
    Prog().SetLabel(kMsgShrinkRunning);
    bool greedy = kind >= 1 && kind <= 20;
    bool matrix = kind >= 100 && kind <= 200;
    if (!greedy && !matrix) return 0;
    TChipStream& r = Result();
    // Compound records are first split into single lines. An empty LastError after a failed split
    // means the user cancelled.
    if (r.CompoundIndicator != 0 && !r.UnCombineResult(Prog())) {
        if (r.LastError().empty()) return -1;  // cancelled
        FMsg = r.LastError();
        return -2;
    }
    return greedy ? MyChipShrink(kind) : BitShrinkResult(kind % 100);
}

// An empty result set returns at once with Empty set. Otherwise the shrink is timed, and any
// exception becomes result -2 with its text in FMsg. The label defaults to the line total before
// the run.
TChip::TShrinkRun TChip::RunResultShrink(int kind, const std::string& beforeLabel) {
    TShrinkRun run;
    TChipStream& r = Result();
    if (r.LineTotal <= 0 || r.RecordCount <= 0) {
        run.Empty = true;
        run.Text = kMsgShrinkResultEmpty;
        return run;
    }
    run.Before = r.LineTotal;
    const std::string label = beforeLabel.empty() ? std::to_string(r.LineTotal) : beforeLabel;
    auto start = std::chrono::steady_clock::now();
    FMsg.clear();
    try {
        run.Result = ResultShrink(kind);
    } catch (const std::exception& e) {
        FMsg = e.what();
        run.Result = -2;
    }
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.Text = ShrinkResultText(label, run.Result, run.Seconds, FMsg);
    return run;
}

}  // namespace qzd
