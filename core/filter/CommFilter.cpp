#include "filter/CommFilter.h"

#include "filter/FltText.h"
#include "filter/LotFunc.h"

namespace qzd {

// ------------------------------------------------------------------------------------------------
// TCommFilterBase

TCommFilterBase::TCommFilterBase() {
    Name = "常用过滤";
    CanTotalErr = true;
}

bool TCommFilterBase::ParseItem(const std::string& line, TCommFltItem& item) {
    item = TCommFltItem{};
    size_t colon = line.find(':');
    std::string name = line.substr(0, colon);
    item.Id = GetFltID(name);
    item.CanErr = HasNameEntry(CanErrStr, name);
    if (colon == std::string::npos) return false;
    std::string_view rest = std::string_view(line).substr(colon + 1);
    size_t tilde = rest.find('~');
    if (!TryStrToInt(rest.substr(0, tilde), item.Min)) return false;
    if (tilde == std::string_view::npos) return false;
    if (!TryStrToInt(LeftChars(rest.substr(tilde + 1), 10), item.Max)) return false;
    return item.Min <= item.Max;  // an empty range would remove every line
}

bool TCommFilterBase::FPrepare() {
    ErrAsOne = false;  // the common filter answers its full count
    ItemLst.clear();
    Items.clear();
    itemTables_.clear();
    bool allRead = true;
    for (auto& l : SplitFltLines(FltSemicolonToBreaks(FilterStr))) {
        if (TrimView(l).empty()) continue;
        ItemLst.push_back(l);
        TCommFltItem item;
        // An item that names no indicator or whose range does not read would test a value that
        // means nothing (and remove every line); the filter fails its preparation instead, so
        // the run asks whether to go on without it, as for every other kind.
        if (!ParseItem(l, item) || item.Id < 0) allRead = false;
        Items.push_back(item);
    }
    itemTables_.assign(Items.size(), nullptr);
    return allRead;
}

int TCommFilterBase::ItemValue(size_t i) {
    const auto& cur = CurLine();
    if (i < itemTables_.size() && itemTables_[i]) return itemTables_[i][cur.Id];
    return GetCount(static_cast<int>(i), cur.D);
}

void TCommFilterBase::FExecute(std::string_view, int& err, int& supErr) {
    err = 0;
    supErr = 0;
    for (size_t i = 0; i < Items.size(); ++i) {
        const auto& it = Items[i];
        int v = ItemValue(i);
        if (v >= it.Min && v <= it.Max) continue;
        if (!it.CanErr) {
            err = kCommErrAll;
            return;
        }
        ++err;
    }
}

void TCommFilterBase::FExecuteTotalErr(std::string_view, int& err, int& supErr) {
    err = 0;
    supErr = 0;
    for (size_t i = 0; i < Items.size(); ++i) {
        int v = ItemValue(i);
        if (v < Items[i].Min || v > Items[i].Max) ++err;
    }
}

void TCommFilterBase::FDebug(std::string_view line, bool showAll, TDebugResult& rec) {
    TFilter::FDebug(line, showAll, rec);
    for (size_t i = 0; i < Items.size(); ++i) {
        int v = ItemValue(i);
        bool failed = v < Items[i].Min || v > Items[i].Max;
        if (failed) ++rec.LevelErr;
        if (failed || showAll) rec.Items.push_back({ItemLst[i], std::to_string(v), failed});
    }
}

int TCommFilterBase::FAutoFltRange(std::vector<std::string>& lines, const TAutoRangeSetting& setting) {
    int changed = 0;
    auto savedItems = std::move(Items);
    auto savedTables = std::move(itemTables_);
    itemTables_.clear();
    for (auto& line : lines) {
        TCommFltItem item;
        ParseItem(line, item);
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        TArrInteger hist(316, 0);
        for (auto& d : setting.Lines) {
            SetCurLineD(d);
            Items.assign(1, item);
            int v = GetCount(0, CurLine().D);
            if (v >= 0 && v < static_cast<int>(hist.size())) ++hist[v];
        }
        std::string range;
        TLotFunc::GetOverlayIDs(hist, 0, 0, range, setting.Rate);
        if (range.empty()) continue;
        line = line.substr(0, colon + 1) + range;
        ++changed;
    }
    Items = std::move(savedItems);
    itemTables_ = std::move(savedTables);
    return changed;
}

// ------------------------------------------------------------------------------------------------
// TCommFilter

int TCommFilter::GetCount(int item, const TBinChipD& d) {
    if (item < 0 || item >= static_cast<int>(Items.size())) return 0;
    return TLotFunc::GetCommFltItemVal(Items[item].Id, d);
}

int TCommFilter::GetFltID(const std::string& name) { return TLotFunc::GetFltIdByName(name); }

bool TCommFilter::FPrepare() {
    if (!TCommFilterBase::FPrepare()) return false;
    // Whole-line values come from the precomputed tables, one lookup per item and line.
    for (size_t i = 0; i < Items.size(); ++i) itemTables_[i] = WholeLineTable(Items[i].Id);
    return true;
}

// ------------------------------------------------------------------------------------------------
// The 常规 page

const std::array<TCommRowDef, kCommRowCount>& CommRowDefs() {
    static const std::array<TCommRowDef, kCommRowCount> rows{{
        {"进0球个数", "≤ 进０球个数 ≤", 0, 8, 1, 4},
        {"进1球个数", "≤ 进１球个数 ≤", 0, 8, 1, 4},
        {"进2球个数", "≤ 进２球个数 ≤", 0, 8, 1, 4},
        {"进3球个数", "≤ 进３球个数 ≤", 0, 8, 0, 4},
        {"断点数", "≤   断点数   ≤", 0, 7, 4, 7},
        {"进球和值", "≤  进球和值  ≤", 0, 24, 6, 18},
        {"最大连0个数", "≤  连０个数  ≤", 0, 8, 1, 3},
        {"最大连1个数", "≤  连１个数  ≤", 0, 8, 1, 3},
        {"最大连2个数", "≤  连２个数  ≤", 0, 8, 1, 3},
        {"最大连3个数", "≤  连３个数  ≤", 0, 8, 0, 2},
        {"邻号间距和", "≤ 邻号间距和 ≤", 0, 21, 6, 12},
        {"数字AC值", "≤  数字AC值  ≤", 1, 4, 3, 4},
        {"进球差绝对和", "≤进球差绝对和≤", 0, 12, 4, 9},
        {"号码位积和", "≤ 号码位积和 ≤", 0, 108, 20, 60},
    }};
    return rows;
}

TCommFltPage::TCommFltPage() {
    for (int i = 0; i < kCommRowCount; ++i) {
        Rows[i].Min = CommRowDefs()[i].PresetMin;
        Rows[i].Max = CommRowDefs()[i].PresetMax;
    }
}

void TCommFltPage::ToggleAllChecked() {
    bool v = !Rows[0].Checked;
    for (auto& r : Rows) r.Checked = v;
}

void TCommFltPage::ToggleAllCanErr() {
    bool v = !Rows[0].CanErr;
    for (auto& r : Rows) r.CanErr = v;
}

std::string GetCommFilter(const TCommFltPage& page) {
    std::string s;
    for (int i = 0; i < kCommRowCount; ++i) {
        const auto& r = page.Rows[i];
        if (!r.Checked) continue;
        s += std::string(CommRowDefs()[i].Name) + ":" + std::to_string(r.Min) + "~" + std::to_string(r.Max) + ";";
    }
    return s;
}

std::string GetCommCanError(const TCommFltPage& page, bool totalErrChecked) {
    std::string s;
    for (int i = 0; i < kCommRowCount; ++i) {
        const auto& r = page.Rows[i];
        if (TCommFltPage::CanErrEnabled(r, totalErrChecked) && r.CanErr) s += std::string(CommRowDefs()[i].Name) + "|";
    }
    return s;
}

void SetCommFilter(TCommFltPage& page, const std::string& text) {
    auto lines = SplitFltLines(FltSemicolonToBreaks(text));
    for (int i = 0; i < kCommRowCount; ++i) {
        auto& r = page.Rows[i];
        std::string key = std::string(CommRowDefs()[i].Name) + ":";
        r.Checked = false;
        for (auto& l : lines) {
            if (l.rfind(key, 0) != 0 && l.find("|" + key) == std::string::npos) continue;
            r.Checked = true;
            size_t colon = l.find(':');
            std::string_view rest = std::string_view(l).substr(colon + 1);
            size_t tilde = rest.find('~');
            int lo = 0, hi = 0;
            if (TryStrToInt(rest.substr(0, tilde), lo)) r.Min = lo;
            if (tilde != std::string_view::npos && TryStrToInt(LeftChars(rest.substr(tilde + 1), 10), hi)) r.Max = hi;
            break;
        }
    }
}

void SetCommCanError(TCommFltPage& page, const std::string& text) {
    for (int i = 0; i < kCommRowCount; ++i) page.Rows[i].CanErr = HasNameEntry(text, CommRowDefs()[i].Name);
}

}  // namespace qzd
