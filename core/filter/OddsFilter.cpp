/*
 * Implements the three odds filters. The goal-count and score filters share TOddsMeasureFilter:
 * FPrepare reads the first condition line as the odds, turning '|' back into ';', and reads each
 * later line as a measure entry. FExecute turns a candidate line into codes and counts the entries
 * whose measure lands on the wrong side of their range. The win/draw/loss filter reads its single
 * line into TSettings, derives three odds lines from the odds, and then checks a sum range and
 * agreement counts, treating 3:3 matches as open. FDebug repeats the same checks to report values,
 * and every check reads state that FPrepare sets, so FPrepare must run first.
 */
#include "filter/OddsFilter.h"

#include "filter/AdvHelpers.h"
#include "filter/FilterFactory.h"
#include "filter/FltText.h"
#include "filter/LotFunc.h"

namespace qzd {

namespace {

// Code form of a line text; a character that is no code stays outside 0..3 and is skipped by
// the odds measures.
TBinChipD CodesOf(std::string_view text) {
    // Positions past the end of the text get -1 and so become 0xFF, the same as a character that
    // is no code.
    TBinChipD d;
    for (int i = 0; i < kPosCount; ++i) {
        const int c = i < static_cast<int>(text.size()) ? CharToValue(text[i]) : -1;
        d[i] = c < 0 ? 0xFF : static_cast<uint8_t>(c);
    }
    return d;
}

std::string Replace(std::string s, char from, char to) {
    for (char& c : s)
        if (c == from) c = to;
    return s;
}

// Blank text is rejected here, so StrToOdds is never asked to read an empty bound.
bool ReadBound(std::string_view text, TOddsVal& v) {
    const std::string t = Trim(std::string(text));
    return !t.empty() && TEuroBet::StrToOdds(t, v);
}

// "low~high" of decimals.
bool ReadOddsRange(std::string_view text, TOddsVal& low, TOddsVal& high) {
    // The text splits at the first '~', so "8.00~15.50" gives low 8.00 and high 15.50; nothing
    // checks that low is not above high.
    const size_t t = text.find('~');
    return t != std::string_view::npos && ReadBound(text.substr(0, t), low) && ReadBound(text.substr(t + 1), high);
}

}  // namespace

// ---- goal-count and score odds -----------------------------------------------------------

std::string TOddsMeasureFilter::OddsToLine(const std::string& odds) { return Replace(odds, ';', '|'); }
std::string TOddsMeasureFilter::LineToOdds(const std::string& line) { return Replace(line, '|', ';'); }

std::string TOddsMeasureFilter::ValueText(TOddsVal v) { return TEuroBet::OddsToStr(v, 2); }

std::string TOddsMeasureFilter::EntryLine(bool remove, const std::string& measure, const std::string& select,
                                          TOddsVal low, TOddsVal high) {
    return std::string(remove ? "D|" : "K|") + measure + ":" + select + ":" + ValueText(low) + "~" + ValueText(high);
}

// A line is rejected when it is empty, has no ':' or starts with ':'. Only a leading 'D' or 'd'
// makes a removing entry, so any other prefix keeps.
bool TOddsMeasureFilter::ParseEntry(std::string_view raw, int selCount, TOddsEntry& e) {
    const std::string_view line = TrimView(raw);
    const size_t colon = line.find(':');
    if (line.empty() || colon == std::string_view::npos || colon == 0) return false;
    e.Line = std::string(line);
    e.Remove = line[0] == 'D' || line[0] == 'd';
    std::string_view rest;
    SplitLinePrefix(line, rest);
    const size_t c1 = rest.find(':');
    if (c1 == std::string_view::npos) return false;
    e.Fid = TLotFunc::GetFltIdByName(TrimView(rest.substr(0, c1)));
    // Only the three odds measures are accepted, so the default branch of each Measure always
    // means the average.
    if (e.Fid != fidOddsSum && e.Fid != fidOddsMult && e.Fid != fidOddsAvg) return false;
    const std::string_view tail = rest.substr(c1 + 1);
    const size_t c2 = tail.find(':');
    if (c2 == std::string_view::npos) return false;
    const std::string_view sel = TrimView(tail.substr(0, c2));
    // The flag count must match exactly, e.g. "YYYYnnnn" for the 8 goal-count positions; a 4-flag
    // score entry is rejected here.
    if (static_cast<int>(sel.size()) != selCount) return false;
    // Clearing first leaves every flag past selCount at 0, so the score filter's unused positions
    // are never selected.
    e.Select.fill(0);
    for (int i = 0; i < selCount; ++i) {
        const char c = sel[i];
        if (c != 'Y' && c != 'y' && c != 'N' && c != 'n') return false;
        e.Select[i] = (c == 'Y' || c == 'y') ? 1 : 0;
    }
    return ReadOddsRange(tail.substr(c2 + 1), e.Low, e.High);
}

bool TOddsMeasureFilter::FPrepare() {
    // Entries are cleared before any check, so a failed prepare leaves no entries from an earlier
    // condition.
    FEntries.clear();
    if (!TSupFilter::FPrepare() || FltLines.empty()) return false;
    if (!ParseOdds(LineToOdds(Trim(FltLines.front())))) return false;
    const int n = SelectCount();
    for (size_t i = 1; i < FltLines.size(); ++i) {
        TOddsEntry e;
        // A single bad entry line fails the whole prepare; a condition with only the odds line
        // fails at the return below.
        if (!ParseEntry(FltLines[i], n, e)) return false;
        FEntries.push_back(std::move(e));
    }
    return !FEntries.empty();
}

bool TOddsMeasureFilter::Fails(const TOddsEntry& e, const TBinChipD& line, TOddsVal& v) const {
    v = Measure(e, line);
    // Both bounds are inclusive. With range 8.00~15.50 and v = 16.00, a "K|" entry fails and a
    // "D|" entry passes; with v = 15.50, the reverse.
    const bool inside = e.Low <= v && v <= e.High;
    return e.Remove ? inside : !inside;
}

void TOddsMeasureFilter::FExecute(std::string_view line, int& err, int& supErr) {
    // supErr is never raised by this filter. err counts failed entries, and the loop stops as soon
    // as CanExitFlt accepts the count.
    err = supErr = 0;
    const TBinChipD d = CodesOf(line);
    TOddsVal v = 0;
    for (const auto& e : FEntries) {
        if (Fails(e, d, v)) {
            ++err;
            if (CanExitFlt(err)) return;
        }
    }
}

void TOddsMeasureFilter::FDebug(std::string_view line, bool showAll, TDebugResult& rec) {
    TSupFilter::FDebug(line, showAll, rec);
    const TBinChipD d = CodesOf(line);
    // The callback gives DebugItems each entry's failure and its measured value as text.
    DebugItems(FEntries, showAll, rec, [&](const TOddsEntry& e, std::string& value) {
        TOddsVal v = 0;
        const bool failed = Fails(e, d, v);
        value = ValueText(v);
        return failed;
    });
}

TJqsBetFilter::TJqsBetFilter() { Name = kName; }

bool TJqsBetFilter::ParseOdds(const std::string& odds) { return TEuroBet::ConvertJqsBetStr2Rec(odds, FOdds); }

TOddsVal TJqsBetFilter::Measure(const TOddsEntry& e, const TBinChipD& line) const {
    TPosSelect sel;
    // The flags are copied into the selection type the goal-count functions take.
    for (int i = 0; i < kPosCount; ++i) sel[i] = e.Select[i];
    switch (e.Fid) {
        case fidOddsSum: return TEuroBet::GetBetJqsSum(FOdds, line, sel);
        case fidOddsMult: return TEuroBet::GetBetJqsMult(FOdds, line, sel);
        default: return TEuroBet::GetBetJqsAvg(FOdds, line, sel);
    }
}

TScoreBetFilter::TScoreBetFilter() { Name = kName; }

bool TScoreBetFilter::ParseOdds(const std::string& odds) { return TEuroBet::ConvertScoreBetStr2Rec(odds, FOdds); }

TOddsVal TScoreBetFilter::Measure(const TOddsEntry& e, const TBinChipD& line) const {
    // Only the first four flags are used, one per match.
    const TMatchSelect sel{e.Select[0], e.Select[1], e.Select[2], e.Select[3]};
    switch (e.Fid) {
        case fidOddsSum: return TEuroBet::GetBetScoreSum(FOdds, line, sel);
        case fidOddsMult: return TEuroBet::GetBetScoreMult(FOdds, line, sel);
        default: return TEuroBet::GetBetScoreAvg(FOdds, line, sel);
    }
}

// ---- win/draw/loss odds -------------------------------------------------------------------

TEuroBetFilter::TEuroBetFilter() { Name = kName; }

namespace {
// One character per count 0..4: 'Y' where the count is allowed, lowercase 'n' where it is not;
// e.g. nnnYY allows 3 and 4.
std::string FlagText(const std::array<bool, 5>& flags) {
    std::string s;
    for (bool f : flags) s += f ? 'Y' : 'n';
    return s;
}
}  // namespace

// Items that are off are left out, e.g. odds + ",PLH:8.00~18.00,PL1:nnnYY".
std::string TEuroBetFilter::BuildLine(const TSettings& s) {
    std::string line = s.Odds;
    if (s.SumOn) line += ",PLH:" + TEuroBet::OddsToStr(s.Low, 2) + "~" + TEuroBet::OddsToStr(s.High, 2);
    for (int k = 0; k < 3; ++k)
        if (s.LineOn[k]) line += ",PL" + std::to_string(k + 1) + ":" + FlagText(s.Allowed[k]);
    return line;
}

bool TEuroBetFilter::ParseLine(std::string_view raw, TSettings& s) {
    // s is reset first, so items missing from the line stay off.
    s = TSettings{};
    const std::string line = Trim(std::string(raw));
    const size_t comma = line.find(',');
    // The odds text of four matches is far longer; a comma this early means it is missing.
    if (comma == std::string::npos || comma < 7) return false;
    s.Odds = line.substr(0, comma);
    std::string_view items = std::string_view(line).substr(comma + 1);
    while (!items.empty()) {
        const size_t next = items.find(',');
        const std::string_view item = TrimView(items.substr(0, next));
        items = next == std::string_view::npos ? std::string_view() : items.substr(next + 1);
        // Items that are too short, or have no ':' after three characters, are skipped; unknown
        // keys are ignored as well. A repeated key overwrites the earlier one.
        if (item.size() < 4 || item[3] != ':') continue;  // not an item of this filter
        const std::string_view key = item.substr(0, 3), value = item.substr(4);
        if (key == "PLH") {
            // A bad PLH range fails the whole line rather than being skipped.
            if (!ReadOddsRange(value, s.Low, s.High)) return false;
            s.SumOn = true;
        } else if (key == "PL1" || key == "PL2" || key == "PL3") {
            const int k = key[2] - '1';
            s.LineOn[k] = true;
            // Flags missing past the end of value count as not allowed, so "YY" allows only counts
            // 0 and 1.
            for (size_t i = 0; i < 5; ++i) s.Allowed[k][i] = i < value.size() && (value[i] == 'Y' || value[i] == 'y');
        }
    }
    return true;
}

bool TEuroBetFilter::FPrepare() {
    if (!TSupFilter::FPrepare() || FltLines.empty()) return false;
    if (!ParseLine(FltLines.front(), FSet)) return false;
    // The three odds lines come from the parsed odds; Agreeing compares against them.
    TEuroBet::ConvertBet310Str2Rec(FSet.Odds, FOdds);
    TEuroBet::GetChipByBet310(FOdds, FOddsLines[0], FOddsLines[1], FOddsLines[2]);
    return true;
}

void TEuroBetFilter::Outcomes(const TBinChipD& line, char out[4], int& open) {
    open = 0;
    for (int m = 0; m < 4; ++m) {
        // Codes 2m and 2m+1 are the home and away goals of match m; e.g. codes 2 and 1 give '3',
        // and equal codes below 3 give '1'.
        const uint8_t h = line[2 * m], a = line[2 * m + 1];
        if (h == 3 && a == 3) {
            out[m] = 'X';  // three or more goals each: the true score may be any outcome
            ++open;
        } else {
            out[m] = h > a ? '3' : (h == a ? '1' : '0');
        }
    }
}

int TEuroBetFilter::Agreeing(int k, const char out[4]) const {
    // Open matches always agree, so h is the highest possible count and h - open the lowest.
    int h = 0;
    for (int m = 0; m < 4; ++m)
        if (out[m] == 'X' || out[m] == FOddsLines[k][m]) ++h;
    return h;
}

bool TEuroBetFilter::SumFails(const TBinChipD& line, TOddsVal& mn, TOddsVal& mx) const {
    // This fills mx and then mn; the line fails only when the whole sum range mn..mx lies outside
    // Low..High. For example, mn 9 and mx 12 against 8~18 pass, while mx 7.5 fails.
    TEuroBet::GetBet310Sum(FOdds, line, mx, mn);
    return mx < FSet.Low || mn > FSet.High;
}

bool TEuroBetFilter::CountFails(int k, int h, int open) const {
    // The line passes if any count it could have, from h - open to h and clamped to 0..4, is
    // allowed. For example, h = 3 and open = 1 try counts 2 and 3, and nnnYY allows 3.
    for (int c = h - open; c <= h; ++c)
        if (c >= 0 && c <= 4 && FSet.Allowed[k][c]) return false;
    return true;
}

void TEuroBetFilter::FExecute(std::string_view line, int& err, int& supErr) {
    // The sum check runs first, then each enabled odds line. Each failure adds one error, and the
    // method returns once CanExitFlt accepts the count.
    err = supErr = 0;
    const TBinChipD d = CodesOf(line);
    TOddsVal mn = 0, mx = 0;
    if (FSet.SumOn && SumFails(d, mn, mx) && CanExitFlt(++err)) return;
    char out[4];
    int open = 0;
    Outcomes(d, out, open);
    for (int k = 0; k < 3; ++k)
        if (FSet.LineOn[k] && CountFails(k, Agreeing(k, out), open) && CanExitFlt(++err)) return;
}

void TEuroBetFilter::FDebug(std::string_view line, bool showAll, TDebugResult& rec) {
    TSupFilter::FDebug(line, showAll, rec);
    const TBinChipD d = CodesOf(line);
    // A failed check always raises LevelErr, but it is listed only when it failed or showAll is
    // set.
    auto add = [&](std::string cond, std::string value, bool failed) {
        if (failed) ++rec.LevelErr;
        if (failed || showAll) rec.Items.push_back({std::move(cond), std::move(value), failed});
    };
    if (FSet.SumOn) {
        TOddsVal mn = 0, mx = 0;
        const bool failed = SumFails(d, mn, mx);
        add("PLH:" + TEuroBet::OddsToStr(FSet.Low, 2) + "~" + TEuroBet::OddsToStr(FSet.High, 2),
            mn == mx ? TEuroBet::OddsToStr(mn, 2) : TEuroBet::OddsToStr(mn, 2) + "~" + TEuroBet::OddsToStr(mx, 2),
            failed);
    }
    char out[4];
    int open = 0;
    Outcomes(d, out, open);
    for (int k = 0; k < 3; ++k) {
        if (!FSet.LineOn[k]) continue;
        const int h = Agreeing(k, out);
        // The condition text includes the odds line itself, and the value is the possible count
        // range h - open..h.
        add("PL" + std::to_string(k + 1) + ":" + FlagText(FSet.Allowed[k]) + " (" + FOddsLines[k] + ")",
            TAdvFilterFunc::CountText(h - open, h), CountFails(k, h, open));
    }
}

// Each kind is registered under its own display name.
void RegisterOddsFilterKinds(TFilterKindTable& table) {
    table.Add<TJqsBetFilter>(TJqsBetFilter::kName);
    table.Add<TScoreBetFilter>(TScoreBetFilter::kName);
    table.Add<TEuroBetFilter>(TEuroBetFilter::kName);
}

}  // namespace qzd
