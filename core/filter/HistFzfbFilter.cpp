/*
 * Implements the two group-distribution kinds. TFzfbFilter takes a settings-file path as its
 * condition and prepares from the text stored in that file: first the media compounds, then the
 * entries. For each line it counts how many compounds the line hits 0..8 times, then checks the
 * share of the flagged counts against two ranges. TBatFzfbFilter holds one prepared TFzfbFilter
 * per file named on its lines, and counts how many of them fail the line.
 */
#include "filter/HistFzfbFilter.h"

#include <cmath>

#include "filter/AdvHelpers.h"
#include "filter/FilterFactory.h"
#include "filter/FltText.h"
#include "filter/HistData.h"
#include "filter/HistShotFilters.h"
#include "shell/IniFile.h"
#include "shell/TextFile.h"

namespace qzd {

// ------------------------------------------------------------------------------------------------
// TFzfbFilter

TFzfbFilter::TFzfbFilter() { Name = kName; }

std::string TFzfbFilter::ReadFileText(const std::string& path) {
    // A missing file gives "" just as a missing or empty key does, so callers only test for blank
    // text.
    if (!FileExists(path)) return "";
    TExtIniFile ini(path, false);
    return FltStrFromStored(ini.ReadString(kFltSection, kFileKey, ""));
}

bool TFzfbFilter::FPrepareFltCon() {
    // The base preparation parses FilterStr, so the file's text stands in for the path during that
    // call. The path is put back afterwards whether or not the call succeeded; a blank text fails
    // before the base is reached.
    const std::string path = FilterStr;
    const std::string text = ReadFileText(Trim(path));
    if (TrimView(text).empty()) return false;
    FilterStr = text;
    const bool ok = TSupFilter::FPrepareFltCon();
    FilterStr = path;
    return ok;
}

bool TFzfbFilter::ParseEntry(std::string_view raw, TItem& item) {
    std::string_view line = TrimView(raw);
    // The colon must come after the flag letters. Only the first nine characters before it are
    // read: a 'Y' at index v sets bit v, so "YYNNNNNNN:" gives bits 0 and 1.
    if (TAdvFilterFunc::ColonPos(line) < 8) return false;
    const size_t colon = line.find(':');
    item.Flags = 0;
    for (size_t v = 0; v < 9 && v < colon; ++v)
        if (line[v] == 'Y') item.Flags |= static_cast<uint16_t>(1u << v);
    std::string_view ranges = line.substr(colon + 1);
    const size_t bar = ranges.find('|');
    if (bar == std::string_view::npos) return false;
    // Both bounds go through ReadDecimal, so they are in 1/10000 percent like the share: "12.5~40"
    // gives 125000..400000.
    auto range = [](std::string_view t, int64_t& lo, int64_t& hi) {
        size_t tilde = t.find('~');
        if (tilde == std::string_view::npos) return false;
        int64_t a = 0, b = 0;
        if (!TShotAvgFilter::ReadDecimal(t.substr(0, tilde), a) || !TShotAvgFilter::ReadDecimal(t.substr(tilde + 1), b))
            return false;
        lo = a;
        hi = b;
        return true;
    };
    if (!range(ranges.substr(0, bar), item.Low, item.High) || !range(ranges.substr(bar + 1), item.Low2, item.High2))
        return false;
    item.Line = std::string(line);
    return true;
}

bool TFzfbFilter::FPrepare() {
    FChips.clear();
    FItems.clear();
    // The file's own 超容错 line applies: the super tolerance read with it stays on.
    if (FltLines.size() < 2) return false;
    // The first line holds the compounds joined by '|'. Any part that ReadCompound refuses fails
    // the preparation, so FChips is never empty when this returns true.
    std::string_view chips = FltLines.front();
    size_t start = 0;
    for (;;) {
        size_t bar = chips.find('|', start);
        TBinChipF rec{};
        if (!THistData::ReadCompound(chips.substr(start, bar == std::string_view::npos ? bar : bar - start), rec))
            return false;
        FChips.push_back(rec);
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    std::vector<std::string> entries(FltLines.begin() + 1, FltLines.end());
    return PrepareItems(entries, FItems, ParseEntry) && !FItems.empty();
}

std::array<int, 9> TFzfbFilter::HitCounts(const TBinChipF& line) const {
    std::array<int, 9> counts{};
    // counts[k] is the number of compounds the line hits k times, so the counts add up to
    // FChips.size().
    for (const auto& c : FChips) ++counts[TLotFunc::GetChipBinShot(line, c)];
    return counts;
}

int64_t TFzfbFilter::Share(const std::array<int, 9>& counts, const TItem& it) const {
    int sum = 0;
    // Example: 20 compounds, flags 0 and 1, counts[0]=3 and counts[1]=2 give a sum of 5, that is
    // 5*100/20 = 25 percent, stored as 250000.
    for (int v = 0; v <= kPosCount; ++v)
        if (it.Flags & (1u << v)) sum += counts[v];
    return static_cast<int64_t>(
        std::nearbyint(static_cast<double>(sum) * 100.0 / static_cast<double>(FChips.size()) * 10000.0));
}

void TFzfbFilter::FExecute(std::string_view, int& err, int& supErr) {
    err = supErr = 0;
    const auto counts = HitCounts(CurLine().Bin);
    for (const auto& it : FItems) {
        const int64_t p = Share(counts, it);
        // Outside the first range an entry is an error, and outside the second range as well it is
        // also a super error. Every entry is checked; there is no early exit.
        if (p >= it.Low && p <= it.High) continue;
        ++err;
        if (p < it.Low2 || p > it.High2) ++supErr;
    }
}

void TFzfbFilter::FDebug(std::string_view line, bool showAll, TDebugResult& rec) {
    TSupFilter::FDebug(line, showAll, rec);
    const auto counts = HitCounts(CurLine().Bin);
    for (const auto& it : FItems) {
        const int64_t p = Share(counts, it);
        const bool failed = p < it.Low || p > it.High;
        if (failed) {
            ++rec.LevelErr;
            if (p < it.Low2 || p > it.High2) ++rec.SupErr;
        }
        if (failed || showAll) rec.Items.push_back({it.Line, std::to_string(p / 10000.0), failed});
    }
}

// ------------------------------------------------------------------------------------------------
// TBatFzfbFilter

TBatFzfbFilter::TBatFzfbFilter() { Name = kName; }

std::string TBatFzfbFilter::MakeLine(int low, int high, const std::vector<std::string>& files) {
    std::string out = std::to_string(low) + "-" + std::to_string(high);
    for (const auto& f : files) out += "|" + f;
    return out;
}

std::vector<std::string> TBatFzfbFilter::FilesWithoutText(const std::vector<std::string>& files) {
    std::vector<std::string> bad;
    for (const auto& f : files)
        if (TrimView(TFzfbFilter::ReadFileText(f)).empty()) bad.push_back(f);
    return bad;
}

bool TBatFzfbFilter::FPrepare() {
    FItems.clear();
    if (!TSupFilter::FPrepare()) return false;
    for (const auto& raw : FltLines) {
        std::string_view l = TrimView(raw);
        // The first '|' must lie far enough in to leave room for a "low-high" range before it.
        if (Utf8Pos("|", l) < 3) return false;
        const size_t bar = l.find('|');
        std::string_view range = l.substr(0, bar);
        // The dash is searched from index 1, so a minus sign at the start of low is not taken as
        // the separator.
        const size_t dash = range.find('-', 1);
        TItem it;
        if (dash == std::string_view::npos || !TryStrToInt(range.substr(0, dash), it.Low) ||
            !TryStrToInt(range.substr(dash + 1), it.High))
            return false;
        std::string_view rest = l.substr(bar + 1);
        size_t start = 0;
        for (;;) {
            size_t next = rest.find('|', start);
            std::string file = Trim(rest.substr(start, next == std::string_view::npos ? next : next - start));
            if (!file.empty()) {
                // Each non-empty file name gets its own prepared TFzfbFilter, and one file that
                // fails fails the whole kind. Blank names between bars are skipped.
                auto f = std::make_unique<TFzfbFilter>();
                f->FilterStr = file;
                if (!f->Prepare()) return false;
                it.Files.push_back(std::move(f));
            }
            if (next == std::string_view::npos) break;
            start = next + 1;
        }
        if (it.Files.empty()) return false;
        it.Line = std::string(l);
        FItems.push_back(std::move(it));
    }
    return !FItems.empty();
}

int TBatFzfbFilter::FailingFiles(const TItem& it, std::string_view line) const {
    int j = 0;
    // A file counts when its filter's Execute returns more than zero for the line.
    for (const auto& f : it.Files) j += f->Execute(line) > 0 ? 1 : 0;
    return j;
}

void TBatFzfbFilter::FExecute(std::string_view line, int& err, int& supErr) {
    err = supErr = 0;
    for (const auto& it : FItems) {
        const int j = FailingFiles(it, line);
        // The line fails this item when the number of failing files lies outside low..high. This
        // kind never raises supErr.
        if (j < it.Low || j > it.High) {
            ++err;
            if (CanExitFlt(err)) return;
        }
    }
}

void TBatFzfbFilter::FDebug(std::string_view line, bool showAll, TDebugResult& rec) {
    TSupFilter::FDebug(line, showAll, rec);
    for (const auto& it : FItems) {
        const int j = FailingFiles(it, line);
        const bool failed = j < it.Low || j > it.High;
        if (failed) ++rec.LevelErr;
        if (failed || showAll)
            rec.Items.push_back({std::to_string(it.Low) + "-" + std::to_string(it.High) + "|共" +
                                     std::to_string(it.Files.size()) + "个文件",
                                 std::to_string(j), failed});
    }
}

}  // namespace qzd
