#pragma once
// 媒体数据统计分析: the tips of one issue, one media over an issue range (with its hit chart), and
// the summary of every media that can be saved as a media filter template.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>

#include "shell/FormBase.h"
#include "stat/MediaStat.h"
#include "stat/StatChart.h"

namespace qzd::gui {

class TfrmMTStat : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmMTStat(QWidget* parent = nullptr);
    // The one window of the program: created on first use, else brought to the front (and moved
    // under parent, so that a modal filter window that opens it does not block it).
    static TfrmMTStat* ShowSingle(QWidget* parent);
    void ShowIssueTips();    // page 1
    void SummaryOfMedia();   // 统计汇总
    void AdvancedStat();     // page 3
    // 保存为模板 under the name (asks when name is empty); false when nothing was written.
    bool SaveAsTemplate(QString name = {});

    QTabWidget* pgMain = nullptr;
    QComboBox* cbxIssue = nullptr;
    QComboBox* cbxIssueSort = nullptr;
    QCheckBox* chkIssueDesc = nullptr;
    QLabel* lblPrize = nullptr;
    QTableWidget* grdIssueTips = nullptr;
    QTableWidget* grdTipCodes = nullptr;

    QComboBox* cbxMedia = nullptr;
    QComboBox* cbxMediaFrom = nullptr;
    QComboBox* cbxMediaTo = nullptr;
    QComboBox* cbxMediaSort = nullptr;
    QTableWidget* grdMedia = nullptr;
    TStatChartView* chtHits = nullptr;
    QLabel* lblHitRange = nullptr;
    QLabel* lblPrizeRange = nullptr;

    QCheckBox* chkIssueRange = nullptr;
    QComboBox* cbxAdvFrom = nullptr;
    QComboBox* cbxAdvTo = nullptr;
    QCheckBox* chkPrize = nullptr;
    QSpinBox* edtPrizeLow = nullptr;
    QSpinBox* edtPrizeHigh = nullptr;
    QCheckBox* chkTimes = nullptr;
    QSpinBox* edtTimesLow = nullptr;
    QSpinBox* edtTimesHigh = nullptr;
    QCheckBox* chkLines = nullptr;
    QSpinBox* edtLinesLow = nullptr;
    QSpinBox* edtLinesHigh = nullptr;
    QComboBox* cbxAdvSort = nullptr;
    QTableWidget* grdAdvanced = nullptr;

private:
    void ShowTipCodes(int row);
    TStatTable advanced_;
};

// Fills a grid from a table (sorting on, cells read-only).
void FillGrid(QTableWidget* grid, const TStatTable& table);

}  // namespace qzd::gui
