/*
 * Builds column ① of the main window and moves a bet between its widgets and a TChip. The
 * constructor puts a scrolling body (issue box, entry grid, mode panel) above a fixed footer whose
 * button triggers the run action it is given. RefreshIssues refills the issue box and then calls
 * IssueChanged, which stores CurIssue and updates the grid's teams and the deadline label.
 * GetChipSet reads issue, grid and mode panel into a TChip, and SetChipSet writes them back.
 */
#include "main/ChipColumn.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "chip/AChipFunc.h"
#include "chip/Chip.h"
#include "chip/ChipFrames.h"
#include "chip/ModePanel.h"
#include "data/Database.h"
#include "data/LotIssue.h"
#include "model/LotteryGlobals.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

TChipColumn::TChipColumn(QMenu* menu, QAction* run, QWidget* parent)
    : TMainColumn("pnlChip", QStringLiteral("① 设置投注复式并投注"), QStringLiteral("投注操作"), menu, "btnChipMenu",
                  parent) {
    QWidget* body = BuildBody();
    // The middle of the column scrolls on low screens; header and footer (投注 >>) stay in view.
    auto* scroll = new QScrollArea;
    scroll->setObjectName("scrChip");
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Never narrower than its content: low screens scroll it up and down only.
    scroll->setMinimumWidth(body->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    Layout()->addWidget(scroll, 1);
    // BuildFooter must come after BuildBody: it connects to pgcChipMode, which has to exist by
    // then, and it adds the footer below the scroll area, outside the part that scrolls.
    BuildFooter(run);
}

QWidget* TChipColumn::BuildBody() {
    auto* body = new QWidget;
    auto* bodyLay = new QVBoxLayout(body);
    bodyLay->setContentsMargins(0, 0, 0, 0);
    auto* issueRow = new QHBoxLayout;
    issueRow->addWidget(new QLabel(QStringLiteral("彩票期号：")));
    cbxIssue = new QComboBox;
    cbxIssue->setObjectName("cbxIssue");
    cbxIssue->setEditable(true);
    cbxIssue->setMinimumWidth(96);
    issueRow->addWidget(cbxIssue);
    lblDeadline = new QLabel;
    lblDeadline->setObjectName("lblDeadline");
    issueRow->addWidget(lblDeadline, 1);
    bodyLay->addLayout(issueRow);
    // The box is editable, so typing also changes the current text; each change recomputes the
    // current issue, the teams and the deadline.
    connect(cbxIssue, &QComboBox::currentTextChanged, this, [this] { IssueChanged(); });

    fraChip = new TfraLotFsChip;
    fraChip->setFrameShape(QFrame::StyledPanel);
    bodyLay->addWidget(fraChip, 1);

    pgcChipMode = new TfraChipMode;
    // The mode panel reads the grid's bet and the trimmed issue through these callbacks each time
    // it needs them, so it sees the column's present state.
    pgcChipMode->CurrentChip = [this] { return fraChip->GetChip(); };
    pgcChipMode->CurrentIssue = [this] { return S(cbxIssue->currentText().trimmed()); };
    bodyLay->addWidget(pgcChipMode);
    return body;
}

void TChipColumn::BuildFooter(QAction* run) {
    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral("投注方式：")));
    lblChipMode = new QLabel;
    lblChipMode->setObjectName("lblChipMode");
    lblChipMode->setStyleSheet("color:#1040a0; font-weight:bold");
    foot->addWidget(lblChipMode, 1);
    btnChip = new QPushButton(QStringLiteral("投注 >>"));
    btnChip->setObjectName("btnChip");
    btnChip->setMinimumHeight(30);
    foot->addWidget(btnChip);
    Layout()->addLayout(foot);
    // The button only triggers the run action, so it and any menu entry holding that action run
    // the same handler.
    connect(btnChip, &QPushButton::clicked, run, &QAction::trigger);
    connect(pgcChipMode, &TfraChipMode::modeChanged, this, [this] {
        lblChipMode->setText(pgcChipMode->ModeLabel());
        emit modeChanged();
    });
    lblChipMode->setText(pgcChipMode->ModeLabel());
}

void TChipColumn::RefreshIssues() {
    const bool all = SysIni ? SysIni->ReadBool(kSysSection, "chkShowExceed", true) : true;
    const QStringList issues =
        Q(TLotIssueOne::GetLotIssues(all)).split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts);
    const QString keep = cbxIssue->currentText();
    {
        // Signals stay blocked while the list is rebuilt, so clearing and refilling do not call
        // IssueChanged step by step; it is called once afterwards.
        QSignalBlocker block(cbxIssue);
        cbxIssue->clear();
        cbxIssue->addItems(issues);
        QString pick = Q(TLotIssueOne::GetLotIssueByDate(DbDate::Today() - 1));
        // Yesterday's issue wins when it is listed; otherwise the first issue is picked, or the
        // old text when the list is empty. Example: list 24001, 24002 with yesterday's issue 24003
        // picks 24001.
        if (!issues.contains(pick)) pick = issues.isEmpty() ? keep : issues.first();
        cbxIssue->setCurrentText(pick);
    }
    IssueChanged();
}

void TChipColumn::IssueChanged() {
    CurIssue = S(cbxIssue->currentText().trimmed());
    fraChip->RefreshTeam(CurIssue);
    // An empty issue, or an end time of zero or less, leaves the deadline label empty.
    const double end = CurIssue.empty() ? 0 : TLotIssueOne::GetLotIssueEndTime(CurIssue);
    lblDeadline->setText(end > 0 ? Q(DbDate::FormatDate(end)) + QStringLiteral(" 截止") : QString());
}

bool TChipColumn::GetChipSet(TChip& chip) const {
    chip.Clear();
    chip.Issue = S(cbxIssue->currentText().trimmed());
    CurChip = fraChip->GetChip();
    // The grid's bet is converted with ChangeFormatKH2DH before it is stored; SetChipSet applies
    // ChangeFormatDH2KH on the way back.
    chip.Chip = TAChipFunc::ChangeFormatKH2DH(CurChip);
    chip.ResultFile = ResultFileName;
    chip.ChipMode = S(pgcChipMode->GetChipMod());
    chip.ChipSet = S(pgcChipMode->GetChipSetText());
    return chip.Validate();
}

bool TChipColumn::SetChipSet(const TChip& chip) {
    bool ok = true;
    if (!chip.Chip.empty()) ok = fraChip->SetChip(TAChipFunc::ChangeFormatDH2KH(chip.Chip));
    if (!chip.Issue.empty()) {
        // A listed issue is selected by index, and any other is typed into the editable box;
        // either way a changed text reaches IssueChanged.
        const int i = cbxIssue->findText(Q(chip.Issue));
        if (i >= 0)
            cbxIssue->setCurrentIndex(i);
        else
            cbxIssue->setCurrentText(Q(chip.Issue));
    }
    pgcChipMode->SetChipSet(Q(chip.ChipMode), Q(chip.ChipSet));
    lblChipMode->setText(pgcChipMode->ModeLabel());
    return ok;
}

}  // namespace qzd::gui
