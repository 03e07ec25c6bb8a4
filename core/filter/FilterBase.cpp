/*
 * Keeps the process-wide buffer holding the line under test, parses condition-line prefixes,
 * ranges and tolerance lines, and applies the tolerance rules that every filter kind shares.
 * SetCurLineId is the one writer of the buffer: the other setters reduce their input to a line id
 * and pass it on, so Id, D, Bin and Text are always filled from the same id. TFilter::Prepare
 * clears the tolerance state, then FPrepareFltCon takes the tolerance lines off the condition text
 * before FPrepare parses what is left. Execute, CalcTotalErr and Debug all pass a kind's raw
 * counts through ApplyTolerance, while CalcErrTimes widens the tolerances for one evaluation and
 * then puts them back.
 */
#include "filter/FilterBase.h"

#include <climits>

#include "filter/FltText.h"

namespace qzd {

// ------------------------------------------------------------------------------------------------
// Current-line buffers

namespace {
TCurLineBuf g_CurLine;
}

TCurLineBuf& CurLine() { return g_CurLine; }

void SetCurLineId(int id) {
    // Only 16 bits are kept, two bits for each of the eight positions, so any id is taken modulo
    // 65536.
    id &= 0xFFFF;
    auto& c = g_CurLine;
    c.Id = id;
    // Positions are filled from the last one, so the lowest two bits give the last position. For
    // example, id 6 (binary 0110) gives code 2 at the last position and code 1 at the one before
    // it, text "00000012", and a Bin mask of 4 at the last position.
    for (int i = kPosCount - 1; i >= 0; --i) {
        int v = id & 3;
        c.D[i] = static_cast<uint8_t>(v);
        c.Bin[i] = static_cast<uint8_t>(1u << v);
        c.Text[i] = static_cast<char>('0' + v);
        id >>= 2;
    }
}

void SetCurLineD(const TBinChipD& d) { SetCurLineId(LineIdOf(d)); }

void SetCurLineBin(const TBinChipF& rec) { SetCurLineId(LineIdOfMasks(rec)); }

void SetCurLineText(std::string_view text) {
    TBinChipD d{};
    // At most kPosCount characters are read. A short text leaves the remaining positions at code
    // 0, and a character that CharToValue rejects (a negative answer) also reads as 0.
    for (int i = 0; i < kPosCount && i < static_cast<int>(text.size()); ++i) {
        int v = CharToValue(text[i]);
        d[i] = static_cast<uint8_t>(v < 0 ? 0 : v);
    }
    SetCurLineD(d);
}

// ------------------------------------------------------------------------------------------------
// Condition-line pieces

char SplitLinePrefix(std::string_view line, std::string_view& rest) {
    // The first character must be ASCII, so a multibyte UTF-8 character in front of "|" is not
    // taken as a prefix. A lower-case letter is raised, so "e|1-2" answers 'E' with the rest
    // "1-2".
    if (line.size() >= 2 && line[1] == '|' && static_cast<unsigned char>(line[0]) < 0x80) {
        rest = line.substr(2);
        char c = line[0];
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    rest = line;
    return 0;
}

bool ParseRange(std::string_view text, int& low, int& high) {
    size_t t = text.find('~');
    if (t == std::string_view::npos) return false;
    int lo = 0, hi = 0;
    if (!TryStrToInt(text.substr(0, t), lo)) return false;
    // For example, "3~5" gives 3 and 5, while "5~3" and "3" fail. On any failure low and high keep
    // the values they had before the call.
    if (!TryStrToInt(LeftChars(text.substr(t + 1), 10), hi)) return false;
    // A range no value lies in would remove every line: it does not parse.
    if (lo > hi) return false;
    low = lo;
    high = hi;
    return true;
}

std::string RangeText(int low, int high) { return std::to_string(low) + "~" + std::to_string(high); }

// ------------------------------------------------------------------------------------------------
// TFilter

TFilter::TFilter() : Name("过滤") {}

TFilter::TWindowHook& TFilter::WindowHook() {
    static TWindowHook hook;
    return hook;
}

void TFilter::FDebug(std::string_view, bool, TDebugResult& rec) {
    rec.FilterName = Name;
    rec.Items.clear();
    rec.Message.clear();
    rec.LevelErr = rec.SupErr = rec.TotalErr = 0;
}

bool TFilter::FOpen() {
    auto& hook = WindowHook();
    // When no hook is installed (the CLI, the tests), a common filter reports that nothing was
    // edited; TSupFilter answers true in the same case.
    return hook ? hook(*this) : false;
}

int TFilter::FAutoFltRange(std::vector<std::string>&, const TAutoRangeSetting&) { return 0; }

bool TFilter::Prepare() {
    // The tolerances are cleared first so that a condition text without tolerance lines does not
    // inherit the ones from an earlier text. FPrepare runs only when FPrepareFltCon succeeds.
    CanErr = CanSupErr = false;
    CanErrMin = CanErrMax = CanSupErrMin = CanSupErrMax = 0;
    PrepareError.clear();
    Prepared = FPrepareFltCon() && FPrepare();
    return Prepared;
}

int TFilter::ApplyTolerance(int& e, int& s, TDebugResult* rec) const {
    if (CanErr) {
        // A level count inside CanErrMin..CanErrMax is forgiven, and a count of 0 outside that
        // range becomes one failure. With E|2-3, a count of 2 gives 0, a count of 0 gives 1 plus a
        // debug item, and a count of 5 stays 5.
        if (e >= CanErrMin && e <= CanErrMax) {
            e = 0;
        } else if (e == 0) {
            e = 1;  // too few failures is itself a failure
            if (rec)
                rec->Items.push_back({"本级容错：" + std::to_string(CanErrMin) + "-" + std::to_string(CanErrMax), "0", true});
        }
    }
    // When super tolerance is off, the super count is dropped entirely rather than counted.
    if (!CanSupErr) {
        s = 0;
    } else if (s >= CanSupErrMin && s <= CanSupErrMax) {
        s = 0;
    } else if (s == 0) {
        s = 1;
        if (rec)
            rec->Items.push_back(
                {"超容错：" + std::to_string(CanSupErrMin) + "-" + std::to_string(CanSupErrMax), "0", true});
    }
    int total = e + s;
    // With ErrAsOne set, e = 3 and s = 1 answer 1; without it they answer 4.
    if (total > 1 && ErrAsOne) return 1;
    return total;
}

int TFilter::Execute(std::string_view line) {
    int e = 0, s = 0;
    FExecute(line, e, s);
    return ApplyTolerance(e, s, nullptr);
}

int TFilter::CalcErrTimes(std::string_view line, int which) {
    // Open both tolerances up so that no kind stops early, count, and put them back.
    bool oldCanErr = CanErr, oldCanSupErr = CanSupErr;
    int oldMax = CanErrMax, oldSupMax = CanSupErrMax;
    CanErr = CanSupErr = true;
    CanErrMax = CanSupErrMax = INT_MAX;
    int e = 0, s = 0;
    FExecute(line, e, s);
    CanErr = oldCanErr;
    CanSupErr = oldCanSupErr;
    CanErrMax = oldMax;
    CanSupErrMax = oldSupMax;
    if (which == 1) return e;
    if (which == 2) return s;
    return e + s;
}

int TFilter::CalcTotalErr(std::string_view line) {
    int e = 0, s = 0;
    FExecuteTotalErr(line, e, s);
    return ApplyTolerance(e, s, nullptr);
}

void TFilter::Debug(std::string_view line, bool showAll, TDebugResult& rec) {
    FDebug(line, showAll, rec);
    // FDebug leaves raw counts in the record. After ApplyTolerance the record holds the tolerated
    // counts, plus an item for each tolerance range that failed.
    int e = rec.LevelErr, s = rec.SupErr;
    rec.TotalErr = ApplyTolerance(e, s, &rec);
    rec.LevelErr = e;
    rec.SupErr = s;
}

bool TFilter::GetCanErrStatus(std::string_view line, char letter, int& low, int& high) {
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    // The letter is compared without regard to case. The first "-" found must come after at least
    // one character of low, so "E|-5" fails, and so does a negative low such as "E|-1-3". For
    // example, "E|2-15" gives 2 and 15, with high read from up to 9 characters.
    if (line.size() < 4 || up(line[0]) != up(letter) || line[1] != '|') return false;
    size_t dash = line.find('-');
    if (dash == std::string_view::npos || dash < 3) return false;  // "-" at the fourth character or later
    int lo = 0, hi = 0;
    if (!TryStrToInt(line.substr(2, dash - 2), lo)) return false;
    if (!TryStrToInt(LeftChars(line.substr(dash + 1), 9), hi)) return false;
    low = lo;
    high = hi;
    return true;
}

int TFilter::AutoFltRange(std::vector<std::string>& lines, const TAutoRangeSetting& setting) {
    // Without lines to count nothing is changed, and the kind's slot is not called.
    if (setting.Lines.empty()) return 0;
    return FAutoFltRange(lines, setting);
}

// ------------------------------------------------------------------------------------------------
// TSupFilter

TSupFilter::TSupFilter() = default;

void TSupFilter::FExecute(std::string_view, int& err, int& supErr) { err = supErr = 0; }

bool TSupFilter::FOpen() {
    auto& hook = WindowHook();
    return hook ? hook(*this) : true;
}

bool TSupFilter::FPrepare() {
    CanSupErr = false;
    return true;
}

bool TSupFilter::FPrepareFltCon() {
    // Cleared first so that preparing again does not add to the lines kept from the last
    // preparation.
    FltLines.clear();
    if (TrimView(FilterStr).empty()) return false;
    std::string text = FilterStr.find(';') != std::string::npos ? FltSemicolonToBreaks(FilterStr) : FilterStr;
    for (auto& l : SplitFltLines(text))
        if (!TrimView(l).empty()) FltLines.push_back(l);  // blank lines carry no condition
    if (FltLines.empty()) return false;
    int lo = 0, hi = 0;
    // Tolerance lines are recognised only at the front, E before S. An E line that follows an S
    // line stays as a condition line, and a text made only of tolerance lines fails to prepare.
    if (GetCanErrStatus(FltLines.front(), 'E', lo, hi)) {
        CanErr = true;
        CanErrMin = lo;
        CanErrMax = hi;
        FltLines.erase(FltLines.begin());
        if (FltLines.empty()) return false;
    }
    if (GetCanErrStatus(FltLines.front(), 'S', lo, hi)) {
        CanSupErr = true;
        CanSupErrMin = lo;
        CanSupErrMax = hi;
        FltLines.erase(FltLines.begin());
        return !FltLines.empty();
    }
    return true;
}

}  // namespace qzd
