// The commands of the result set: undo and redo, combine and expand, the shrink runs, and
// saving and loading result files.
#include <QFileInfo>

#include "filter/ProgressForm.h"
#include "main/MainRunHelp.h"
#include "main/MainWindow.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "model/UnDoList.h"
#include "shell/FormBase.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {
// A result is saved only in a form the loader reads back: text or the binary stream.
const QString kResultSaveFilter =
    QStringLiteral("投注结果文件(*.*)|*.txt;*.zsf;|投注结果文件(*.txt)|*.txt|投注结果文件(*.zsf)|*.zsf");
const QString kResultOpenFilter = QStringLiteral(
    "投注结果文件(*.*)|*.txt;*.jsm;*.zsf;|投注结果文件(*.txt)|*.txt|投注结果文件(*.zsf)|*.zsf|超级媒体文件(*.jsm)|*.jsm");
const QString kMsgNoResultInFile =
    QStringLiteral("对不起，打开文件失败！\r\n文件中没有可以读取的投注，当前投注结果保持不变。");
}  // namespace

void TfrmMain::Undo() {
    SetWait();
    const bool more = UnDoList->Back();
    RestoreCursor();
    if (!UnDoList->LastError().empty()) {
        ShowWarn(Q(UnDoList->LastError()), this);
        return;
    }
    actUndo->setEnabled(more);
    AssignResult(1, true);
    actRedo->setEnabled(true);
}

void TfrmMain::Redo() {
    SetWait();
    const bool more = UnDoList->Next();
    RestoreCursor();
    if (!UnDoList->LastError().empty()) {
        ShowWarn(Q(UnDoList->LastError()), this);
        return;
    }
    actRedo->setEnabled(more);
    AssignResult(1, true);
    actUndo->setEnabled(true);
}

void TfrmMain::CombineResult() {
    if (!HasResult()) {
        ShowWarn(Q(kMsgResultEmpty), this);
        return;
    }
    if (TfrmProgress::Running()) return;
    TfrmProgress* p = TfrmProgress::frmProgress();
    const bool ok = p->Work(
        nullptr, [] { RestoreCursor(); },
        [this, p] {
            SetWait();
            UserCancelFlag().store(false);
            actUndo->setEnabled(UnDoList->DoRecord());
            p->SetWorkMode(false);
            p->SetLabel(QStringLiteral("正在准备合成复式，请稍等 ..."));
            p->SetPosition(0);
            p->SetPosition(10);
        },
        [this, p] {
            const bool done = ResultChips->CombineResult(p->Progress());
            RunOnUi([this] { AssignResult(1, true); });
            if (!done) TfrmProgress::RunMsg() = kMsgRunCancelled;
            return done;
        });
    TfrmProgress::frmProgressFree();
    ShowRunOutcome(ok, false);
}

void TfrmMain::UnCombineResult() {
    if (!HasResult()) {
        ShowWarn(Q(kMsgResultEmpty), this);
        return;
    }
    if (TfrmProgress::Running()) return;
    TfrmProgress* p = TfrmProgress::frmProgress();
    const bool ok = p->Work(
        nullptr, [] { RestoreCursor(); },
        [this, p] {
            SetWait();
            actUndo->setEnabled(UnDoList->DoRecord());
            p->SetLabel(QStringLiteral("正在进行复式分解，请稍等 ..."));
            p->SetWorkMode(true);
        },
        [this, p] {
            const bool done = ResultChips->UnCombineResult(p->Progress());
            RunOnUi([this] { AssignResult(1, true); });
            // Refused (more lines than the whole space: duplicates) or cancelled: the set is as it was.
            if (!done) TfrmProgress::RunMsg() = ResultChips->LastError().empty() ? std::string(kMsgRunCancelled) : ResultChips->LastError();
            return done;
        });
    TfrmProgress::frmProgressFree();
    ShowRunOutcome(ok, false);
}

void TfrmMain::ResultShrink(int kind) {
    if (!HasResult()) {
        ShowMsg(QStringLiteral("投注结果为空，请先进行投注操作！"), this);
        return;
    }
    if (TfrmProgress::Running()) return;
    TfrmProgress* p = TfrmProgress::frmProgress();
    p->SetWorkMode(false);
    p->ProgressShow();
    actUndo->setEnabled(UnDoList->DoRecord());
    chip_.Progress = &p->Progress();
    TChip::TShrinkRun run = chip_.RunResultShrink(kind, S(lblTotal->text()));
    chip_.Progress = nullptr;
    p->close();
    TfrmProgress::frmProgressFree();
    AssignResult(1, true);
    if (ShowChipInfo && !run.Text.empty()) ShowMsg(Q(run.Text), this);
}

void TfrmMain::SaveResultCommand() {
    if (!ResultChips || !ResultChips->IsResultExists(true)) return;
    QString name = Q(CurLottery ? CurLottery->LotName : std::string()) + cbxIssue->currentText().trimmed() +
                   QStringLiteral("投注结果");
    QString f = ChooseSaveFile(this, kResultSaveFilter, ChipFileDir(), name, "txt");
    if (f.isEmpty()) return;
    if (ResultChips->SaveToFile(S(f))) {
        ShowMsg(QStringLiteral("投注结果保存成功！"), this);
    } else {
        // Why, when the stream knows (a media list that cannot be written, a folder that refuses it).
        const QString why = Q(ResultChips->LastError()).left(120);
        ShowWarn(QStringLiteral("对不起，投注结果保存失败！") + (why.isEmpty() ? QString() : "\r\n" + why), this);
    }
}

void TfrmMain::LoadResultCommand() {
    QString f = ChooseOpenFile(this, kResultOpenFilter, ChipFileDir());
    if (f.isEmpty() || !QFileInfo::exists(f)) return;
    // The file is read once on the side first: one that cannot be read, or that holds no bet at
    // all, is refused and the current result set stays as it is.
    SetWait();
    TChipStream probe;
    const int64_t lines = probe.LoadFromFile(S(f));
    RestoreCursor();
    if (lines < 0) {
        QString why = Q(probe.LastError()).left(120);
        ShowWarn(Q(kMsgOpenResultFailed) + (why.isEmpty() ? QString() : "\r\n" + why), this);
        return;
    }
    if (lines == 0) {
        ShowWarn(kMsgNoResultInFile, this);
        return;
    }
    actUndo->setEnabled(UnDoList->DoRecord());
    SetWait();
    const int64_t n = ResultChips->LoadFromFile(S(f));
    RestoreCursor();
    if (n < 0) {
        ShowWarn(Q(kMsgOpenResultFailed), this);
        return;
    }
    AssignResult(1, true);
    // Lines of a text file that were not read are named, not dropped silently.
    if (!ResultChips->SkippedLines().empty()) ShowWarn(Q(SkippedLinesText(ResultChips->SkippedLines())), this);
}

}  // namespace qzd::gui
