#pragma once
// 彩票数据维护 (TfrmLotteryData): the history kept by hand on four pages — issues with their draw,
// sales and prizes; the four fixtures of an issue; its three odds texts; its media tips. Every
// change goes through the engine's maintenance functions and the page shows the stored state
// again after it. Opened from the menu on one page, or modally as a picker with 确 定 shown.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <array>
#include <string>

#include "data/EuroBet.h"
#include "data/LotIssue.h"
#include "shell/FormBase.h"

namespace qzd::gui {

class TfraBetGrid;

// The pages, in tab order.
enum TLotDataPage { kPageKjRecord = 0, kPagePlayer = 1, kPageOdds = 2, kPageMedia = 3 };

// Help topic of the data windows.
inline constexpr int kHelpLotteryData = 5401;
inline constexpr int kHelpMatchQuery = 5402;
inline constexpr int kHelpMtTz = 5403;

// The frame shared by the data windows: the page control, the lottery label and the buttons
// 确 定 (hidden unless the window is a picker), 关 闭 and 帮 助.
class TfrmBaseLotteryData : public TfrmFileBase {
    Q_OBJECT
public:
    explicit TfrmBaseLotteryData(QWidget* parent = nullptr);

    // Shows the page; as a picker the OK button is shown.
    void ShowPage(int page, bool picker);

    QTabWidget* pgcData = nullptr;
    QLabel* lblLottery = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
};

class TfrmLotteryData : public TfrmBaseLotteryData {
    Q_OBJECT
public:
    explicit TfrmLotteryData(QWidget* parent = nullptr);

    // --- pickers (modal; "" when closed without 确 定) ---------------------------------------
    static QString SelectBet310(QWidget* parent = nullptr);
    static QString SelectScoreBet(QWidget* parent = nullptr);
    static QString SelectJqsBet(QWidget* parent = nullptr);
    // The draw result of the row chosen on the draw-record page.
    static QString SelectKjResult(QWidget* parent = nullptr);
    // The tips shown for the issue (chosen when it is in the list), trimmed, joined by CR LF.
    static QString SelectMtChipByIssue(const QString& issue, QWidget* parent = nullptr);
    // The draw result of the current row of the draw-record grid.
    QString GetCurKjResult() const;
    // The answer of the picker for the page it was opened on.
    QString PickerAnswer() const;

    // --- draw records ------------------------------------------------------------------------
    // Every issue into the grid (one pass, columns fitted once), the editor's issue kept current.
    void RefreshKjRecords();
    // The stored issue into its row (added in issue order when new), made current and its values
    // shown in the editor.
    void PutKjRecord(const TLotIssueInfo& info);
    // After 添 加 / 保 存: the issue as stored into the grid and the editor, and the message that
    // says what was stored; false when it could not be read back (the grid is then refilled).
    bool ShowStoredKjRecord(const std::string& issue, bool added);
    void KjRecordRowChanged();
    QString EditorIssue() const;
    bool AddKjRecord();
    bool SaveKjRecord();
    bool DeleteKjRecord();
    // Draw-record file in / out (the file asked for through the file dialog).
    void ImportKjRecords();
    void ExportKjRecords(bool codesOnly);
    bool ClearAll();
    // 完整性检查: the engine's check of every page of the database file, told in a message box.
    bool CheckIntegrity();

    // --- fixtures ----------------------------------------------------------------------------
    void PlayerIssueChanged();
    bool SavePlayers();
    bool DeletePlayers();
    // "选择": the match picker fills row r (0..3).
    void PickMatch(int r);
    void SetPlayerRow(int r, const QString& matchId, const QString& host, const QString& visit);

    // --- odds --------------------------------------------------------------------------------
    void OddsIssueChanged();
    TfraBetGrid* ActiveOddsGrid() const;
    TOddsKind ActiveOddsKind() const;
    bool SaveOdds();
    bool DeleteOdds();
    void LoadOddsFile();
    void SaveOddsFile();

    // --- media tips --------------------------------------------------------------------------
    void MediaIssueChanged();
    QString MediaIssue() const;
    // 添加 / 修改 through the tip editor, or with the values given.
    bool AddTip();
    bool AddTip(const QString& name, const QString& chip, bool autoCount);
    bool EditTip();
    bool EditTip(const QString& chip);
    bool DeleteTip();
    bool ClearTips();
    void ExportTips();
    QString MediaChips() const;

    // Draw records
    QTableWidget* grdKjRecord = nullptr;
    QComboBox* cbxYear = nullptr;
    QComboBox* cbxNo = nullptr;
    QDateEdit* dtpEndTime = nullptr;
    QLineEdit *edtResult = nullptr, *edtSale = nullptr, *edtBonus1 = nullptr, *edtCount1 = nullptr,
              *edtBonus2 = nullptr, *edtCount2 = nullptr;
    QPushButton *btnAdd = nullptr, *btnSave = nullptr, *btnDelete = nullptr, *btnImport = nullptr,
                *btnExport = nullptr, *btnClear = nullptr, *btnCheck = nullptr;
    // Fixtures
    QComboBox* cbxPlayerIssue = nullptr;
    QLabel* lblPlayerEnd = nullptr;
    std::array<QLineEdit*, 4> edtHost{}, edtVisit{}, edtMatchID{};
    std::array<QPushButton*, 4> btnPick{};
    QPushButton *btnPlayerSave = nullptr, *btnPlayerDelete = nullptr;
    // Odds
    QComboBox* cbxOddsIssue = nullptr;
    QLabel* lblOddsEnd = nullptr;
    QTabWidget* pgcOdds = nullptr;
    TfraBetGrid *fraEuro = nullptr, *fraScore = nullptr, *fraJqs = nullptr;
    QPushButton *btnOddsSave = nullptr, *btnOddsDelete = nullptr, *btnOddsLoad = nullptr, *btnOddsFile = nullptr;
    // Media tips
    QListWidget* lstMediaIssue = nullptr;
    QTableWidget* grdMedia = nullptr;
    QPushButton *btnMtAdd = nullptr, *btnMtEdit = nullptr, *btnMtDelete = nullptr, *btnMtClear = nullptr,
                *btnMtExport = nullptr;

private:
    QWidget* BuildKjRecordPage();
    QWidget* BuildPlayerPage();
    QWidget* BuildOddsPage();
    QWidget* BuildMediaPage();
    // The issue lists of the fixture, odds and media pages, newest first.
    void RefreshIssueLists();
    std::string CurrentTipName() const;
    void FitKjColumns();
};

}  // namespace qzd::gui
