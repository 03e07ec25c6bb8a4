/*
 * Implements three filters that score a candidate line by its hits against tips that media
 * published. 超级媒体过滤 reads lines of the form Y|name|tip|range|range2|action, possibly from a .jsm
 * file, and turns each item into two bitmasks over hit counts, so a candidate costs one hit lookup
 * and two bit tests per item. The two pair filters skip the tip-list line and parse pair lines
 * through TMediaPair; they compare the hits on a kind mask, or the difference of two tips' hits,
 * with the ranges. Their automatic ranges come from a histogram over the two media's shared
 * history, turned into range text by TLotFunc::GetOverlayIDs.
 */
#include "filter/MediaFilters.h"

#include "data/Database.h"
#include "filter/AdvHelpers.h"
#include "filter/FltText.h"
#include "filter/LotFunc.h"
#include "shell/Encoding.h"
#include "shell/TextFile.h"

namespace qzd {

namespace {
constexpr int kJsmTextLimit = 500;  // a longer text is always condition lines
constexpr int kItemChars = 200;     // what a line in use may hold after its mark

// "low-high" with high read from at most the two characters after "-".
bool ParseDashRange(std::string_view text, int& low, int& high) {
    // The search starts at index 1, so a minus sign before the low bound is not taken as the
    // separator: "-2-3" gives -2 and 3. In "4-678" only "67" is read as the high bound.
    const size_t dash = text.find('-', 1);
    if (dash == std::string_view::npos) return false;
    return TryStrToInt(text.substr(0, dash), low) && TryStrToInt(LeftChars(text.substr(dash + 1), 2), high);
}

// offset is passed through so that a histogram with shifted indexes (d + kPosCount) can be read
// back. Callers treat an empty answer as no range found.
std::string AutoRange(const std::vector<int>& hist, int offset, int64_t rate) {
    std::string out;
    TLotFunc::GetOverlayIDs(TArrInteger(hist.begin(), hist.end()), 0, offset, out, rate);
    return out;
}
}  // namespace

// ------------------------------------------------------------------------------------------------
// 超级媒体过滤

TSupMTFilter::TSupMTFilter() { Name = kName; }

// A text of 500 or more characters is never a file name. ".jsm" in any case must follow at least
// one character, so "tips.JSM" qualifies but ".jsm" alone stays condition text.
bool TSupMTFilter::IsFileText(std::string_view text) {
    if (Utf8Length(text) >= static_cast<size_t>(kJsmTextLimit)) return false;
    const size_t at = AsciiLower(text).find(".jsm");
    return at != std::string::npos && at > 0;
}

// The trimmed text is the path. An unreadable file gives "", so the filter then prepares from an
// empty condition.
std::string TSupMTFilter::ResolveText(const std::string& text) {
    if (!IsFileText(text)) return text;
    std::string content;
    if (!ReadTextFile(Trim(text), content)) return "";
    return content;
}

bool TSupMTFilter::FPrepareFltCon() {
    // FilterStr is swapped only while the base prepares and is then restored. The stored condition
    // keeps naming the file, while the base works on the file's content.
    const std::string original = FilterStr;
    FilterStr = ResolveText(original);
    const bool ok = TSupFilter::FPrepareFltCon();
    FilterStr = original;
    return ok;
}

bool TSupMTFilter::ParseItem(std::string_view line, TItem& item) {
    // At most kItemChars characters after the mark are read. The text is split on every '|' and
    // empty fields are kept, so the field positions stay fixed.
    const std::string body = Utf8Copy(line, 3, kItemChars);
    std::vector<std::string> f;
    size_t start = 0;
    for (;;) {
        size_t bar = body.find('|', start);
        f.push_back(body.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    if (f.size() < 5) return false;
    TBinChipF bin{};
    if (!THistData::ReadCompound(f[1], bin)) return false;
    if (!ParseDashRange(TrimView(f[2]), item.Low, item.High)) return false;
    if (!ParseDashRange(TrimView(f[3]), item.Low2, item.High2)) return false;
    // The name stays untrimmed and the tip is trimmed. Only an action that is exactly 删除 after
    // trimming inverts the ranges; any other text keeps lines.
    item.Name = f[0];
    item.Tip = Trim(f[1]);
    item.Table = THitTable::Of(bin);
    item.Delete = Trim(f[4]) == kDelete;
    item.Line = std::string(line);
    return true;
}

// MakeLine(true, "A", "3", 4, 6, 2, 8, false) gives "Y|A|3|4-6|2-8|保留".
std::string TSupMTFilter::MakeLine(bool use, std::string_view name, std::string_view tip, int low, int high, int low2,
                                   int high2, bool remove) {
    return std::string(use ? "Y|" : "n|") + std::string(name) + "|" + std::string(tip) + "|" + std::to_string(low) +
           "-" + std::to_string(high) + "|" + std::to_string(low2) + "-" + std::to_string(high2) + "|" +
           (remove ? kDelete : kKeep);
}

bool TSupMTFilter::FPrepare() {
    FItems.clear();
    FTables.clear();
    FHot.clear();
    // Lines of a .jsm file may carry their own 超容错 line; it stays in force (no call to the base,
    // which would turn it off), because the second range of every item counts into it.
    bool marked = false;
    for (const auto& raw : FltLines) {
        std::string_view l = TrimView(raw);
        // An N/n line followed by '|' also counts as marked. Only Y/y lines are parsed, and one
        // bad line clears every item and fails the filter.
        if (l.size() >= 2 && l[1] == '|' && std::string_view("YyNn").find(l[0]) != std::string_view::npos) marked = true;
        if (l.empty() || (l[0] != 'Y' && l[0] != 'y')) continue;
        TItem it;
        if (!ParseItem(l, it)) {
            FItems.clear();
            return false;
        }
        FItems.push_back(std::move(it));
    }
    FTables.clear();
    FHot.clear();
    for (const auto& it : FItems) {
        THot hot;
        // The result for each hit count 0..kPosCount is tabulated once. Example, keep with 4-6 and
        // 2-8: Fail has bits 0-3 and 7 upward, and Fail2 after the mask below has bits 0, 1 and
        // any above 8.
        for (int h = 0; h <= kPosCount; ++h) {
            if (Fails(it, h, it.Low, it.High)) hot.Fail |= static_cast<uint16_t>(1u << h);
            if (Fails(it, h, it.Low2, it.High2)) hot.Fail2 |= static_cast<uint16_t>(1u << h);
        }
        // So a hit count inside the first range never adds a super error, even when it lies
        // outside the second range.
        hot.Fail2 &= hot.Fail;  // the second range counts only for an item that fails
        FTables.push_back(it.Table);
        FHot.push_back(hot);
    }
    // Every line marked "n" leaves nothing to test: the filter passes every line rather than
    // stopping the run, so a user can switch all tips off without removing the filter. A text
    // without a single marked line is no super media text at all (a wrong or damaged file).
    return marked;
}

void TSupMTFilter::FExecute(std::string_view, int& err, int& supErr) {
    // Every item is counted, with no early exit. Hits must answer within 0..kPosCount so that the
    // shift stays inside the 16-bit masks.
    const int id = CurLine().Id;
    int e = 0, s = 0;
    for (size_t i = 0; i < FHot.size(); ++i) {
        const int h = FTables[i].Hits(id);
        e += (FHot[i].Fail >> h) & 1;
        s += (FHot[i].Fail2 >> h) & 1;
    }
    err = e;
    supErr = s;
}

void TSupMTFilter::FDebug(std::string_view line, bool showAll, TDebugResult& rec) {
    // After the base record, each item's two tests are recomputed through Fails. An item is listed
    // when it fails or when showAll is set.
    TSupFilter::FDebug(line, showAll, rec);
    const int id = CurLine().Id;
    for (const auto& it : FItems) {
        const int h = it.Table.Hits(id);
        const bool failed = Fails(it, h, it.Low, it.High);
        const bool over = failed && Fails(it, h, it.Low2, it.High2);
        rec.LevelErr += failed;
        rec.SupErr += over;
        if (failed || showAll) rec.Items.push_back({it.Line, std::to_string(h), failed, over});
    }
}

// ------------------------------------------------------------------------------------------------
// Pairs and tip lists

bool TMediaPair::Parse(std::string_view text, TMediaPair& p) {
    // The first '-' after nameA's bar ends tipA, so tipA cannot hold '-' while nameB can.
    // "A|1,3-B|0" gives A, "1,3", B and "0". The fields are filled even when a tip then fails to
    // read.
    const size_t bar1 = text.find('|');
    if (bar1 == std::string_view::npos) return false;
    const size_t dash = text.find('-', bar1 + 1);
    if (dash == std::string_view::npos) return false;
    const size_t bar2 = text.find('|', dash + 1);
    if (bar2 == std::string_view::npos) return false;
    p.NameA = std::string(text.substr(0, bar1));
    p.TipA = Trim(text.substr(bar1 + 1, dash - bar1 - 1));
    p.NameB = std::string(text.substr(dash + 1, bar2 - dash - 1));
    p.TipB = Trim(text.substr(bar2 + 1));
    return THistData::ReadCompound(p.TipA, p.BinA) && THistData::ReadCompound(p.TipB, p.BinB);
}

std::string MediaTipListText(const std::vector<TMediaTip>& tips) {
    std::string out;
    for (size_t i = 0; i < tips.size(); ++i) {
        // A '|' becomes '_', because ParseMediaTipList splits each entry at its first '|'.
        std::string name = tips[i].Name;
        for (char& c : name)
            if (c == '|') c = '_';
        out += (i ? "," : "") + name + "|" + tips[i].Tip;
    }
    return out;
}

std::vector<TMediaTip> ParseMediaTipList(std::string_view text) {
    // Entries are joined by ",", and a tip in comma form holds "," itself: a piece without "|"
    // continues the tip of the entry before it.
    std::vector<TMediaTip> out;
    // "A|3,1,B|0" gives A with tip "3,1" and B with "0". A leading piece without '|' has no entry
    // to join and is dropped.
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        std::string_view piece = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        const size_t bar = piece.find('|');
        if (bar != std::string_view::npos)
            out.push_back({std::string(piece.substr(0, bar)), Trim(piece.substr(bar + 1))});
        else if (!out.empty())
            out.back().Tip += "," + Trim(piece);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

// ------------------------------------------------------------------------------------------------
// 媒体同对同错过滤

TMtSameHitFlt::TMtSameHitFlt() { Name = kName; }

TBinChipF TMtSameHitFlt::KindMask(const TBinChipF& a, const TBinChipF& b, int kindCode) {
    TBinChipF m{};
    for (int i = 0; i < kPosCount; ++i) {
        // Example with kFullMask 111: a = 001 and b = 011 give both = 001 and neither = 100. Kind
        // 2 takes their union, 101.
        const uint8_t both = a[i] & b[i];
        const uint8_t neither = static_cast<uint8_t>(~(a[i] | b[i]) & kFullMask);
        m[i] = kindCode == 0 ? both : kindCode == 1 ? neither : static_cast<uint8_t>(both | neither);
    }
    return m;
}

bool TMtSameHitFlt::ParseLine(std::string_view raw, TItem& item) {
    std::string_view line = TrimView(raw);
    // Any kind other than TC or DC is read as TD, so "xx:" parses as TD.
    if (line.size() < 3 || line[2] != ':') return false;
    item.Kind = AsciiUpper(line.substr(0, 2));
    if (item.Kind != "TC" && item.Kind != "DC") item.Kind = "TD";
    item.KindCode = item.Kind == "TC" ? 1 : item.Kind == "DC" ? 2 : 0;
    std::string_view rest = line.substr(3);
    const size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos) return false;
    if (!TMediaPair::Parse(rest.substr(0, colon), item.Pair)) return false;
    if (!ParseRange(rest.substr(colon + 1), item.Low, item.High)) return false;
    item.Table = THitTable::Of(KindMask(item.Pair.BinA, item.Pair.BinB, item.KindCode));
    item.Line = std::string(line);
    return true;
}

std::string TMtSameHitFlt::MakeLine(std::string_view kind, const TMediaPair& pair, int low, int high) {
    return std::string(kind) + ":" + pair.Text() + ":" + RangeText(low, high);
}

bool TMtSameHitFlt::FPrepare() {
    FItems.clear();
    if (!TSupFilter::FPrepare() || FltLines.empty()) return false;
    // The first line is the tip list; a text holding only that has no pair to test and passes
    // every line.
    std::vector<std::string> lines(FltLines.begin() + 1, FltLines.end());
    return PrepareItems(lines, FItems, ParseLine);
}

void TMtSameHitFlt::FExecute(std::string_view, int& err, int& supErr) {
    // This filter has no second range. Counting stops once CanExitFlt accepts err, so err can be
    // lower than the number of failing items.
    err = supErr = 0;
    const int id = CurLine().Id;
    for (const auto& it : FItems) {
        const int v = it.Table.Hits(id);
        if (v < it.Low || v > it.High) {
            ++err;
            if (CanExitFlt(err)) return;
        }
    }
}

void TMtSameHitFlt::FDebug(std::string_view line, bool showAll, TDebugResult& rec) {
    TSupFilter::FDebug(line, showAll, rec);
    const int id = CurLine().Id;
    DebugItems(FItems, showAll, rec, [id](const TItem& it, std::string& value) {
        const int v = it.Table.Hits(id);
        value = std::to_string(v);
        return v < it.Low || v > it.High;
    });
}

std::vector<int> TMtSameHitFlt::SameHitErrCount(const std::string& nameA, const std::string& nameB, int kindCode) {
    // Without a connection every slot is 0. The LIMIT picks the 50 newest shared issues before
    // undrawn ones are dropped, so fewer than 50 issues may be counted.
    std::vector<int> hist(kPosCount + 1, 0);
    if (!dmLottery.Connected()) return hist;
    dmLottery.ForEach(
        "SELECT a.LotIssue, a.Commend, b.Commend, i.Result FROM FL_MediaCommend AS a "
        "JOIN FL_MediaCommend AS b ON a.LotIssue = b.LotIssue "
        "LEFT JOIN FL_Issue AS i ON i.LotIssue = a.LotIssue "
        "WHERE a.MediaName = ? AND b.MediaName = ? ORDER BY a.LotIssue DESC LIMIT 50",
        {nameA, nameB}, [&](const DbRow& r) {
            const std::string draw = Trim(r.Str(3));
            if (Utf8Length(draw) <= 2) return true;
            TBinChipF a{}, b{};
            if (!THistData::ReadCompound(r.Str(1), a) || !THistData::ReadCompound(r.Str(2), b)) return true;
            ++hist[TLotFunc::GetChipBinSameHitErr(THistData::DrawBits(draw), a, b, kindCode)];
            return true;
        });
    return hist;
}

int TMtSameHitFlt::FAutoFltRange(std::vector<std::string>& lines, const TAutoRangeSetting& setting) {
    int changed = 0;
    for (auto& l : lines) {
        TItem it;
        // Lines that do not parse, the tip-list line among them, stay as they are. So do pairs
        // whose history yields no range.
        if (!ParseLine(l, it)) continue;
        const std::string range =
            AutoRange(SameHitErrCount(it.Pair.NameA, it.Pair.NameB, it.KindCode), 0, setting.Rate);
        if (range.empty()) continue;
        // The line is rebuilt with the normalized kind and trimmed text. Everything after its last
        // ':' is then replaced by the computed range.
        l = MakeLine(it.Kind, it.Pair, 0, 0);
        l = l.substr(0, l.rfind(':') + 1) + range;
        ++changed;
    }
    return changed;
}

// ------------------------------------------------------------------------------------------------
// 超级媒体对比过滤

TSupMCompFlt::TSupMCompFlt() { Name = kName; }

bool TSupMCompFlt::ParseLine(std::string_view raw, TItem& item) {
    std::string_view line = TrimView(raw);
    const size_t colon = line.rfind(':');
    if (colon == std::string_view::npos) return false;
    std::string_view ranges = line.substr(colon + 1);
    const size_t bar = ranges.find('|');
    if (bar == std::string_view::npos) return false;
    if (!TMediaPair::Parse(line.substr(0, colon), item.Pair)) return false;
    if (!ParseRange(ranges.substr(0, bar), item.Low, item.High)) return false;
    if (!ParseRange(ranges.substr(bar + 1), item.Low2, item.High2)) return false;
    item.TableA = THitTable::Of(item.Pair.BinA);
    item.TableB = THitTable::Of(item.Pair.BinB);
    item.Line = std::string(line);
    return true;
}

std::string TSupMCompFlt::MakeLine(const TMediaPair& pair, int low, int high, int low2, int high2) {
    return pair.Text() + ":" + RangeText(low, high) + "|" + RangeText(low2, high2);
}

bool TSupMCompFlt::FPrepare() {
    FItems.clear();
    // The second range counts into the super tolerance; a stored 超容错 line stays in force.
    if (FltLines.empty()) return false;
    // The first line is the tip list; with no pair after it there is nothing to test.
    std::vector<std::string> lines(FltLines.begin() + 1, FltLines.end());
    return PrepareItems(lines, FItems, ParseLine);
}

void TSupMCompFlt::FExecute(std::string_view, int& err, int& supErr) {
    err = supErr = 0;
    const int id = CurLine().Id;
    for (const auto& it : FItems) {
        // A difference inside the first range passes. Outside it, the item adds one error, and one
        // super error when it is also outside the second range.
        const int d = it.TableA.Hits(id) - it.TableB.Hits(id);
        if (d >= it.Low && d <= it.High) continue;
        ++err;
        if (d < it.Low2 || d > it.High2) ++supErr;
    }
}

void TSupMCompFlt::FDebug(std::string_view line, bool showAll, TDebugResult& rec) {
    TSupFilter::FDebug(line, showAll, rec);
    const int id = CurLine().Id;
    for (const auto& it : FItems) {
        const int d = it.TableA.Hits(id) - it.TableB.Hits(id);
        const bool failed = d < it.Low || d > it.High;
        const bool over = failed && (d < it.Low2 || d > it.High2);
        rec.LevelErr += failed;
        rec.SupErr += over;
        if (failed || showAll) rec.Items.push_back({it.Line, std::to_string(d), failed, over});
    }
}

std::vector<int> TSupMCompFlt::ShotDiffCount(const std::string& nameA, const std::string& nameB) {
    // Only rows where both MatchNum values are above zero count, so an issue where either medium
    // hit nothing is skipped. d = -3 lands at index kPosCount - 3.
    std::vector<int> hist(2 * kPosCount + 1, 0);
    if (!dmLottery.Connected()) return hist;
    dmLottery.ForEach(
        "SELECT a.MatchNum - b.MatchNum FROM FL_MediaCommend AS a JOIN FL_MediaCommend AS b ON a.LotIssue = b.LotIssue "
        "WHERE a.MediaName = ? AND b.MediaName = ? AND a.MatchNum > 0 AND b.MatchNum > 0 "
        "ORDER BY a.LotIssue DESC LIMIT 50",
        {nameA, nameB}, [&](const DbRow& r) {
            const int64_t d = r.Int(0);
            if (d >= -kPosCount && d <= kPosCount) ++hist[static_cast<size_t>(d + kPosCount)];
            return true;
        });
    return hist;
}

int TSupMCompFlt::FAutoFltRange(std::vector<std::string>& lines, const TAutoRangeSetting& setting) {
    int changed = 0;
    for (auto& l : lines) {
        TItem it;
        if (!ParseLine(l, it)) continue;
        const auto hist = ShotDiffCount(it.Pair.NameA, it.Pair.NameB);
        // The second range always uses rate 10000, whatever the setting. A line changes only when
        // both ranges come out non-empty.
        const std::string range = AutoRange(hist, kPosCount, setting.Rate);
        const std::string range2 = AutoRange(hist, kPosCount, 10000);
        if (range.empty() || range2.empty()) continue;
        l = it.Pair.Text() + ":" + range + "|" + range2;
        ++changed;
    }
    return changed;
}

}  // namespace qzd
