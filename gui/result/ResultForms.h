#pragma once
// The windows of the result menu and the win query. Each opens from its menu entry (registered by
// caption in its own file) and works on the main result set through the engine's operations;
// every change is recorded in the undo journal first.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <array>
#include <functional>
#include <vector>

#include "main/ResultOps.h"
#include "main/WinQuery.h"
#include "shell/FormBase.h"

class QChartView;
class QMenu;

namespace qzd::gui {

class TfrmMain;
class TfraLotFsChip;

// Writes recs as the main result set (recorded in the undo journal first) and shows page 1.
void CommitMainResult(TfrmMain* main, const TArrBinChipF& recs);
// The main list's selection as serial numbers First..Last (0/0 when nothing is selected).
TResultScope SelectedSerials(TfrmMain* main);
// Runs work on the general worker behind the progress window (bar and 取消); a failure is shown
// to the owner. Whether the work ran to its end (a cancel is the work's own answer).
bool RunResultWork(const std::function<void(IProgress&)>& work, QWidget* owner);
// A list that copies its selected rows with Ctrl+C and (when sortable) sorts by a clicked column.
void MakeCopyableSortable(QTreeWidget* list, bool sortable = true);

// 投注结果编辑: one line in the per-position frame with its count text.
class TfrmChipEdit : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmChipEdit(const QString& chip, QWidget* parent = nullptr);
    std::string Chip() const;
    TfraLotFsChip* fraChip = nullptr;
    QLabel* lblInfo = nullptr;
};

// 自由选注
class TfrmRandSelect : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmRandSelect(TfrmMain* main, QWidget* parent = nullptr);
    // "开始选注": false when refused (the set unchanged).
    bool Execute();
    QTabWidget* pageType = nullptr;
    QRadioButton *rdbMoneyLimit, *rdbMoneyNoLimit, *rdbAll, *rdbJiShu, *rdbOuShu, *rdbEquality, *rdbFromTo,
        *rdbChipCount;
    QLineEdit *edtMoney1, *edtFromID, *edtToID, *edtChipCountMin, *edtChipCountMax;
    QPushButton* btnOK = nullptr;

private:
    TfrmMain* main_;
};

// 投注结果替换
class TfrmResultAdjust : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmResultAdjust(TfrmMain* main, QWidget* parent = nullptr);
    bool DoPositionReplace();
    bool DoSubstringReplace();
    bool DoFrequencyStat();
    bool DoFrequencyAdjust();
    void LoadQuotas(int pos);
    QTabWidget* pgcAdjust = nullptr;
    // " 场次替换 "
    QComboBox* cbxTeamID = nullptr;
    std::array<QCheckBox*, 4> chkCode{};
    QRadioButton *rdbAllReplace, *rdbLimited;
    QComboBox* cbxReplaceLimited = nullptr;
    std::array<QRadioButton*, 3> rdbScopeAll{}, rdbScopeSel{};
    // " 子串替换 "
    QLineEdit *edtBeReplace, *edtReplaceWith;
    // " 号码频率调整 "
    QCheckBox* chkStack = nullptr;
    QComboBox* cbxTeamIdC = nullptr;
    std::array<QSpinBox*, 4> spn{};
    QChartView* chart = nullptr;
    bool HasStat() const { return stat_.Lines > 0; }

private:
    TResultScope Scope(int page) const;
    void SpinChanged(int index);
    void DrawChart();
    TfrmMain* main_;
    TCodeFrequency stat_;
    bool adjusting_ = false;
};

// 定位去重复结果
class TfrmDelPosRepeat : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmDelPosRepeat(TfrmMain* main, QWidget* parent = nullptr);
    bool Generate();
    bool Execute();
    bool Restore();
    void MoveSelected(int how);  // 0 first, 1 up, 2 down, 3 last, 4 reverse
    // The popup's text sorts; an empty list is refused.
    bool SortPatterns(bool descending);
    // The popup's odds sorts of the free positions (working kinds 3..10: win/draw/loss or
    // goal-count odds, sum or product); missing odds of the current issue ask to edit them.
    bool SortPatternsByOdds(int kind);
    std::array<QCheckBox*, 4> chkMatch{};
    QRadioButton *rdbAllComb, *rdbCurComb;
    QTreeWidget* lvwPatterns = nullptr;
    QLineEdit* edtReCount = nullptr;
    QPushButton *btnGenerate, *btnExecute, *btnRestore;

private:
    void AddOddsSortEntries(QMenu* menu);
    TPosMask Fixed() const;
    void ShowPatterns();
    TfrmMain* main_;
    TArrBinChipF patterns_;
    TPosMask fixed_{};
    bool allComb_ = false;
};

// 过滤回收
class TfrmFltCallback : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmFltCallback(TfrmMain* main, QWidget* parent = nullptr);
    void QuerySelect();
    bool Recall();
    void RefreshData();
    QListWidget* lstChips = nullptr;
    QLabel* lblCount = nullptr;
    QLineEdit* edtPattern = nullptr;

private:
    void SetCountInfo();
    TfrmMain* main_;
    TArrBinChipF removed_;
};

// 合并投注
class TfrmAllInOne : public TfrmFileBase {
    Q_OBJECT
public:
    explicit TfrmAllInOne(TfrmMain* main, QWidget* parent = nullptr);
    bool AddFileResult(const QString& file);
    bool AddCurrentResult();
    bool AllInOne2();
    bool ReturnResult();
    QTreeWidget* lvwSource = nullptr;
    QTreeWidget* lvwMerged = nullptr;
    QSpinBox *edtMin, *edtMax;

private:
    void ShowMerged();
    TfrmMain* main_;
    TArrBinChipF sources_;
    std::vector<TMergedLine> merged_;
    TMergeOrder order_ = TMergeOrder::TextAsc;
};

// The query line of the win query, one box per position: each takes one of 0..3, '#' (no code)
// or '*' (every code); a typed character replaces the box's one and moves on to the next box.
class TfraQueryChip : public QFrame {
    Q_OBJECT
public:
    explicit TfraQueryChip(QWidget* parent = nullptr);
    // The boxes up to the last filled one; an empty box before it reads '#'.
    QString GetChip() const;
    void SetChip(const QString& text);
    std::array<QLineEdit*, kPosCount> edtPos{};
signals:
    // A box was changed by the user.
    void chipEdited();

private:
    void BoxEdited(int pos);
};

// 中奖查询
class TfrmShotQuery : public TfrmFileBase {
    Q_OBJECT
public:
    explicit TfrmShotQuery(QWidget* parent = nullptr);
    ~TfrmShotQuery() override;
    void IssueChanged();
    bool DoQuery();
    bool SaveQueryResult();
    bool SaveQueryChip();
    QComboBox* cbxIssue = nullptr;
    QLabel* lblHisBonus = nullptr;
    QLineEdit* edtAChip = nullptr;
    TfraQueryChip* fraChip = nullptr;
    QComboBox *cbxFW1, *cbxFW2;
    QPushButton* btnQuery = nullptr;
    // "保存" with the menu "导出查询结果" / "导出投注结果".
    QPushButton* btnSave = nullptr;
    QAction* actSaveResult = nullptr;
    QAction* actSaveChip = nullptr;
    QTreeWidget* lvwQuery = nullptr;
    QLabel* stpInfo = nullptr;
    const TWinQueryResult& Result() const { return result_; }

private:
    TArrWinMod mods_;
    bool syncing_ = false;  // the frame is writing the query line back
    std::array<TMoney, 3> prizes_{};
    TWinQueryResult result_;
};

}  // namespace qzd::gui
