#pragma once
// 回测: the scheme of the main window (or a chosen scheme file) played on every stored drawn issue
// of a range, as core's backtest runs it; the rows per issue in a sortable table, the summary, and
// a chart of the cumulative cost and prize and of the lines per issue. The report (HTML with the
// chart), the rows (CSV) and a printout can be kept.
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "shell/FormBase.h"
#include "validate/Backtest.h"

namespace qzd::gui {

class TfrmMain;

class TfrmBacktest : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmBacktest(TfrmMain* main, QWidget* parent = nullptr);

    // "开始": runs the backtest behind the progress window and shows its outcome; false when it
    // did not run to the end (refused, failed or cancelled: the last outcome stays shown).
    bool Start();
    const TBacktestResult& Result() const { return result_; }

    // The report page with the chart embedded (as saved), the CSV, the printout.
    bool SaveReport(const QString& path);
    bool SaveCsv(const QString& path);
    void Print();

    QRadioButton* rdbCurrent = nullptr;
    QRadioButton* rdbFile = nullptr;
    QLineEdit* edtScheme = nullptr;
    QComboBox* cbxShrink = nullptr;
    QComboBox* cbxIssueMin = nullptr;
    QComboBox* cbxIssueMax = nullptr;
    QPushButton* btnStart = nullptr;
    QLabel* lblSummary = nullptr;
    QTableWidget* tblIssues = nullptr;
    QChartView* chtBacktest = nullptr;
    QPushButton *btnSaveReport = nullptr, *btnSaveCsv = nullptr, *btnPrint = nullptr, *btnClose = nullptr,
                *btnHelp = nullptr;

private:
    // The scheme file the run reads; "" (with the reason shown) when there is none.
    std::string SchemeFile();
    void ShowResult();
    void FillTable();
    void FillChart();
    QImage ChartImage() const;

    TfrmMain* main_;
    TBacktestResult result_;
};

// The window from the main window (one instance, brought to the front).
TfrmBacktest* OpenBacktest(TfrmMain& main);

}  // namespace qzd::gui
