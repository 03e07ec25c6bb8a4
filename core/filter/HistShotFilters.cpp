/*
 * Implements the hit-count kinds, each keeping one THitTable per compound so that a line costs one
 * lookup per compound. TShotNumFilter parses each line into a compound, a range and a fail mask
 * over the hit counts. Its helpers rebuild such lines from draws or from hit-rate margins.
 * TShotAvgFilter compares the mean hits over several compounds with a decimal range.
 * THitCombFilter requires the compounds together to reach every listed hit count.
 */
#include "filter/HistShotFilters.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "chip/AChipFunc.h"
#include "filter/AdvHelpers.h"
#include "filter/FltText.h"
#include "filter/HistData.h"
#include "shell/Encoding.h"

namespace qzd {

namespace {
int BitCount16(uint16_t v) {
    int n = 0;
    // Each turn clears the lowest set bit, so 0b1011 takes three turns and gives 3.
    for (; v; v &= static_cast<uint16_t>(v - 1)) ++n;
    return n;
}
}  // namespace

// ------------------------------------------------------------------------------------------------
// 命中场次过滤

TShotNumFilter::TShotNumFilter() { Name = kName; }

bool TShotNumFilter::ParseLine(std::string_view raw, TItem& item) {
    std::string_view line = TrimView(raw);
    if (Utf8Length(line) < 3) return false;
    // A leading 'D' or 'd' marks an item that removes lines inside the range; any other first
    // character keeps only those lines.
    item.Remove = line[0] == 'D' || line[0] == 'd';
    const std::string rest = Utf8CopyFrom(line, 3);  // the prefix is always two characters
    std::string_view chip, range;
    if (!TAdvFilterFunc::SplitAtColon(rest, 1, chip, range)) return false;
    if (!THistData::ReadCompound(chip, item.Bin)) return false;
    if (!ParseRange(range, item.Low, item.High)) return false;
    item.Table = THitTable::Of(item.Bin);
    item.FailMask = 0;
    // FailMask settles the outcome for every hit count in advance. "K|…:2~4" sets bits 0, 1 and 5
    // to 8, and a 'D' item with the same range sets bits 2 to 4.
    for (int h = 0; h <= kPosCount; ++h) {
        const bool inside = h >= item.Low && h <= item.High;
        if (item.Remove ? inside : !inside) item.FailMask |= static_cast<uint16_t>(1u << h);
    }
    item.Line = std::string(line);
    item.Chip = Trim(chip);
    // Head is the byte prefix up to and including the colon after the compound, so a new range can
    // simply be appended to it.
    item.Head = std::string(line.substr(0, line.size() - rest.size() + chip.size() + 1));
    return true;
}

std::string TShotNumFilter::MakeLine(bool remove, std::string_view chip, int low, int high) {
    return std::string(remove ? "D|" : "K|") + std::string(chip) + ":" + RangeText(low, high);
}

std::vector<std::string> TShotNumFilter::DrawLines(const std::vector<std::string>& draws, bool remove, int low,
                                                   int high) {
    std::vector<std::string> out;
    for (const auto& d : draws) {
        std::string t = Trim(d);
        if (t.empty()) continue;
        // Draws are cut to kPosCount characters and padded with '#', an empty position that never
        // matches: "1230" becomes "1230####".
        t = Utf8Left(t, kPosCount);
        while (Utf8Length(t) < static_cast<size_t>(kPosCount)) t += '#';
        out.push_back(MakeLine(remove, t, low, high));
    }
    return out;
}

bool TShotNumFilter::FPrepare() {
    FItems.clear();
    if (!TSupFilter::FPrepare()) return false;
    return PrepareItems(FltLines, FItems, ParseLine) && !FItems.empty();
}

void TShotNumFilter::FExecute(std::string_view, int& err, int& supErr) {
    err = supErr = 0;
    const int id = CurLine().Id;
    // Each item adds 1 when the bit for the line's hit count is set in its FailMask. All items are
    // counted, with no early exit.
    for (const auto& it : FItems) err += (it.FailMask >> it.Table.Hits(id)) & 1;
}

void TShotNumFilter::FDebug(std::string_view line, bool showAll, TDebugResult& rec) {
    TSupFilter::FDebug(line, showAll, rec);
    const TBinChipF& bin = CurLine().Bin;
    DebugItems(FItems, showAll, rec, [&](const TItem& it, std::string& value) {
        int h = TLotFunc::GetChipBinShot(bin, it.Bin);
        value = std::to_string(h);
        return Fails(it, h);
    });
}

int TShotNumFilter::FAutoFltRange(std::vector<std::string>& lines, const TAutoRangeSetting& setting) {
    std::vector<TBinChipF> sample;
    sample.reserve(setting.Lines.size());
    // The sample lines are turned into bit form once, and the fitting measures each sample by its
    // hits against the item's compound.
    for (const auto& d : setting.Lines) sample.push_back(TAChipFunc::ChipBin2FS(d));
    return AutoFitRanges<TItem>(lines, sample, setting, ParseLine, [](const TItem& item, const TBinChipF& s) {
        return TLotFunc::GetChipBinShot(s, item.Bin);
    });
}

void ShotRateRange(const TShotRateSetting& s, const TBinChipF& chip, int& low, int& high) {
    const int64_t r = TLotFunc::GetChipBinShotRate(s.UserChip, chip);
    // The rate is in 1/10000 hits, and the margins are applied before rounding. Example: r=35000
    // with Below 10000 and Above 5000 gives 2.5 and 4.0, which nearbyint in the default rounding
    // mode turns into 2 and 4.
    low = static_cast<int>(std::nearbyint(static_cast<double>(r - s.Below) / 10000.0));
    high = static_cast<int>(std::nearbyint(static_cast<double>(r + s.Above) / 10000.0));
    if (low < 0) low = 0;
    if (high > kPosCount) high = kPosCount;
}

int ApplyShotRateRanges(std::vector<std::string>& lines, const TShotRateSetting& s) {
    int changed = 0;
    for (auto& l : lines) {
        TShotNumFilter::TItem item;
        // Lines that do not parse stay as they are and are not counted; the result is the number
        // of lines rewritten.
        if (!TShotNumFilter::ParseLine(l, item)) continue;
        int low = 0, high = 0;
        ShotRateRange(s, item.Bin, low, high);
        l = item.Head + RangeText(low, high);
        ++changed;
    }
    return changed;
}

bool ReadShotMargin(std::string_view text, int64_t& value) {
    int64_t v = 0;
    // The leading '0' lets ".5" read as 0.5, that is 5000. The value must lie within 0..kPosCount
    // hits in 1/10000.
    if (!TShotAvgFilter::ReadDecimal("0" + Trim(text), v)) return false;
    if (v < 0 || v > kPosCount * 10000) return false;
    value = v;
    return true;
}

// ------------------------------------------------------------------------------------------------
// 平均命中过滤

TShotAvgFilter::TShotAvgFilter() { Name = kName; }

bool TShotAvgFilter::ReadDecimal(std::string_view text, int64_t& value) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    double d = std::strtod(t.c_str(), &end);
    // The whole trimmed text must be a finite number of magnitude at most 1e9. It is stored times
    // 10000 and rounded, so "2.5" gives 25000.
    if (end == t.c_str() || *end != '\0' || !std::isfinite(d) || std::fabs(d) > 1e9) return false;
    value = static_cast<int64_t>(std::nearbyint(d * 10000.0));
    return true;
}

std::string TShotAvgFilter::MakeText(std::string_view low, std::string_view high, const std::vector<std::string>& chips) {
    std::string out = Trim(low) + "~" + Trim(high);
    // The range comes first and then each compound on its own CRLF line, the layout FPrepare reads
    // back.
    for (const auto& c : chips) out += "\r\n" + c;
    return out;
}

bool TShotAvgFilter::FPrepare() {
    FChips.clear();
    FLow = FHigh = 0;
    if (!TSupFilter::FPrepare()) return false;
    std::vector<std::string> lines = FltLines;
    // Only a first line containing '~' is taken as the range; without one FLow and FHigh stay 0.
    // Every other line must be a compound.
    if (!lines.empty() && lines.front().find('~') != std::string::npos) {
        const std::string& r = lines.front();
        size_t t = r.find('~');
        if (!ReadDecimal(r.substr(0, t), FLow) || !ReadDecimal(r.substr(t + 1), FHigh)) return false;
        lines.erase(lines.begin());
    }
    for (const auto& l : lines) {
        TBinChipF rec{};
        if (!THistData::ReadCompound(l, rec)) return false;
        FChips.push_back(THitTable::Of(rec));
    }
    return !FChips.empty();
}

int64_t TShotAvgFilter::MeanHits(int lineId) const {
    if (FChips.empty()) return 0;
    int64_t sum = 0;
    for (const auto& c : FChips) sum += c.Hits(lineId);
    // Example: hits of 2, 3 and 3 give 8*10000/3 = 26666.67, which rounds to 26667.
    return static_cast<int64_t>(std::nearbyint(static_cast<double>(sum) * 10000.0 / static_cast<double>(FChips.size())));
}

void TShotAvgFilter::FExecute(std::string_view, int& err, int& supErr) {
    supErr = 0;
    const int64_t a = MeanHits(CurLine().Id);
    // The kind has a single condition, so err is 0 or 1.
    err = (a < FLow || a > FHigh) ? 1 : 0;
}

void TShotAvgFilter::FDebug(std::string_view line, bool showAll, TDebugResult& rec) {
    TSupFilter::FDebug(line, showAll, rec);
    const int64_t a = MeanHits(CurLine().Id);
    const bool failed = a < FLow || a > FHigh;
    char cond[64], value[32];
    std::snprintf(cond, sizeof cond, "%.2f-%.2f", FLow / 10000.0, FHigh / 10000.0);
    std::snprintf(value, sizeof value, "%.4f", a / 10000.0);
    if (failed) rec.LevelErr = 1;
    if (failed || showAll) rec.Items.push_back({cond, value, failed});
}

// ------------------------------------------------------------------------------------------------
// 命中组合过滤

THitCombFilter::THitCombFilter() { Name = kName; }

std::string THitCombFilter::MakeText(const std::vector<std::string>& chips, const std::vector<int>& values) {
    std::string out;
    for (size_t i = 0; i < chips.size(); ++i) out += (i ? "| " : "") + chips[i];
    out += ":";
    for (size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + std::to_string(values[i]);
    return out;
}

bool THitCombFilter::FPrepare() {
    FChips.clear();
    FValues = 0;
    FValueText.clear();
    if (!TSupFilter::FPrepare()) return false;
    const std::string& line = FltLines.front();
    if (TAdvFilterFunc::ColonPos(line) < 3) return false;
    const size_t colon = line.find(':');
    FValueText = Trim(line.substr(colon + 1));
    TByteSet set;
    if (!TAdvFilterFunc::ParseValueList(FValueText, set)) return false;
    // Values outside 0..kPosCount are dropped from the list, since no hit count can reach them.
    for (int v = 0; v <= kPosCount; ++v)
        if (set.test(static_cast<size_t>(v))) FValues |= static_cast<uint16_t>(1u << v);
    std::string_view chips(line.data(), colon);
    size_t start = 0;
    // The part before the colon is split at '|', and every part, the last included, must be
    // accepted by ReadCompound.
    while (start <= chips.size()) {
        size_t bar = chips.find('|', start);
        std::string_view part = chips.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        TBinChipF rec{};
        if (!THistData::ReadCompound(part, rec)) return false;
        FChips.push_back(THitTable::Of(rec));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return !FChips.empty();
}

uint16_t THitCombFilter::Missing(int lineId) const {
    uint16_t remaining = FValues;
    for (const auto& c : FChips) {
        // Once every listed value has been reached, the remaining compounds are skipped. Example:
        // values {2,5} with compound hits 2 and 3 leave bit 5 set.
        if (!remaining) break;
        remaining &= static_cast<uint16_t>(~(1u << c.Hits(lineId)));
    }
    return remaining;
}

void THitCombFilter::FExecute(std::string_view, int& err, int& supErr) {
    supErr = 0;
    // Each listed hit count that no compound reaches is one error.
    err = BitCount16(Missing(CurLine().Id));
}

void THitCombFilter::FDebug(std::string_view line, bool showAll, TDebugResult& rec) {
    TSupFilter::FDebug(line, showAll, rec);
    const uint16_t missing = Missing(CurLine().Id);
    std::string value = "未命中：";
    bool first = true;
    for (int v = 0; v <= kPosCount; ++v)
        if (missing & (1u << v)) {
            value += (first ? "" : ",") + std::to_string(v);
            first = false;
        }
    rec.LevelErr = BitCount16(missing);
    if (missing || showAll) rec.Items.push_back({FValueText, value, missing != 0});
}

}  // namespace qzd
