#pragma once
// 过滤助手: the history statistics of one filter condition over an issue range, and the value range
// (or match-rate line) it proposes back to the filter window.
#include <QLabel>

#include "stat/StatBaseForm.h"

namespace qzd::gui {

class TfrmFltAssistant : public TfrmStat {
    Q_OBJECT
public:
    // name: the indicator or filter name; setting: the kind's statistics setting.
    TfrmFltAssistant(const QString& name, const QString& setting, QWidget* parent = nullptr);
    // "" after 取消, else the proposed text.
    QString Result() const { return result_; }
    // Runs the window modally; the text taken back or "".
    static QString GetFlt(const QString& name, const QString& setting, QWidget* parent = nullptr);

    QLabel* lblItem = nullptr;
    QLabel* lblResult = nullptr;

protected:
    void DoStat(int id) override;

private:
    QString name_, setting_, result_;
};

}  // namespace qzd::gui
