#pragma once
// The common filter "常用过滤": the 常规 page's fourteen rows, each a whole-line indicator with a
// range and its own tolerance box, as one filter whose items are the checked rows.
//
// Condition text: one item per line or per ";" ("进0球个数:1~4;断点数:4~7;").
// Tolerance text: the names of the rows that take part in tolerance, each followed by "|".
// An item outside its range that takes part in tolerance counts 1; one that does not makes the
// count 999999 at once, so the line goes whatever the total tolerance. An item that names no
// known indicator or has no readable range (its minimum above its maximum included) fails the
// preparation.
#include <array>
#include <string>
#include <vector>

#include "filter/FilterBase.h"

namespace qzd {

inline constexpr int kCommErrAll = 999999;

struct TCommFltItem {
    int Id = 0;
    int Min = 0;
    int Max = 0;
    bool CanErr = false;  // takes part in tolerance
};

class TCommFilterBase : public TFilter {
public:
    TCommFilterBase();
    std::vector<std::string> ItemLst;  // the item lines
    std::vector<TCommFltItem> Items;
    std::string CanErrStr;             // tolerance text

    void FExecute(std::string_view line, int& err, int& supErr) override;
    void FDebug(std::string_view line, bool showAll, TDebugResult& rec) override;
    bool FPrepare() override;
    void FExecuteTotalErr(std::string_view line, int& err, int& supErr) override;
    int FAutoFltRange(std::vector<std::string>& lines, const TAutoRangeSetting& setting) override;

    // The item's indicator value for a line in code form.
    virtual int GetCount(int item, const TBinChipD& d) = 0;
    virtual int GetFltID(const std::string& name) = 0;

protected:
    // Per item, the value table by line id when the kind has one (see TCommFilter).
    std::vector<const int16_t*> itemTables_;
    int ItemValue(size_t i);
    // Parses one item line; false when some part could not be read (what was read is kept).
    bool ParseItem(const std::string& line, TCommFltItem& item);
};

class TCommFilter : public TCommFilterBase {
public:
    int GetCount(int item, const TBinChipD& d) override;
    int GetFltID(const std::string& name) override;
    bool FPrepare() override;
};

// ------------------------------------------------------------------------------------------------
// The 常规 page as a model: the window only shows it.
struct TCommRowDef {
    const char* Name;   // indicator name (Hint of chkCommN)
    const char* Label;  // lblCommFltN
    int ValueMin;       // values offered
    int ValueMax;
    int PresetMin;
    int PresetMax;
};
inline constexpr int kCommRowCount = 14;
const std::array<TCommRowDef, kCommRowCount>& CommRowDefs();

struct TCommRow {
    bool Checked = false;  // chkCommN
    int Min = 0;           // cbxMinN
    int Max = 0;           // cbxMaxN
    bool CanErr = false;   // chkCanErrN
};

struct TCommFltPage {
    std::array<TCommRow, kCommRowCount> Rows;
    TCommFltPage();  // every row unchecked with its preset bounds
    // chkCanErrN is enabled only while the row is checked and the total-tolerance box is checked.
    static bool CanErrEnabled(const TCommRow& row, bool totalErrChecked) { return row.Checked && totalErrChecked; }
    // "选择" / "容错": every box to the opposite of row 1's state.
    void ToggleAllChecked();
    void ToggleAllCanErr();
};

// Condition text of the checked rows: "name:min~max;" each.
std::string GetCommFilter(const TCommFltPage& page);
// Names of the checked rows whose tolerance box is enabled and checked, each followed by "|".
std::string GetCommCanError(const TCommFltPage& page, bool totalErrChecked);
// Loads a condition text: rows with an item are checked and take its bounds; the others are cleared.
void SetCommFilter(TCommFltPage& page, const std::string& text);
void SetCommCanError(TCommFltPage& page, const std::string& text);

}  // namespace qzd
