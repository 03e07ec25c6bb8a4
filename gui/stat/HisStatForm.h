#pragma once
// 历史数据统计: the table statistics of the history and the trend charts of the line indicators,
// with the web pages of all items (生成网页).
#include "stat/StatBaseForm.h"

namespace qzd::gui {

class TfrmHisStat : public TfrmStat {
    Q_OBJECT
public:
    explicit TfrmHisStat(QWidget* parent = nullptr);
    // Writes one page per item into soft/www/ of the application folder; the number of pages.
    int CreateWebPages(QString* folder = nullptr);
    // Runs the item of the left bar with that caption (tests, 生成网页).
    bool RunItem(const QString& caption);

protected:
    void DoStat(int id) override;
};

// Opens the one window (non-modal).
void ShowHisStat(QWidget* parent);

}  // namespace qzd::gui
