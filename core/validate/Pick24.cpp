/*
 * Parses the 24-line pick's condition texts, counts for every line of a set how many other lines
 * of the set lie near it, and picks the lines whose counts meet the conditions. LineIdsOfStream
 * expands the records to 16-bit line ids, with two bits per position and position 1 in the highest
 * bits. DoBit26Validate, DoBitFilter and FastValidate26 turn those ids into kept indices, through
 * TDistanceSpectrum or a presence table. RunPick24 then writes the kept lines back into the
 * stream, and a cancel at either stage leaves the stream untouched.
 */
#include "validate/Pick24.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <set>

#include "data/DbQuery.h"
#include "model/ChipStream.h"
#include "shell/Encoding.h"

namespace qzd {
namespace {

// All eight position bits are set, so ShotCountsOf folds every position as counted.
constexpr uint8_t kAllPositions = 0xFF;

// Trims only spaces, tabs, CR and LF; any other blank character stays and makes a number
// unreadable.
std::string_view TrimBlank(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// A whole non-negative decimal number that fits an int; false for anything else.
bool ReadCount(std::string_view s, int& out) {
    s = TrimBlank(s);
    if (s.empty()) return false;
    // from_chars fails on empty text, a '+' sign or an int overflow; the end check rejects
    // trailing text such as "12a", and the sign check rejects negative values.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= 0;
}

std::string Bad(std::string_view piece) { return kMsgPick24BadCondition + QuoteForMessage(piece); }

// Pieces of a condition list: ";" and line breaks end a piece; empty pieces are dropped.
std::vector<std::string_view> Pieces(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    // Running to i == size flushes the last piece, which has no separator after it; a CR LF pair
    // yields an empty piece between the two, which the check below drops.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ';' || text[i] == '\n' || text[i] == '\r') {
            std::string_view piece = TrimBlank(text.substr(start, i - start));
            if (!piece.empty()) out.push_back(piece);
            start = i + 1;
        }
    }
    return out;
}

// Reads "MIN<sep>MAX" into a range bounded by upper; "" or the message.
std::string ReadRange(std::string_view whole, std::string_view minText, std::string_view maxText, int upper,
                      TPickRange& out) {
    TPickRange r;
    // Both numbers must be plain counts and the maximum at most upper before the order is checked,
    // so "5-3" gets the min-above-max message while "5-x" gets the bad-condition one; out is
    // written only on success.
    if (!ReadCount(minText, r.Min) || !ReadCount(maxText, r.Max) || r.Max > upper) return Bad(whole);
    if (r.Min > r.Max) return kMsgPick24MinAboveMax;
    out = r;
    return {};
}

void Checkpoint(IProgress& progress, int64_t pos) {
    progress.SetPos(pos);
    progress.ProcessMessages();
}

}  // namespace

// --- texts ------------------------------------------------------------------------------------

std::string ParsePickRange(std::string_view text, int upper, TPickRange& out) {
    // Splits at the first dash, so a leading '-' leaves an empty minimum and fails as a bad
    // condition.
    const std::string_view t = TrimBlank(text);
    const size_t dash = t.find('-');
    if (dash == std::string_view::npos) return Bad(text);
    return ReadRange(text, t.substr(0, dash), t.substr(dash + 1), upper, out);
}

std::string ParseShotConds(std::string_view text, std::vector<TShotCond>& out) {
    // out is cleared first and assigned only after every piece parsed, so on any failure the
    // caller sees an empty list; the seen set makes "7:1-3;7:2-4" fail on its second piece.
    out.clear();
    std::vector<TShotCond> conds;
    std::set<int> seen;
    for (std::string_view piece : Pieces(text)) {
        const size_t colon = piece.find(':');
        TShotCond c;
        if (colon == std::string_view::npos || !ReadCount(piece.substr(0, colon), c.K) || c.K < 1 || c.K > 7 ||
            !seen.insert(c.K).second)
            return Bad(piece);
        const std::string_view range = piece.substr(colon + 1);
        const size_t dash = range.find('-');
        if (dash == std::string_view::npos) return Bad(piece);
        // Only K = 7 is bounded by the 24 one-away neighbours; lower K use the shot maximum, so
        // "3:0-20000" fails because 20000 > 10000.
        const int upper = c.K == 7 ? kOneAwayMax : kShotCountMax;
        if (std::string msg = ReadRange(piece, range.substr(0, dash), range.substr(dash + 1), upper, c.Range);
            !msg.empty())
            return msg;
        conds.push_back(c);
    }
    out = std::move(conds);
    return {};
}

std::string ShotCondsText(const std::vector<TShotCond>& conds) {
    std::string s;
    for (const TShotCond& c : conds) {
        if (!s.empty()) s += ';';
        s += fmt::format("{}:{}-{}", c.K, c.Range.Min, c.Range.Max);
    }
    return s;
}

// Bit i reflects character i; only 'Y' or 'y' sets it, and characters past the eighth are ignored,
// so "YnYnYnYn" gives bits 0, 2, 4 and 6, i.e. 0x55.
uint8_t MaskOfSelect(std::string_view select) {
    uint8_t mask = 0;
    for (size_t i = 0; i < select.size() && i < kPosCount; ++i)
        if (select[i] == 'Y' || select[i] == 'y') mask |= static_cast<uint8_t>(1u << i);
    return mask;
}

// Always eight characters with lowercase 'n' for clear bits, so 0x55 gives back "YnYnYnYn".
std::string SelectOfMask(uint8_t mask) {
    std::string s;
    for (int i = 0; i < kPosCount; ++i) s += (mask >> i) & 1 ? 'Y' : 'n';
    return s;
}

std::string ParseGroupCond(std::string_view text, TGroupCond& out) {
    const std::string_view t = TrimBlank(text);
    const size_t colon = t.find(':');
    const size_t tilde = t.find('~');
    // The colon must come before the tilde; the minimum is the text between them.
    if (colon == std::string_view::npos || tilde == std::string_view::npos || tilde < colon) return Bad(text);
    const std::string_view select = TrimBlank(t.substr(0, colon));
    // The mask must be exactly eight Y/N letters in either case, so MaskOfSelect only needs to
    // look for Y.
    if (select.size() != kPosCount) return Bad(text);
    for (char ch : select)
        if (ch != 'Y' && ch != 'y' && ch != 'N' && ch != 'n') return Bad(text);
    // The maximum is read from at most ten characters after "~"; what follows them is not read.
    const std::string maxText = Utf8Copy(t.substr(tilde + 1), 1, 10);
    TGroupCond c;
    c.Mask = MaskOfSelect(select);
    if (std::string msg = ReadRange(text, t.substr(colon + 1, tilde - colon - 1), maxText, kOneAwayMax, c.Range);
        !msg.empty())
        return msg;
    out = c;
    return {};
}

// Stops at the first bad piece and returns its message; out stays empty then, as it was cleared
// first.
std::string ParseGroupConds(std::string_view text, std::vector<TGroupCond>& out) {
    out.clear();
    std::vector<TGroupCond> conds;
    for (std::string_view piece : Pieces(text)) {
        TGroupCond c;
        if (std::string msg = ParseGroupCond(piece, c); !msg.empty()) return msg;
        conds.push_back(c);
    }
    out = std::move(conds);
    return {};
}

std::string GroupCondText(const TGroupCond& cond) {
    return fmt::format("{}:{}~{}", SelectOfMask(cond.Mask), cond.Range.Min, cond.Range.Max);
}

// --- counting ---------------------------------------------------------------------------------

// Each position is folded in turn. For a counted position, the four ids that differ only there
// are siblings: a line at distance d from one sibling is at distance d from itself when it shares
// the code there, else at d + 1 from the others, so
//     new[d](x) = old[d](x) + (sum over the siblings y of old[d-1](y)) - old[d-1](x).
// An ignored position merges the siblings: new[d](x) = sum over the siblings of old[d](y).
void TDistanceSpectrum::AddPosition(int pos, bool counted) {
    // stride is the gap between sibling ids at this position, 4^(7 - pos): 16384 for position
    // index 0 and 1 for index 7. Each block of four strides holds its sibling groups once.
    const size_t stride = size_t{1} << (2 * (kPosCount - 1 - pos));
    const size_t block = stride * 4;
    for (size_t base = 0; base < static_cast<size_t>(kLineCount); base += block) {
        // Planes are updated from the highest distance down, so plane d - 1 is still unfolded when
        // plane d reads it; an upward walk would feed already-folded counts into the next plane.
        for (int d = maxDist_; d >= 0; --d) {
            uint32_t* p = planes_.data() + static_cast<size_t>(d) * kLineCount + base;
            // An ignored position merges every plane, plane 0 included, so differences there never
            // add distance.
            if (!counted) {
                for (size_t i = 0; i < stride; ++i) {
                    const uint32_t sum = p[i] + p[i + stride] + p[i + 2 * stride] + p[i + 3 * stride];
                    p[i] = p[i + stride] = p[i + 2 * stride] = p[i + 3 * stride] = sum;
                }
                continue;
            }
            // Plane 0 stays as it is at a counted position: a line at distance 0 must share the
            // code here, and old[0](x) already holds exactly those.
            if (d == 0) continue;
            const uint32_t* q = p - kLineCount;  // plane d - 1, not yet folded at this position
            for (size_t i = 0; i < stride; ++i) {
                const uint32_t sum = q[i] + q[i + stride] + q[i + 2 * stride] + q[i + 3 * stride];
                // Example: one line at sibling y and none at x gives q[y] = 1 and q[x] = 0, so
                // plane 1 at x gains 1 - 0 = 1 and plane 1 at y gains 1 - 1 = 0.
                for (int j = 0; j < 4; ++j) p[i + j * stride] += sum - q[i + j * stride];
            }
        }
    }
}

bool TDistanceSpectrum::Build(const std::vector<int>& ids, uint8_t counted, int maxDist, IProgress& progress) {
    // maxDist is clamped to 0..8, and plane 0 is seeded with each id's multiplicity, so every id
    // must lie in 0..kLineCount - 1.
    maxDist_ = std::clamp(maxDist, 0, kPosCount);
    planes_.assign(static_cast<size_t>(maxDist_ + 1) * kLineCount, 0);
    for (int id : ids) ++planes_[static_cast<size_t>(id)];
    for (int pos = 0; pos < kPosCount; ++pos) {
        // Cancel is checked before each of the eight folds; a cancelled build empties the planes
        // and resets maxDist_ to -1, so At answers 0 everywhere.
        if (progress.IsCancelled()) {
            planes_.clear();
            maxDist_ = -1;
            return false;
        }
        AddPosition(pos, (counted >> pos) & 1);
    }
    return true;
}

bool ShotCountsOf(const std::vector<int>& ids, std::vector<TShotCounts>& out, IProgress& progress) {
    TDistanceSpectrum spectrum;
    if (!spectrum.Build(ids, kAllPositions, kPosCount, progress)) return false;
    out.resize(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        for (int k = 0; k <= kPosCount; ++k) out[i][k] = spectrum.At(ids[i], kPosCount - k);
    for (size_t i = 0; i < ids.size(); ++i) --out[i][kPosCount];  // the line itself
    return true;
}

bool GroupCountsOf(const std::vector<int>& ids, uint8_t mask, std::vector<uint32_t>& out, IProgress& progress) {
    out.assign(ids.size(), 0);
    // With nothing selected every count stays zero; the answer is false only when a cancel is
    // already pending.
    if (mask == 0) return !progress.IsCancelled();  // no selected position: nothing matches in -1 of them
    TDistanceSpectrum spectrum;
    // Unselected positions fold as ignored and only plane 1 is built, giving the lines that differ
    // in exactly one selected position; the line itself sits at distance 0 and needs no
    // subtraction.
    if (!spectrum.Build(ids, mask, 1, progress)) return false;
    for (size_t i = 0; i < ids.size(); ++i) out[i] = spectrum.At(ids[i], 1);
    return true;
}

std::vector<uint8_t> OneAwayCountsOf(const std::vector<int>& ids) {
    // A presence table, not a count, so a neighbour's duplicates count once and the result never
    // exceeds 8 × 3 = 24.
    std::vector<uint8_t> present(kLineCount, 0);
    for (int id : ids) present[static_cast<size_t>(id)] = 1;
    std::vector<uint8_t> out(ids.size(), 0);
    for (size_t i = 0; i < ids.size(); ++i) {
        const int id = ids[i];
        int n = 0;
        for (int pos = 0; pos < kPosCount; ++pos) {
            const int shift = 2 * (kPosCount - 1 - pos);
            const int own = (id >> shift) & 3;
            // rest clears this position's two bits, and or-ing in each other code gives the three
            // sibling ids: for position index 7 (shift 0) with own code 2, these are rest|0,
            // rest|1 and rest|3.
            const int rest = id & ~(3 << shift);
            for (int code = 0; code < kCodeCount; ++code)
                if (code != own) n += present[static_cast<size_t>(rest | (code << shift))];
        }
        out[i] = static_cast<uint8_t>(n);
    }
    return out;
}

// --- decisions --------------------------------------------------------------------------------

bool StandardKeeps(int violations, const TPickTolerance& tol) {
    // With the tolerance off, only a line without violation stays; with it on at Min 1 and Max 2,
    // 0 violations drop the line, 1 or 2 keep it and 3 drop it.
    if (!tol.On) return violations == 0;
    return violations >= tol.Min && violations <= tol.Max;
}

bool GroupKeeps(int violations, const TPickTolerance& tol) {
    // Unlike StandardKeeps, zero violations keep the line whatever the range, so at Min 1 and Max
    // 2 the violation counts 0, 1 and 2 are all kept.
    return violations == 0 || (tol.On && violations >= tol.Min && violations <= tol.Max);
}

namespace {

// Walks the lines with the pick's progress; keep(i) decides line i. Cancelled when the user
// cancelled at a checkpoint (every `every` lines).
template <class Keep>
TPickOutcome Select(size_t count, int every, IProgress& progress, Keep keep) {
    TPickOutcome r;
    for (size_t i = 0; i < count; ++i) {
        // Checkpoints fall on i = 0, every, 2·every and so on, so every must be positive; a cancel
        // discards the lines already kept.
        if (i % static_cast<size_t>(every) == 0) {
            Checkpoint(progress, static_cast<int64_t>(i));
            if (progress.IsCancelled()) return TPickOutcome{true, {}};
        }
        if (keep(i)) r.Kept.push_back(static_cast<int>(i));
    }
    Checkpoint(progress, static_cast<int64_t>(count));
    return r;
}

// The spectrum build that follows never sets a position, so the bar sits at 0 until the selection
// walk begins.
void Start(IProgress& progress, const char* label, size_t count) {
    progress.SetLabel(label);
    progress.SetMax(static_cast<int64_t>(count));
    progress.SetPos(0);
}

}  // namespace

TPickOutcome DoBit26Validate(const std::vector<int>& ids, const std::vector<TShotCond>& conds,
                             const TPickTolerance& tol, IProgress& progress) {
    Start(progress, kMsgPick24Running, ids.size());
    std::vector<TShotCounts> counts;
    // The full spectrum is built once, before any line is judged; a cancel during the build ends
    // the pick there.
    if (!ShotCountsOf(ids, counts, progress)) return TPickOutcome{true, {}};
    return Select(ids.size(), 50, progress, [&](size_t i) {
        int violations = 0;
        // Each failed condition adds one violation: condition 7:2-5 with counts[i][7] = 6 adds
        // one.
        for (const TShotCond& c : conds) violations += c.Range.Contains(counts[i][c.K]) ? 0 : 1;
        return StandardKeeps(violations, tol);
    });
}

TPickOutcome DoBitFilter(const std::vector<int>& ids, const std::vector<TGroupCond>& conds, const TPickTolerance& tol,
                         IProgress& progress) {
    Start(progress, kMsgPick24Running, ids.size());
    std::vector<int> violations(ids.size(), 0);
    std::vector<uint32_t> counts;
    for (const TGroupCond& c : conds) {
        // Each mask folds different positions, so one spectrum is built per condition; counts is
        // reused, as GroupCountsOf reassigns it on each call.
        if (!GroupCountsOf(ids, c.Mask, counts, progress)) return TPickOutcome{true, {}};
        for (size_t i = 0; i < ids.size(); ++i) violations[i] += c.Range.Contains(counts[i]) ? 0 : 1;
    }
    return Select(ids.size(), 200, progress, [&](size_t i) { return GroupKeeps(violations[i], tol); });
}

TPickOutcome FastValidate26(const std::vector<int>& ids, const TPickRange& range, IProgress& progress) {
    Start(progress, kMsgPick24Running, ids.size());
    // The presence table answers directly, with no cancel point before the selection walk.
    const std::vector<uint8_t> counts = OneAwayCountsOf(ids);
    return Select(ids.size(), 200, progress, [&](size_t i) { return range.Contains(counts[i]); });
}

// --- statistics -------------------------------------------------------------------------------

TOneAwayStat OneAwayStat(const std::vector<int>& ids, const TPickRange& range) {
    TOneAwayStat stat;
    stat.Range = range;
    // Lines has kOneAwayMax + 1 slots, one for each possible one-away count.
    for (uint8_t c : OneAwayCountsOf(ids)) {
        ++stat.Lines[c];
        ++stat.Total;
        if (range.Contains(c)) ++stat.Inside;
    }
    return stat;
}

std::string OneAwayStatHtml(const TOneAwayStat& stat) {
    std::string h =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
        "<title>24注校验结果统计</title>"
        "<style>body,td{font-size:12px;color:#333333;font-family:宋体}</style></head><body>"
        "<table width=\"92%\" align=\"center\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
        "style=\"border-collapse:collapse\" bordercolor=\"#669999\">"
        "<tr align=\"center\" bgcolor=\"#F3F3F3\"><td rowspan=\"2\"><b>错一场注数</b></td>"
        "<td colspan=\"2\"><b>对应的投注结果数</b></td></tr>"
        "<tr align=\"center\" bgcolor=\"#F3F3F3\"><td><b>注数</b></td><td><b>百分比</b></td></tr>";
    // Every count from 0 to 24 gets a row, empty ones included.
    for (int c = 0; c <= kOneAwayMax; ++c) {
        const int64_t n = stat.Lines[c];
        if (stat.Range.Contains(c))
            h += fmt::format(
                "<tr align=\"center\"><td><b>{}</b></td><td><font color=red>{}</font></td>"
                "<td><font color=red>{:.2f}%</font></td></tr>",
                c, n, stat.Share(n));
        else
            h += fmt::format("<tr align=\"center\"><td><b>{}</b></td><td>{}</td><td>{:.2f}%</td></tr>", c, n,
                             stat.Share(n));
    }
    // The total row shows 100.00% whenever a line was counted, and 0.00% for an empty set.
    h += fmt::format("<tr align=\"center\"><td><b>合计</b></td><td>{}</td><td>{:.2f}%</td></tr>", stat.Total,
                     stat.Share(stat.Total));
    h += fmt::format(
        "<tr align=\"center\"><td><b>符合条件注</b></td><td><font color=red>{}</font></td>"
        "<td><font color=red>{:.2f}%</font></td></tr>",
        stat.Inside, stat.Share(stat.Inside));
    h += "</table></body></html>";
    return h;
}

// --- on a result set --------------------------------------------------------------------------

bool LineIdsOfStream(const TChipStream& stream, std::vector<int>& ids, std::string& message) {
    ids.clear();
    const TBinChipF* recs = stream.Records();
    const size_t count = static_cast<size_t>(std::max(stream.RecordCount, 0));
    const TRecordTotals totals = CountRecords(recs, count);
    // The expanded line count is checked before any record is expanded, so an oversized set is
    // refused without building its ids.
    if (totals.Lines <= 0) {
        message = kMsgResultEmpty;
        return false;
    }
    if (totals.Lines > kLineCount) {
        message = TChipStream::ExpansionTooLargeText(totals.Lines);
        return false;
    }
    ids.reserve(static_cast<size_t>(totals.Lines));
    TArrBinChipF lines;
    for (size_t r = 0; r < count; ++r) {
        // Single-line records map straight to an id; compound ones are expanded into the reused
        // buffer, keeping record order.
        if (IsSingleLine(recs[r])) {
            ids.push_back(LineIdOfMasks(recs[r]));
            continue;
        }
        lines.clear();
        TChipStream::UncombineOneBinChip(recs[r], lines);
        for (const TBinChipF& line : lines) ids.push_back(LineIdOfMasks(line));
    }
    message.clear();
    return true;
}

std::string Pick24DoneText(int64_t lines) {
    return kMsgPick24DonePrefix + std::to_string(lines) + kMsgPick24DoneSuffix;
}

TPickRun RunPick24(TChipStream& stream, const TPickRequest& request, IProgress& progress) {
    TPickRun run;
    // Both checks come before the set is read: a group pick needs conditions, and only the fast
    // form, which ignores the tolerance, skips the Min-above-Max check.
    if (request.Kind == TPickKind::Group && request.Groups.empty()) {
        run.Message = kMsgPick24NoCondition;
        return run;
    }
    if (request.Kind != TPickKind::Fast && request.Tol.On && request.Tol.Min > request.Tol.Max) {
        run.Message = kMsgPick24MinAboveMax;
        return run;
    }
    std::vector<int> ids;
    if (!LineIdsOfStream(stream, ids, run.Message)) return run;
    // Before counts expanded lines, not records.
    run.Before = static_cast<int64_t>(ids.size());

    TPickOutcome outcome;
    switch (request.Kind) {
        case TPickKind::Standard: outcome = DoBit26Validate(ids, request.Shots, request.Tol, progress); break;
        case TPickKind::Group: outcome = DoBitFilter(ids, request.Groups, request.Tol, progress); break;
        case TPickKind::Fast: outcome = FastValidate26(ids, request.Fast, progress); break;
    }
    if (outcome.Cancelled) {
        run.Cancelled = true;
        run.Message = kMsgRunCancelled;
        return run;
    }
    TArrBinChipF kept;
    kept.reserve(outcome.Kept.size());
    // Kept indices map back to ids and then to single-line records, so the set is rewritten as
    // single lines and its duplicates stay duplicates.
    for (int i : outcome.Kept) kept.push_back(MasksOfId(ids[static_cast<size_t>(i)]));
    stream.SetAllChipBin(kept, static_cast<int64_t>(kept.size()));
    run.After = static_cast<int64_t>(kept.size());
    return run;
}

}  // namespace qzd
