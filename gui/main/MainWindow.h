#pragma once
#include <functional>
// The main window: the three stages of a bet in three columns — ① the compound bet and the bet
// mode, ② the filter conditions, ③ the result set — with the commands that run on them.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <array>
#include <string>
#include <vector>

#include "chip/Chip.h"
#include "filter/FilterFactory.h"
#include "main/FilterColumn.h"

namespace qzd::gui {

class TfraLotFsChip;
class TfraChipMode;
class TfrmCommFlt;
class TfrmInput;
class TChipColumn;
class TResultColumn;

class TfrmMainBase : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMainBase(QWidget* parent = nullptr) : QMainWindow(parent) {}
};

class TfrmMain : public TfrmMainBase {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The show steps: on an empty database the offer of the sample history; load the scheme
    // named on the command line, else the last scheme when AutoLoadProj is on; then the scheme
    // counts as unmodified.
    void StartUp(const QStringList& args);

    // --- stage ①
    void ChipChanged();
    bool GetChipSet();
    bool SetChipSet();
    void ChipExecute();
    void RefreshIssues();
    void IssueChanged();
    void InputChip();

    // --- stage ②
    bool CreateAllFilter();
    // buildSet, when given, fills the filter set instead of the rows (the batch media page does).
    // The checks and the set are made on the window thread, the plug-ins prepared on the calling
    // thread (the filter worker in a run); false with msg set.
    bool FilterExecutePrepare(std::string& msg, const std::function<bool()>& buildSet = {});
    void FilterExecute(const std::function<bool()>& buildSet = {});
    void ClearFilter(bool ask);
    // "≤总容错≤" / 总容错助手: the tolerance assistant over the whole filter set.
    void TotalErrAssistant();
    void RunTotalErrAssistant();
    void RefreshCanErr();
    void OpenFilterRow(TFltRow& row);
    // "选择" / "容错" of an advanced page (0..2) or the plug-in page (3).
    void ToggleRows(int page, bool tolerance);

    // --- stage ③
    void AssignResult(int page, bool refreshCounts);
    void DisplayResultInfo();
    bool HasResult() const;
    void GoPage(int delta);  // -1 previous, +1 next, 0 the field as it is
    // Right click at a row (-1: not on a row); returns whether the menu opened.
    bool ResultPopup(int row, const QPoint& globalPos);
    void Undo();
    void Redo();
    void CombineResult();
    void UnCombineResult();
    void ResultShrink(int kind);

    // --- schemes and files
    bool Check4NewProj();
    void NewProj();
    bool SaveChipSet(const std::string& file);
    bool LoadChipSet(const std::string& file);
    bool SaveFilterSet(const std::string& file);
    bool LoadFilterSet(const std::string& file);
    // The filter set from the window with its total tolerance (false when a row cannot be built).
    bool FillFilterSet();
    // The window from the filter set (rows, common page, total tolerance).
    bool RestoreFilterSet();
    bool SaveChipProjFile(const std::string& file);
    bool LoadChipProjFile(const std::string& file);
    bool SaveProjCommand();
    void OpenProjCommand();
    // "保存投注设置", "调出投注设置", "保存过滤设置", "调出过滤设置": a file dialog, then the part.
    void SaveChipSetCommand();
    void LoadChipSetCommand();
    void SaveFilterSetCommand();
    void LoadFilterSetCommand();
    void SaveResultCommand();
    void LoadResultCommand();

    void SetModified();
    // Sets the scheme-modified flag and the change mark of the title.
    void SetProjModified(bool on);
    // The title: the open scheme's name (or "未命名") with the change mark, " – qzd".
    void RefreshTitle();
    // Whether the lottery database opened at start; when not, says so and answers false.
    bool RequireDatabase();

    // Controls (named as the rest of the program knows them).
    TfraLotFsChip* fraChip = nullptr;
    QComboBox* cbxIssue = nullptr;
    QLabel* lblDeadline = nullptr;
    TfraChipMode* pgcChipMode = nullptr;
    QLabel* lblChipMode = nullptr;
    QPushButton* btnChip = nullptr;
    QTabWidget* pgcFilter = nullptr;
    TfrmCommFlt* frmCommFlt = nullptr;
    std::array<TFltRow, 34> supRows;  // index 1..33
    std::vector<TFltRow> dllRows;
    QCheckBox* chkTotalErr = nullptr;
    QComboBox* cbxTotalErr1 = nullptr;
    QComboBox* cbxTotalErr2 = nullptr;
    QPushButton* btnFilter = nullptr;
    QTableWidget* lstResult = nullptr;
    QLineEdit* edtPage = nullptr;
    QLabel* lblPageCount = nullptr;
    QPushButton *btnPrev = nullptr, *btnNext = nullptr, *btnGo = nullptr, *btnPrint = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* stpInfo = nullptr;
    QLabel* stpMsg = nullptr;
    QLabel* stpChip = nullptr;
    QMenu* mnuChip = nullptr;
    QMenu* mnuFilter = nullptr;
    QMenu* mnuResult = nullptr;
    QAction *actChip, *actFilter, *actUndo, *actRedo, *actCombine, *actUncombine, *actNew, *actOpenProj,
        *actSaveProj, *actLoadChipSet, *actSaveChipSet, *actLoadFltSet, *actSaveFltSet, *actLoadResult,
        *actSaveResult, *actInput, *actEditChip, *actDeleteSel, *actExit;

    TChip& Chip() { return chip_; }
    TFilterFactory& Factory() { return factory_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildActions();
    void BuildColumns();
    void BuildStatusBar();
    // Reads the file aside, then puts the asked parts into the window whole; false (with
    // schemeError_ saying why) and nothing changed when the file does not read.
    bool ApplySchemeFile(const std::string& file, bool bet, bool filters);
    QString ChipFileDir() const;

    // Shows the outcome of a worker run: a failure always, a summary when show is on.
    void ShowRunOutcome(bool ok, bool show);
    // The run's checks and its filter set (window thread); false with msg set.
    bool FilterExecuteChecks(std::string& msg, const std::function<bool()>& buildSet);
    // A question of the engine shown on the window thread from any thread; true for 是.
    bool AskOnUi(const std::string& question);

    TChipColumn* chipCol_ = nullptr;
    TFilterColumn* filterCol_ = nullptr;
    TResultColumn* resultCol_ = nullptr;
    TChip chip_;
    TFilterFactory factory_;
    QString projFile_;  // the scheme file last loaded or saved
    QString schemeError_;  // why the last scheme file did not read
    bool dbOpen_ = false;
    QString dbError_;
    TfrmInput* frmInput_ = nullptr;
    bool loading_ = false;
    bool closing_ = false;
};

}  // namespace qzd::gui
