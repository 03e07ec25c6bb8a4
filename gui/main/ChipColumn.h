#pragma once
// Column ① of the main window: the issue box with its deadline, the entry grid of the compound
// bet, the mode panel and the button "投注 >>".
#include "main/MainColumn.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;

namespace qzd {
class TChip;
}

namespace qzd::gui {

class TfraLotFsChip;
class TfraChipMode;

class TChipColumn : public TMainColumn {
    Q_OBJECT
public:
    // menu: the header's menu "投注操作"; run: the action the button "投注 >>" triggers.
    TChipColumn(QMenu* menu, QAction* run, QWidget* parent = nullptr);

    // Fills the issue box from the issue list and selects the issue of yesterday, else the first.
    void RefreshIssues();
    // The selected issue becomes the current one: team names and deadline follow it.
    void IssueChanged();
    // The generator from the column (issue, compound bet, mode); false when its settings do not hold.
    bool GetChipSet(TChip& chip) const;
    // The column from the generator; false when its compound bet does not fit the grid.
    bool SetChipSet(const TChip& chip);

    TfraLotFsChip* fraChip = nullptr;
    QComboBox* cbxIssue = nullptr;
    QLabel* lblDeadline = nullptr;
    TfraChipMode* pgcChipMode = nullptr;
    QLabel* lblChipMode = nullptr;
    QPushButton* btnChip = nullptr;

signals:
    // The bet mode or its settings changed (the scheme changes with them).
    void modeChanged();

private:
    QWidget* BuildBody();
    void BuildFooter(QAction* run);
};

}  // namespace qzd::gui
