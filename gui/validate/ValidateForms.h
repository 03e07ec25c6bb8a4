#pragma once
// The validation windows: how the filters of the main window (or of a batch list) judge given lines,
// or how they would have judged past draws. Each shows its report page, which can be saved, printed
// and previewed. Nothing here changes the result set; the last page stays in ~FltCheck.htm.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <functional>
#include <string>
#include <vector>

#include "model/LotteryDef.h"
#include "shell/FormBase.h"
#include "validate/BatchList.h"

namespace qzd {
class IProgress;
class TFilterFactoryBase;
}

namespace qzd::gui {

class TfrmMain;

// Page indexes of the validation windows (the mode numbers of the menu entries).
enum TValidateMode { vmSingle = 0, vmResult = 1, vmRemoved = 2, vmHistory = 3 };

// Runs work behind the progress window (cancel honoured at the work's checkpoints); false when it
// threw. Questions asked by the work are shown on the user-interface thread.
bool RunValidateWork(const std::function<void(IProgress&)>& work);

// The issue range pickers of the history pages: every issue, newest first; the upper box at the
// current issue, the lower DefaultIssues - 1 entries further (or at the oldest).
void FillIssueRangeBoxes(QComboBox* lower, QComboBox* upper);

class TfrmFltValidateBase : public TfrmBase {
    Q_OBJECT
public:
    TfrmFltValidateBase(TfrmMain* main, const QString& caption, QWidget* parent = nullptr);

    // Shows the page of the mode and brings the window to the front.
    void Execute(int mode);
    // "开始校验" of a line page: gathers the lines of the mode and shows their report. False when
    // refused (the reason was shown).
    bool DoValidate(int mode);
    // Writes the page to ~FltCheck.htm and shows it; false (with the warning) when it was not written.
    bool ShowReport(const std::string& html);
    // "保存" to the given file (the page as shown, UTF-8); false on failure.
    bool SaveReport(const QString& path);
    const std::string& ReportHtml() const { return html_; }

    QString GetChip() const;
    void SetChip(const QString& text);

    QTabWidget* pgcValidate = nullptr;
    QLineEdit* edtAChip = nullptr;
    QCheckBox* chkValidateAll = nullptr;
    QCheckBox* chkValidateAll2 = nullptr;
    QComboBox* cbxIssueMin = nullptr;
    QComboBox* cbxIssueMax = nullptr;
    QTextBrowser* wbReport = nullptr;
    QProgressBar* pbLoad = nullptr;
    QPushButton *btnSave = nullptr, *btnPrint = nullptr, *btnPreview = nullptr, *btnClose = nullptr, *btnHelp = nullptr;

protected:
    // The report of the lines (single-line records); false with msg set when it could not be made.
    // On success a msg that is set is a note shown after the report (a walk the user cancelled).
    virtual bool FilterValidate(const TArrBinChipF& lines, bool showAll, std::string& html, std::string& msg);
    // The line typed on the single-line page as it is checked (the batch-of-batches page adds a code).
    virtual QString TypedLine() const { return edtAChip->text().trimmed(); }
    // The history page (hidden but in the windows that use it).
    void AddHistoryPage();
    void closeEvent(QCloseEvent* e) override;

    TfrmMain* main_;
    QWidget* singleRow_ = nullptr;  // the row of the typed line, for boxes added beside it

private:
    QWidget* LinePage(const QString& text, QCheckBox* all, int mode);
    bool GatherLines(int mode, TArrBinChipF& lines);
    void Print(bool preview);

    std::string html_;
    int historyPage_ = -1;
};

// 过滤校验 (modes 0 to 2) over the filter set of the main window.
class TfrmFltValidate : public TfrmFltValidateBase {
    Q_OBJECT
public:
    explicit TfrmFltValidate(TfrmMain* main, QWidget* parent = nullptr);
};

// 历史开奖校验 (mode 3).
class TfrmHisValidate : public TfrmFltValidateBase {
    Q_OBJECT
public:
    explicit TfrmHisValidate(TfrmMain* main, QWidget* parent = nullptr);
    // Fills the issue boxes: the upper at the current issue, the lower DefaultIssues - 1 further.
    void RefreshIssue();
    // "开始校验" of the history page.
    bool btnValidateHisClick();
};

// 批量方案过滤校验 / 批量批量方案过滤校验: the schemes (or batch lists) of a batch list.
class TfrmBatchFltValidate : public TfrmFltValidateBase {
    Q_OBJECT
public:
    TfrmBatchFltValidate(TfrmMain* main, TBatchList list, bool secondLevel, QWidget* parent = nullptr);
    QLineEdit* edtSpecCode = nullptr;  // second level only

protected:
    bool FilterValidate(const TArrBinChipF& lines, bool showAll, std::string& html, std::string& msg) override;
    QString TypedLine() const override;

private:
    TBatchList list_;
    bool second_;
};

// 批量超媒过滤校验: the media files of the batch media page (one super media filter each, prepared,
// with the page's total tolerance) against the lines of the three line pages.
class TfrmBatZsmFltValidate : public TfrmFltValidateBase {
    Q_OBJECT
public:
    TfrmBatZsmFltValidate(TfrmMain* main, TFilterFactoryBase& filters, std::vector<std::string> files,
                          QWidget* parent = nullptr);

protected:
    bool FilterValidate(const TArrBinChipF& lines, bool showAll, std::string& html, std::string& msg) override;

private:
    TFilterFactoryBase& filters_;
    std::vector<std::string> files_;
};

// Entry from the main window's filter menu: builds and prepares the filter set (asking about filters
// that do not parse) and opens the window of the mode; nullptr when the user stopped.
TfrmFltValidateBase* OpenFltValidate(TfrmMain& main, int mode);

}  // namespace qzd::gui
