#pragma once
// 统计参数设置: line width, chart background, colour of the first series and the default number of
// issues of the statistics windows (section "LotStat" of the settings file).
#include <QPushButton>
#include <QSpinBox>

#include "shell/FormBase.h"
#include "stat/StatChart.h"

namespace qzd::gui {

class TfrmStatConfig : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmStatConfig(QWidget* parent = nullptr);
    void LoadConfig();
    void SaveConfig();
    // Shows the window; true when 确 定 saved the settings.
    static bool StatConfig(QWidget* parent = nullptr);

    QSpinBox* edtLineWide = nullptr;
    QSpinBox* edtDefaultIssues = nullptr;
    QPushButton* btnBgColor = nullptr;
    QPushButton* btnLineColor = nullptr;

private:
    void ShowColor(QPushButton* b, const QColor& c);
    TStatConfig config_;
};

}  // namespace qzd::gui
