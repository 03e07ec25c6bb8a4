#pragma once
// The window of the six group kinds (分组场次过滤 … 号码场数差过滤): one condition line is an
// indicator over a chosen subset of positions with a range and 保留/滤除. The kind's work mode
// decides which indicators cbxFZType offers.
#include <QComboBox>

#include "chip/ChipSetForms.h"

namespace qzd::gui {

class TfrmFltCommFz : public TfrmFzFltBase {
    Q_OBJECT
public:
    // caption: the filter's name; its work mode follows from it.
    explicit TfrmFltCommFz(const QString& caption, QWidget* parent = nullptr);

    QString GetOneFilter() override;
    void SetOneFilter(const QString& line) override;
    void GetSysBoundByFlt(const QString& line, int& low, int& high) override;
    int AddCond4DelLastIssueAll(const QString& draw) override;
    QString GetHisStatStr() override;
    // "全部 =>".
    void AddAllIndicators();
    // 全: every position to the opposite of the first one.
    void ToggleAllPositions();

    int WorkMode = 0;
    QComboBox* cbxFZType = nullptr;
    QPushButton* btnAllPos = nullptr;
    QPushButton* btnAll = nullptr;

private:
    void RefillBounds();
    QString IndicatorName() const { return cbxFZType->currentText(); }
};

}  // namespace qzd::gui
