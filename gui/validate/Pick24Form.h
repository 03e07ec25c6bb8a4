#pragma once
// 24注校验选注: keeps the lines of the main result set whose neighbour counts inside the set lie in
// the ranges set on one of three pages (standard, group, fast), and shows the one-away statistics
// as a table and a bar chart. Built on the grouped-bet editor, whose condition list is the group
// page. The result set changes only when the pick runs (确 定).
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <array>

#include "chip/ChipSetForms.h"
#include "validate/Pick24.h"

namespace qzd::gui {

class TfrmMain;
class TStatChartView;

class TfrmValidate26 : public TfrmFzFltBase {
    Q_OBJECT
public:
    enum TPage { kPageStandard = 0, kPageGroup = 1, kPageFast = 2 };

    explicit TfrmValidate26(TfrmMain* main, QWidget* parent = nullptr);

    void SetOneFilter(const QString& line) override;
    QString GetOneFilter() override;
    // The range buttons move a group condition's bounds within 0..24.
    void GetSysBoundByFlt(const QString& line, int& low, int& high) override;

    // The request the current page describes; false (message shown) when a range is inverted or
    // the group list is empty.
    bool BuildRequest(TPickRequest& request);
    // The pick on the main result set; false when refused or cancelled (the set unchanged).
    bool Execute();
    // 结果统计: the one-away statistics of the set as a table page and a bar chart.
    bool ShowStat();
    // The statistics last shown.
    const TOneAwayStat& LastStat() const { return stat_; }

    QTabWidget* pageFlt = nullptr;  // the three pages (pgcMain of the editor)
    // standard page: index k - 1 for k = 1..7
    std::array<QCheckBox*, 7> chkShot{};
    std::array<QSpinBox*, 7> edtShotA{};
    std::array<QSpinBox*, 7> edtShotB{};
    // fast page
    QSpinBox* edtFastMin = nullptr;
    QSpinBox* edtFastMax = nullptr;
    QPushButton* btnStat26 = nullptr;
    QTextBrowser* webStat = nullptr;
    TStatChartView* chtStat = nullptr;

protected:
    void accept() override;
    void done(int r) override;
    void showEvent(QShowEvent* e) override;

private:
    QWidget* BuildStandardPage();
    QWidget* BuildFastPage();
    void RefreshPage();
    void LoadState();
    void SaveState();

    TfrmMain* main_;
    TOneAwayStat stat_;
    bool stateLoaded_ = false;
};

// The menu entry: records the set in the undo journal, expands compound records, opens the window.
void OpenValidate26(TfrmMain& main);

}  // namespace qzd::gui
