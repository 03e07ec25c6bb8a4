#pragma once
// 容错助手: how many failures a filter (or the whole filter set) had on each past draw of an issue
// range, as a trend chart, a histogram and a table, with the smallest and largest count as the
// proposed tolerance range.
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <functional>
#include <vector>

#include "filter/ExecuteFilter.h"
#include "shell/FormBase.h"

namespace qzd::gui {

class TStatChartView;

// Issues that have a draw result, ascending.
QStringList DrawnIssues();
// Draws of the issues between a and b: ascending, or descending when a is the later issue.
std::vector<TDrawLine> DrawsBetween(const QString& a, const QString& b);

class TfrmFltErrAssistant : public TfrmBase {
    Q_OBJECT
public:
    using TCompute = std::function<TErrStat(const std::vector<TDrawLine>&)>;
    // itemName: the filter's name, or "总容错" for the whole set.
    TfrmFltErrAssistant(const QString& itemName, bool total, TCompute compute, QWidget* parent = nullptr);

    // Counts the chosen range and shows the chart, the table and the range.
    void Stat();
    // "low~high" after 返回设置; "" otherwise.
    QString Result() const { return result_; }
    const TErrStat& Counts() const { return stat_; }
    // Runs the window; the returned range or "".
    static QString GetRange(const QString& itemName, bool total, TCompute compute, QWidget* parent = nullptr);

    QComboBox* cbxIssueMin = nullptr;
    QComboBox* cbxIssueMax = nullptr;
    QTextBrowser* txtView = nullptr;
    TStatChartView* chtErr = nullptr;
    QStackedWidget* pgView = nullptr;
    QToolButton* btnZST = nullptr;
    QToolButton* btnZFT = nullptr;
    QToolButton* btnTable = nullptr;
    QLabel* lblItem = nullptr;
    QLabel* lblResult = nullptr;

private:
    void ShowChart();
    QString name_;
    TCompute compute_;
    TErrStat stat_;
    QString result_;
};

}  // namespace qzd::gui
