/*
 * Implements the result menu's operations on plain record lists: each returns a new list or a
 * refusal message and leaves storing to CommitResult. Long loops share CheckPoint for progress and
 * cancellation, except de-duplication, which polls every 50 projections on its own. Uncombined
 * turns compound records into single lines where an operation needs them, and TextLess ordering
 * puts equal lines side by side so std::unique and merge counting can collapse neighbours.
 */
#include "main/ResultOps.h"

#include <algorithm>
#include <bitset>
#include <chrono>
#include <numeric>

#include "chip/AChipFunc.h"
#include "filter/LotFunc.h"
#include "model/ChipStream.h"
#include "model/ChipText.h"
#include "model/LineExpand.h"
#include "model/UnDoList.h"

namespace qzd {

namespace {

// Long walks report and look for cancel at this interval (lines).
constexpr size_t kCheckEvery = 100;

// Only multiples of kCheckEvery touch the progress object, so index 0 always reports; false means
// the user cancelled, and callers stop their loop on it.
bool CheckPoint(IProgress& progress, size_t i) {
    if (i % kCheckEvery != 0) return true;
    progress.SetPos(static_cast<int64_t>(i));
    progress.ProcessMessages();
    return !progress.IsCancelled();
}

// Only spaces and tabs are stripped; a trailing CR or other whitespace stays and makes a number
// fail.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Text order of lines: for single-code (or empty) masks comparing the mask bytes one by one
// gives the order of their eight-character texts.
bool TextLess(const TBinChipF& a, const TBinChipF& b) { return a < b; }

}  // namespace

// Example: " 042 " trims to "042" and gives 42; a sign, a decimal point or an inner blank fails.
bool ParseCountText(std::string_view text, int64_t& value, bool emptyIsZero) {
    text = Trimmed(text);
    if (text.empty()) {
        value = 0;
        // value is set to 0 even when an empty box is refused.
        return emptyIsZero;
    }
    // At most twelve digits keeps v below 10^12, so it cannot overflow int64.
    if (text.size() > 12) return false;
    int64_t v = 0;
    for (char c : text) {
        // On a non-digit the output value is left as it was.
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

// The snapshot is taken before SetAllChipBin, so the journal holds the stream's prior content; the
// line total comes from CountRecords over recs.
bool CommitResult(TChipStream& stream, const TArrBinChipF& recs, TUnDoList* undo) {
    // Without a journal nothing is recorded and false is returned, but the stream is still
    // overwritten.
    const bool recorded = undo && undo->DoRecord();
    stream.SetAllChipBin(recs.data(), recs.size(), CountRecords(recs.data(), recs.size()).Lines);
    return recorded;
}

TArrBinChipF Uncombined(const TArrBinChipF& recs) {
    TArrBinChipF out;
    // Only a lower bound: each compound record adds several lines.
    out.reserve(recs.size());
    for (const auto& r : recs) ForEachLine(r, [&out](const TBinChipF& line) { out.push_back(line); });
    return out;
}

// ------------------------------------------------------------------------------------------------
// Free selection

TArrBinChipF RandSelect(const TArrBinChipF& lines, const TRandSelectArgs& args, std::mt19937_64& gen) {
    const int64_t n = static_cast<int64_t>(lines.size());
    if (n == 0) return {};
    int64_t target = 0;
    // With LimitMoney a line costs 2, so Money 2000 gives a target of 1000 lines; otherwise the
    // target is drawn from 0..n-1, which can never keep every line.
    if (args.LimitMoney) {
        target = args.Money / 2;
    } else {
        target = std::uniform_int_distribution<int64_t>(0, n - 1)(gen);
    }
    TArrBinChipF kept;
    kept.reserve(lines.size());
    switch (args.Scope) {
        case TSelectScope::All:
            kept = lines;
            break;
        case TSelectScope::Odd:
        case TSelectScope::Even:
            // Odd keeps 0-based indexes 0, 2, 4 (serial numbers 1, 3, 5); Even keeps indexes 1, 3,
            // 5.
            for (int64_t i = args.Scope == TSelectScope::Odd ? 0 : 1; i < n; i += 2) kept.push_back(lines[i]);
            break;
        case TSelectScope::Spread: {
            // A target of 0 keeps nothing; the step then does not matter.
            const int64_t step = target > 0 ? std::max<int64_t>(1, n / target) : 1;
            // n = 1000, target 300: step 3 keeps indexes 0, 3, ..., 999, i.e. 334 lines, which the
            // cut below trims to the first 300.
            for (int64_t i = 0; i < n; i += step) kept.push_back(lines[i]);
            break;
        }
    }
    // Only when more lines survive than the target: other scopes are shuffled first so a random
    // subset remains, while Spread keeps its first target lines in order.
    if (target < static_cast<int64_t>(kept.size())) {
        if (args.Scope != TSelectScope::Spread) std::shuffle(kept.begin(), kept.end(), gen);
        kept.resize(static_cast<size_t>(target));
    }
    return kept;
}

TArrBinChipF SelectBySerial(const TArrBinChipF& recs, int64_t from, int64_t to) {
    TArrBinChipF out;
    // from below 1 is raised to 1 and to is capped at the record count; from > to gives an empty
    // list.
    for (int64_t i = std::max<int64_t>(from, 1); i <= to && i <= static_cast<int64_t>(recs.size()); ++i)
        out.push_back(recs[static_cast<size_t>(i - 1)]);
    return out;
}

TArrBinChipF SelectByLineCount(const TArrBinChipF& recs, int64_t min, int64_t max) {
    TArrBinChipF out;
    for (const auto& r : recs) {
        const int64_t c = RecordLineCount(r);
        if (c >= min && c <= max) out.push_back(r);
    }
    return out;
}

std::string RandSelectReport(int64_t before, int64_t after) {
    return "自由选注处理完成！\r\n\r\n处理前注数：" + std::to_string(before) + " 注\r\n处理后注数：" +
           std::to_string(after) + " 注\r\n\r\n" + kMsgRandSelectWarning;
}

// ------------------------------------------------------------------------------------------------
// Replacement

bool ScopeRange(const TResultScope& scope, size_t n, size_t& begin, size_t& end) {
    if (scope.First == 0 && scope.Last == 0) {
        begin = 0;
        end = n;
        return true;
    }
    // Turns 1-based inclusive First..Last into a 0-based half-open range: 3..5 in 10 records gives
    // begin 2, end 5. A reversed range, Last past n, or First 0 with a non-zero Last is refused.
    if (scope.First < 1 || scope.Last < scope.First || scope.Last > static_cast<int64_t>(n)) return false;
    begin = static_cast<size_t>(scope.First - 1);
    end = static_cast<size_t>(scope.Last);
    return true;
}

std::string PositionReplace(TArrBinChipF& recs, const TResultScope& scope, int pos, uint8_t newMask,
                            int limitCode, IProgress& progress) {
    if (recs.empty()) return kMsgResultEmpty;
    if ((newMask & kFullMask) == 0) return kMsgReplaceNoCodes;
    if (pos < 0 || pos >= kPosCount) return kMsgScopeBad;
    size_t begin = 0, end = 0;
    if (!ScopeRange(scope, recs.size(), begin, end)) return kMsgScopeBad;
    // limit 0 means no restriction, so a limitCode outside 0..kCodeCount-1 such as -1 matches
    // every record; otherwise only a mask equal to that single code's mask matches, not a compound
    // mask containing it.
    const uint8_t limit = limitCode >= 0 && limitCode < kCodeCount ? LotTables::Value2Mask[limitCode] : 0;
    progress.SetLabel(kMsgReplacing);
    progress.SetMax(static_cast<int64_t>(end - begin));
    // Changes go into a copy that replaces recs only after the loop, uncombined; on cancel the
    // lines already changed are kept and the rest are unchanged.
    TArrBinChipF work = recs;
    for (size_t i = begin; i < end; ++i) {
        if (!CheckPoint(progress, i - begin)) break;  // lines already changed stay changed
        // Bits of newMask outside kFullMask are dropped.
        if (limit == 0 || work[i][pos] == limit) work[i][pos] = newMask & kFullMask;
    }
    recs = Uncombined(work);
    return "";
}

std::string SubstringReplace(TArrBinChipF& recs, const TResultScope& scope, std::string_view from,
                             std::string_view to, IProgress& progress) {
    from = Trimmed(from);
    to = Trimmed(to);
    if (from.empty()) return kMsgReplaceEmpty;
    // Equal lengths leave each record's text length unchanged before it is read back.
    if (from.size() != to.size()) return kMsgReplaceLength;
    auto codesOnly = [](std::string_view s) {
        return s.size() <= 12 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '3'; });
    };
    if (!codesOnly(from) || !codesOnly(to)) return kMsgReplaceChars;
    if (recs.empty()) return kMsgResultEmpty;
    size_t begin = 0, end = 0;
    if (!ScopeRange(scope, recs.size(), begin, end)) return kMsgScopeBad;
    progress.SetLabel(kMsgReplacing);
    progress.SetMax(static_cast<int64_t>(end - begin));
    std::string text;
    for (size_t i = begin; i < end; ++i) {
        if (!CheckPoint(progress, i - begin)) break;
        text = ChipText::Bracket(recs[i]);
        bool changed = false;
        // The search resumes after the inserted text, so replacements never overlap: "1111" with
        // "11" to "00" gives "0000" in two steps.
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
            changed = true;
        }
        // Only changed records are read back; unlike PositionReplace the set is not uncombined.
        if (changed) recs[i] = ChipText::ReadBracket(text);
    }
    return "";
}

TCodeFrequency ResultCountStat(const TArrBinChipF& lines, const TResultScope& scope) {
    TCodeFrequency f;
    size_t begin = 0, end = 0;
    if (!ScopeRange(scope, lines.size(), begin, end)) return f;
    f.Lines = static_cast<int64_t>(end - begin);
    // A compound mask adds one to each code it holds, so the counts at one position can total more
    // than Lines.
    for (size_t i = begin; i < end; ++i)
        for (int p = 0; p < kPosCount; ++p)
            for (int c = 0; c < kCodeCount; ++c)
                if (lines[i][p] & (1u << c)) ++f.Count[p][c];
    return f;
}

std::string FrequencyAdjust(TArrBinChipF& lines, const TResultScope& scope, int pos,
                            const std::array<int, kCodeCount>& percent, IProgress& progress) {
    if (lines.empty()) return kMsgResultEmpty;
    if (pos < 0 || pos >= kPosCount) return kMsgScopeBad;
    int sum = 0;
    for (int p : percent) {
        if (p < 0) return kMsgQuotaOver;
        sum += p;
    }
    // Totals below 100 are allowed; lines left without quota keep their code.
    if (sum > 100) return kMsgQuotaOver;
    size_t begin = 0, end = 0;
    if (!ScopeRange(scope, lines.size(), begin, end)) return kMsgScopeBad;
    const int64_t count = static_cast<int64_t>(end - begin);
    std::array<int64_t, kCodeCount> quota{};
    // Quotas round down: 7 lines at 50 % give 3.
    for (int c = 0; c < kCodeCount; ++c) quota[c] = count * percent[c] / 100;
    progress.SetLabel(kMsgReplacing);
    progress.SetMax(count);
    for (size_t i = begin; i < end; ++i) {
        if (!CheckPoint(progress, i - begin)) break;
        const uint8_t mask = lines[i][pos];
        // Only a single-code mask counts as a code; a compound or empty mask is rewritten whenever
        // any quota remains.
        const int code = BitCount(mask) == 1 ? LotTables::Mask2Value[mask] : -1;
        if (code >= 0 && quota[code] > 0) {
            --quota[code];
            continue;
        }
        // Quotas {code 0: 1, code 3: 1} over lines coded 0, 0, 1: the first keeps 0, the second
        // takes 3, the third finds no quota and stays 1.
        for (int c = kCodeCount - 1; c >= 0; --c) {
            if (quota[c] > 0) {
                --quota[c];
                lines[i][pos] = LotTables::Value2Mask[c];
                break;
            }
        }
    }
    return "";
}

// ------------------------------------------------------------------------------------------------
// Position de-duplication

TPosMask PosMaskFromText(std::string_view text) {
    TPosMask m{};
    // Only 'Y' or 'y' fixes a position; positions past the text's end stay free.
    for (int i = 0; i < kPosCount && i < static_cast<int>(text.size()); ++i) m[i] = text[i] == 'Y' || text[i] == 'y';
    return m;
}

std::string PosMaskText(const TPosMask& mask) {
    std::string s(kPosCount, 'n');
    for (int i = 0; i < kPosCount; ++i)
        if (mask[i]) s[i] = 'Y';
    return s;
}

int FixedCount(const TPosMask& mask) { return static_cast<int>(std::count(mask.begin(), mask.end(), true)); }

std::string CheckDedupPositions(const TPosMask& mask) {
    const int n = FixedCount(mask);
    // At least one position must stay free and at least two be fixed.
    return n >= 2 && n <= 7 ? "" : kMsgDedupPositions;
}

namespace {
TBinChipF FreePart(const TBinChipF& line, const TPosMask& fixed) {
    TBinChipF r = line;
    for (int p = 0; p < kPosCount; ++p)
        if (fixed[p]) r[p] = 0;
    return r;
}
TBinChipF FixedPart(const TBinChipF& line, const TPosMask& fixed) {
    TBinChipF r = line;
    for (int p = 0; p < kPosCount; ++p)
        if (!fixed[p]) r[p] = 0;
    return r;
}
void SortUnique(TArrBinChipF& v) {
    // Equal masks end up adjacent, so unique removes every duplicate.
    std::sort(v.begin(), v.end(), TextLess);
    v.erase(std::unique(v.begin(), v.end()), v.end());
}
}  // namespace

TArrBinChipF DedupPatterns(const TArrBinChipF& lines, const TPosMask& fixed, bool allCombinations) {
    TArrBinChipF out;
    if (allCombinations) {
        TBinChipF all{};
        for (int p = 0; p < kPosCount; ++p) all[p] = fixed[p] ? 0 : kFullMask;
        // Fixed positions are left out of the expansion and keep their empty mask.
        TBinChipF probe = all;
        // A single-code mask at each fixed position gives the expansion exactly one choice there;
        // FreePart then clears it back to empty.
        for (int p = 0; p < kPosCount; ++p)
            if (fixed[p]) probe[p] = 1;
        ForEachLine(probe, [&](const TBinChipF& l) { out.push_back(FreePart(l, fixed)); });
    } else {
        out.reserve(lines.size());
        for (const auto& l : lines) out.push_back(FreePart(l, fixed));
    }
    SortUnique(out);
    return out;
}

bool DedupByPositions(const TArrBinChipF& lines, const TPosMask& fixed, const TArrBinChipF& patterns, int64_t keep,
                      bool allCombinations, TArrBinChipF& out, IProgress& progress) {
    out.clear();
    progress.SetLabel(kMsgDedupExtracting);
    // Membership of a single line by its id: the game has only 65,536 lines.
    std::bitset<kLineCount> present;
    TArrBinChipF projections;
    projections.reserve(lines.size());
    for (const auto& l : lines) {
        // Only single lines are marked present; a compound input line adds its projection, but
        // completed lines are never matched against it.
        if (IsSingleLine(l)) present.set(static_cast<size_t>(LineIdOfMasks(l)));
        projections.push_back(FixedPart(l, fixed));
    }
    progress.SetLabel(kMsgDedupSorting);
    std::sort(projections.begin(), projections.end(), TextLess);
    progress.SetLabel(kMsgDedupRegrouping);
    // After the sort equal projections are adjacent, so each distinct projection remains once, in
    // text order.
    projections.erase(std::unique(projections.begin(), projections.end()), projections.end());
    progress.SetLabel(kMsgDedupProcessing);
    progress.SetMax(static_cast<int64_t>(projections.size()));
    for (size_t k = 0; k < projections.size(); ++k) {
        // A cancel returns at once with out partly filled.
        if (k % 50 == 0) {
            progress.SetPos(static_cast<int64_t>(k));
            progress.ProcessMessages();
            if (progress.IsCancelled()) return false;
        }
        const TBinChipF& proj = projections[k];
        int64_t taken = 0;
        for (const auto& pat : patterns) {
            // Patterns are tried in order, so earlier ones win when keep runs out; keep 0 or below
            // keeps nothing.
            if (taken >= keep) break;
            TBinChipF line{};
            for (int p = 0; p < kPosCount; ++p) line[p] = fixed[p] ? proj[p] : pat[p];
            // A compound projection or pattern gives a compound line, which is skipped.
            if (!IsSingleLine(line)) continue;
            // Without allCombinations only lines present in the input survive; with it every
            // completed single line is kept.
            if (allCombinations || present.test(static_cast<size_t>(LineIdOfMasks(line)))) {
                out.push_back(line);
                ++taken;
            }
        }
    }
    return true;
}

std::string DedupReport(int64_t before, int64_t after) {
    return "执行完毕，原注数为：" + std::to_string(before) + " 注，处理后为：" + std::to_string(after) + " 注。";
}

// ------------------------------------------------------------------------------------------------
// Recall

std::vector<size_t> MatchingIndexes(const TArrBinChipF& removed, const TBinChipF& pattern) {
    std::vector<size_t> out;
    for (size_t i = 0; i < removed.size(); ++i)
        if (TLotFunc::IsBinChipMatch(pattern, removed[i])) out.push_back(i);
    return out;
}

size_t RecallLines(TArrBinChipF& result, TArrBinChipF& removed, const std::vector<bool>& ticked) {
    size_t n = 0;
    // Walks from the last index down so an erase never shifts indexes still to be visited; entries
    // beyond the shorter of the two lists are ignored, and recalled lines reach result in reverse
    // order.
    for (size_t i = std::min(removed.size(), ticked.size()); i-- > 0;) {
        if (!ticked[i]) continue;
        result.push_back(removed[i]);
        removed.erase(removed.begin() + static_cast<std::ptrdiff_t>(i));
        ++n;
    }
    return n;
}

std::string RecallReport(size_t count) { return "本次总计回收投注数：" + std::to_string(count) + "注"; }

// ------------------------------------------------------------------------------------------------
// Merge

std::vector<TMergedLine> MergeCount(const TArrBinChipF& sources) {
    // Uncombining first counts a compound record once per line it holds; the sort groups equal
    // lines so one pass counts the runs: records A, B, A give A 2, B 1.
    TArrBinChipF lines = Uncombined(sources);
    std::sort(lines.begin(), lines.end(), TextLess);
    std::vector<TMergedLine> out;
    for (const auto& l : lines) {
        if (!out.empty() && out.back().Line == l)
            ++out.back().Count;
        else
            out.push_back({l, 1});
    }
    return out;
}

void SortMerged(std::vector<TMergedLine>& merged, TMergeOrder order) {
    // stable_sort keeps the existing order among equal keys, so sorting by text and then by count
    // orders equal counts by text.
    auto byText = [](const TMergedLine& a, const TMergedLine& b) { return TextLess(a.Line, b.Line); };
    switch (order) {
        case TMergeOrder::TextAsc:
            std::stable_sort(merged.begin(), merged.end(), byText);
            break;
        case TMergeOrder::TextDesc:
            std::stable_sort(merged.begin(), merged.end(), [&](auto& a, auto& b) { return byText(b, a); });
            break;
        case TMergeOrder::CountAsc:
            std::stable_sort(merged.begin(), merged.end(), [](auto& a, auto& b) { return a.Count < b.Count; });
            break;
        case TMergeOrder::CountDesc:
            std::stable_sort(merged.begin(), merged.end(), [](auto& a, auto& b) { return a.Count > b.Count; });
            break;
    }
}

TArrBinChipF MergedInRange(const std::vector<TMergedLine>& merged, int64_t min, int64_t max) {
    TArrBinChipF out;
    for (const auto& m : merged)
        if (m.Count >= min && m.Count <= max) out.push_back(m.Line);
    return out;
}

std::vector<TMergedLine> MergeSources(const TArrBinChipF& sources, std::string& why) {
    why.clear();
    // Counts lines, not records: one compound record of two or more lines is enough.
    if (CountRecords(sources.data(), sources.size()).Lines < 2) {
        why = kMsgMergeTooFew;
        return {};
    }
    return MergeCount(sources);
}

TArrBinChipF ReturnMerged(const std::vector<TMergedLine>& merged, int64_t min, int64_t max, std::string& why) {
    why.clear();
    // The range is checked before emptiness, so a bad range is reported even for an empty merged
    // list.
    if (min < 1 || max > 10000 || min > max) {
        why = kMsgMergeRange;
        return {};
    }
    if (merged.empty()) {
        why = kMsgMergeEmpty;
        return {};
    }
    return MergedInRange(merged, min, max);
}

// ------------------------------------------------------------------------------------------------
// Compound bet of the set, shuffle

TBinChipF UnionOfRecords(const TArrBinChipF& recs) {
    TBinChipF u{};
    // An empty list gives all-empty masks.
    for (const auto& r : recs)
        for (int p = 0; p < kPosCount; ++p) u[p] |= r[p];
    return u;
}

std::string RestoreReport(const TBinChipF& chip) {
    return "投注结果还原完毕，结果如下：\r\n\r\n投注复式：" + ChipText::Bracket(chip) + "\r\n投注信息：" +
           TAChipFunc::GetChipInfo(chip);
}

void ShuffleRecords(TArrBinChipF& recs, uint64_t seed) {
    // The same seed and list give the same order with one standard library.
    std::mt19937_64 gen(seed);
    std::shuffle(recs.begin(), recs.end(), gen);
}

uint64_t ClockSeed() {
    // Ticks since steady_clock's unspecified epoch: a varying seed, not a time.
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace qzd
