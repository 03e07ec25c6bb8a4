#pragma once
// Filter window bases. TfrmFltBase edits one filter's condition text: the level tolerance
// (本级容错), the kind's own condition lines, 保存/调出 of filter settings files and the 模拟过滤 page
// that runs the filter on one line. TfrmSupFltBase keeps the condition lines in a list with the
// add/replace/delete buttons and the range buttons.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <memory>

#include "filter/FltText.h"
#include "shell/FormBase.h"

namespace qzd {
class TFilter;
}

namespace qzd::gui {

// Lines of a condition text: CR LF, CR, LF and ";" all end a line; empty lines are dropped.
QStringList SplitFltLines(const QString& text);

class TfrmFltBase : public TfrmFileBase {
    Q_OBJECT
public:
    explicit TfrmFltBase(const QString& filterName, QWidget* parent = nullptr);

    // high >= low; else, when asked, "对不起，最小范围值不能最大范围值，请重新设置！".
    virtual bool ValidateBound(int low, int high, bool show);
    // The kind's condition lines (CR LF separated) and their display.
    virtual QString GetMyFilter();
    virtual void SetMyFilter(const QString& lines);
    virtual QString GetHisStatStr() { return {}; }
    // A new filter object of the window's kind (nullptr when the name is not a kind).
    virtual std::unique_ptr<TFilter> GetFltObj();
    // 确 定 closes only when this answers true.
    virtual bool CheckInput() { return true; }
    // The whole condition text with the tolerance lines.
    void SetFilter(const QString& text);
    QString GetFilter();

    // 模拟过滤 on one line in code text; fills the validation list. False when the filter could not
    // be built or prepared (message shown).
    bool SimulateFilter();
    // 容错助手 for the window's conditions; a returned range becomes the level tolerance.
    void ErrAssistant();

    QString FilterName;
    QTabWidget* pgcMain = nullptr;
    QWidget* pnlMain = nullptr;  // the kind's editor goes here
    QCheckBox* chkCanErr = nullptr;
    QSpinBox* edtCanErr1 = nullptr;
    QSpinBox* edtCanErr2 = nullptr;
    QLabel* lblCanErr = nullptr;
    QCheckBox* chkCanSupErr = nullptr;
    QSpinBox* edtCanSupErr1 = nullptr;
    QSpinBox* edtCanSupErr2 = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnLoad = nullptr;
    QPushButton* btnErrAssistant = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
    // 模拟过滤 page
    QLineEdit* edtAChip = nullptr;
    QPushButton* btnHistory = nullptr;
    QPushButton* btnSimulate = nullptr;
    QTableWidget* lstValidate = nullptr;
    QLabel* lblErrTimes = nullptr;
    QLabel* lblLevelErr = nullptr;
    QLabel* lblVerdict = nullptr;

protected:
    void accept() override;
    void done(int r) override;
    void SaveToFltFile();
    void LoadFromFltFile();
    void RefreshCanErr();

    QPlainTextEdit* memFilter_ = nullptr;  // the generic editor (when no kind replaces it)
    bool supShown_ = false;
};

class TfrmSupFltBase : public TfrmFltBase {
    Q_OBJECT
public:
    explicit TfrmSupFltBase(const QString& filterName, QWidget* parent = nullptr);

    QString GetMyFilter() override;
    void SetMyFilter(const QString& lines) override;
    // Shows one line in the editor controls / builds one from them ("" = invalid).
    virtual void SetOneFilter(const QString& line) { Q_UNUSED(line); }
    virtual QString GetOneFilter() { return {}; }
    // Value bounds of a line for the range buttons (default 0 and 8).
    virtual void GetSysBoundByFlt(const QString& line, int& low, int& high) {
        Q_UNUSED(line);
        low = 0;
        high = 8;
    }
    virtual int AddCond4DelLastIssueAll(const QString& draw) {
        Q_UNUSED(draw);
        return 0;
    }
    // Whether 添加 => asks before adding a line that is already there.
    bool AskDuplicate = false;

    void AddLine();
    void ReplaceLine();
    void DeleteLines();
    void ClearLines();
    // which: 0 low+1, 1 low-1, 2 high+1, 3 high-1 (the order of TRangeShift); refuses without a
    // selected line.
    void ChangeRange(int which);

    QListWidget* lstFilter = nullptr;
    QWidget* pnlEdit = nullptr;  // the kind's line editor goes here
    QLabel* lblIndex = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnReplace = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnLastIssue = nullptr;
    QPushButton* btnBatAssistant = nullptr;
    QPushButton* btnErrRange = nullptr;  // 容错范围 (hidden): the buttons change the second range

protected:
    void RefreshIndex();
    // Moves one end of the value range (or the second range) of every selected line. A kind whose
    // lines do not end in "low~high|low2~high2" writes its own.
    virtual void ShiftSelected(TRangeShift shift, bool second);
};

// Shows the generic filter window for a filter; on 确 定 the filter takes the edited text.
bool OpenGenericFilterWindow(TFilter& filter, QWidget* parent = nullptr);

}  // namespace qzd::gui
