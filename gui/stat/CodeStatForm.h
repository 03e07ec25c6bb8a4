#pragma once
// 投注结果统计: per position and code, how many lines of the result set hold it, as a list and a
// bar chart of the shares.
#include <QCheckBox>
#include <QTreeWidget>

#include "shell/FormBase.h"
#include "stat/CodeStat.h"
#include "stat/StatChart.h"

namespace qzd::gui {

class TfrmCodeStat : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmCodeStat(QWidget* parent = nullptr);
    // Counts the records; an empty set leaves the last counts shown.
    void SetRecords(const TBinChipF* recs, size_t count);
    // 刷新(&R): counts the main result set.
    void Recount();
    // The list as text, columns joined by ",".
    QString ListText() const;

    QTreeWidget* lvStat = nullptr;
    TStatChartView* chtCode = nullptr;
    TChartPane* pnlChart = nullptr;  // chtCode, or its bars in 3-D while chk3D is ticked
    QCheckBox* chk3D = nullptr;

private:
    void Show();
    TCodeStat stat_;
};

}  // namespace qzd::gui
