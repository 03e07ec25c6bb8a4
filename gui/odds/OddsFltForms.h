#pragma once
// The windows of the odds filters and the odds editor the result sort asks for:
//   TfrmFltJqsBet / TfrmFltScoreBet  measure entries in a list, the odds in a grid
//   TfrmFltEuroBet                   odds-sum range and the hit counts of the three odds lines
//   TfrmOddsEdit                     one odds grid of the current issue, stored on 保 存
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <array>
#include <vector>

#include "filter/FltBaseForm.h"
#include "odds/OddsFrames.h"
#include "shell/FormBase.h"

namespace qzd::gui {

// The buttons every odds window has beside its grid: 导入数据, 导入文件, 保存文件.
struct TOddsFileButtons {
    QPushButton* btnImportData = nullptr;
    QPushButton* btnLoadFile = nullptr;
    QPushButton* btnSaveFile = nullptr;
};
// Makes the buttons in a row under the grid and wires them to it.
QWidget* MakeOddsFileButtons(TfraBetGrid* grid, TOddsFileButtons& out, QWidget* owner);
// 导入文件 / 保存文件 of a grid (file dialogs starting in user/ of the application folder).
bool LoadOddsFile(TfraBetGrid* grid, QWidget* owner);
bool SaveOddsFile(TfraBetGrid* grid, QWidget* owner);

// Goal-count (8 positions) and score (4 matches) odds filters.
class TfrmFltOddsMeasure : public TfrmSupFltBase {
    Q_OBJECT
public:
    TfrmFltOddsMeasure(const QString& filterName, TOddsKind kind, QWidget* parent = nullptr);

    QString GetMyFilter() override;
    void SetMyFilter(const QString& lines) override;
    void SetOneFilter(const QString& line) override;
    QString GetOneFilter() override;
    bool CheckInput() override;
    // 历史统计 through the filter assistant: the measure and selection, a returned range goes into
    // the bounds.
    void HisStat();

    TfraBetGrid* fraBet = nullptr;
    QComboBox* cbxMeasure = nullptr;
    QLineEdit* edtMinVal = nullptr;
    QLineEdit* edtMaxVal = nullptr;
    std::vector<QCheckBox*> chkSel;  // positions or matches
    QRadioButton* rdbKeep = nullptr;
    QRadioButton* rdbDel = nullptr;
    QPushButton* btnHisStat = nullptr;
    QLabel* lblAvg1st = nullptr;     // goal counts only
    TOddsFileButtons Buttons;

private:
    QString SelectText() const;
    void RefreshAvg1st();
    TOddsKind kind_;
};

class TfrmFltJqsBet : public TfrmFltOddsMeasure {
    Q_OBJECT
public:
    explicit TfrmFltJqsBet(QWidget* parent = nullptr);
};

class TfrmFltScoreBet : public TfrmFltOddsMeasure {
    Q_OBJECT
public:
    explicit TfrmFltScoreBet(QWidget* parent = nullptr);
};

class TfrmFltEuroBet : public TfrmFltBase {
    Q_OBJECT
public:
    explicit TfrmFltEuroBet(QWidget* parent = nullptr);

    QString GetMyFilter() override;
    void SetMyFilter(const QString& lines) override;
    bool CheckInput() override;

    TfraBetEdit* fraBet = nullptr;
    QCheckBox* chkBetSum = nullptr;
    QLineEdit* edtMinVal = nullptr;
    QLineEdit* edtMaxVal = nullptr;
    std::array<QCheckBox*, 3> chkBet{};
    std::array<std::array<QCheckBox*, 5>, 3> chkCount{};
    TOddsFileButtons Buttons;
};

// The odds of the current issue in one grid; 保 存 stores them for the issue.
class TfrmOddsEdit : public TfrmBase {
    Q_OBJECT
public:
    TfrmOddsEdit(TOddsKind kind, const std::string& issue, QWidget* parent = nullptr);
    TfraBetGrid* fraBet = nullptr;
    QPushButton* btnSave = nullptr;

private:
    bool Save();
    std::string issue_;
};

// Asks the kind's "…赔率数据为空，要立即进行赔率数据编辑吗？" and on Yes opens the odds editor of the
// current issue. Whether the editor was opened.
bool AskEditOdds(TOddsKind kind, QWidget* parent);
// The current issue's odds of a kind; when it has none, after asking to edit them. "" when the
// user declines or leaves them empty.
std::string CurrentOddsOrEdit(TOddsKind kind, QWidget* parent);

// Before a sort by odds (menu kinds 23..30): true when the current issue has the odds, after
// asking to edit them when it has none; false when the user declines or leaves them empty.
bool PrepareOddsSort(int menuKind, QWidget* parent);

}  // namespace qzd::gui
