// The bet run and the filter run of the main window, with what they build on: the filter set
// from the rows, the filter windows of the rows and the total-tolerance assistant.
#include <QElapsedTimer>

#include "chip/AChipFunc.h"
#include "chip/ChipFrames.h"
#include "filter/ExecuteFilter.h"
#include "filter/FltErrAssistant.h"
#include "filter/ProgressForm.h"
#include "main/MainRunHelp.h"
#include "main/MainWindow.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "model/UnDoList.h"
#include "plugin/DllFilter.h"
#include "shell/MsgBox.h"
#include "shell/ShareFunc.h"

namespace qzd::gui {

// A failed run always warns, using the run's message or the generic failure text when that message
// is empty. A successful run shows its message only when the caller's show flag is set and the
// message is non-empty.
void TfrmMain::ShowRunOutcome(bool ok, bool show) {
    const QString msg = Q(TfrmProgress::RunMsg());
    if (!ok)
        ShowWarn(msg.isEmpty() ? Q(RunFailureText({})) : msg, this);
    else if (show && !msg.isEmpty())
        ShowMsg(msg, this);
}

// Does nothing while another progress run is active. The work function returns true on each of its
// paths, including when the bet settings cannot be read; what went wrong is reported through the
// text it leaves in RunMsg.
void TfrmMain::ChipExecute() {
    if (TfrmProgress::Running()) return;
    TfrmProgress* p = TfrmProgress::frmProgress();
    const bool ok = p->Work(
        nullptr,
        [this] {
            RestoreCursor();
            stpChip->setText(QStringLiteral("原式：") + Q(TAChipFunc::GetChipInfo(CurChip)));
        },
        [p] {
            p->SetPosition(0);
            p->SetWorkMode(true);
            SetWait();
        },
        [this, p] {
            ProgressInfo(QStringLiteral("获取投注设置"));
            bool ok = false;
            // The settings are read from the widgets, so the read runs on the window thread
            // through RunOnUi.
            RunOnUi([&] { ok = GetChipSet(); });
            std::string& msg = TfrmProgress::RunMsg();
            if (!ok) {
                // The settings object's own message takes precedence; the fixed text is used only
                // when it has none.
                msg = chip_.GetChipMsg().empty() ? std::string(kMsgChipSetWrong) : chip_.GetChipMsg();
                return true;
            }
            QElapsedTimer timer;
            timer.start();
            // The undo record is taken before Execute replaces the result, and undo is enabled
            // only if recording succeeded.
            RunOnUi([&] { actUndo->setEnabled(UnDoList->DoRecord()); });
            int count = -1;
            // The progress pointer is set only for the run. It is cleared afterwards on both the
            // normal and the exception path, before the progress window is freed.
            chip_.Progress = &p->Progress();
            try {
                // count stays -1 when Execute returns a negative value or throws. A count of 0
                // also falls to the else branch, which reports the settings object's message.
                if (chip_.Execute() >= 0) {
                    count = ResultChips->LineTotal;
                    RunOnUi([&] { AssignResult(1, true); });
                }
            } catch (...) {
                // The message is built from the count known when the error came.
            }
            chip_.Progress = nullptr;
            if (count > 0) {
                // Example: 1200 lines in 2500 ms give a message with the compound bet's info, 1200
                // as the line count and FormatSeconds(2.5).
                msg = "投注原式：" + TAChipFunc::GetChipInfo(CurChip) + "\r\n处理后为：" + std::to_string(count) +
                      " 注\r耗时：" + FormatSeconds(static_cast<double>(timer.elapsed()) / 1000.0) +
                      "\r\n\r\n您可以使用条件过滤对投注结果进行进一步优化。";
            } else {
                msg = chip_.GetChipMsg();
            }
            return true;
        });
    // The progress window is freed before the outcome is shown; RunMsg() is read after that.
    TfrmProgress::frmProgressFree();
    ShowRunOutcome(ok, ShowChipInfo);
}

// Opens the dialog of one filter row using a throw-away factory. The filter is made from the row's
// name, or from its name and library path for a plug-in row, and loaded with the row's text
// converted to filter form. After Open accepts, the text is converted back. A missing filter or a
// declined dialog leaves the row unchanged, and an exception is shown as a warning.
void TfrmMain::OpenFilterRow(TFltRow& row) {
    CurChip = fraChip->GetChip();  // the dialogs see the current compound bet
    try {
        TFilterFactory scratch;
        TFilter* f = row.LibPath.isEmpty() ? scratch.Add(S(row.Name)) : scratch.Add(S(row.Name), S(row.LibPath));
        if (!f) return;
        f->FilterStr = TFilterFactory::ConvertFltStrWhenGet(EditToFlt(row.edt->text()));
        if (!f->Open()) return;
        // Only a text that really differs marks the scheme (through the field's change signal).
        const QString text = FltToEdit(TFilterFactory::ConvertFltStrWhenSet(f->FilterStr, S(row.Name)));
        if (text != row.edt->text()) row.edt->setText(text);
    } catch (const std::exception& e) {
        ShowWarn(Q(RunFailureText(e.what())), this);
    }
}

// Rebuilds factory_ from the filter column's rows; returns false if the column cannot fill it.
bool TfrmMain::CreateAllFilter() {
    ProgressInfo(QStringLiteral("加载过滤设置"));
    return filterCol_->Fill(factory_);
}

void TfrmMain::TotalErrAssistant() {
    if (!RequireDatabase()) return;
    try {
        RunTotalErrAssistant();
    } catch (const std::exception& e) {
        ShowWarn(Q(RunFailureText(e.what())), this);
    }
}

// The filter set is built first, then prepared, with any questions answered by the user. Only
// after that does the range dialog get a callback that computes total-error statistics from
// factory_ over the draw lines it passes.
void TfrmMain::RunTotalErrAssistant() {
    if (!CreateAllFilter()) return;
    if (!factory_.Prepare([this](const std::string& q) {
            return ShowQuestion(Q(q), QMessageBox::Yes | QMessageBox::No, this) == QMessageBox::Yes;
        }))
        return;
    const QString range = TfrmFltErrAssistant::GetRange(
        QStringLiteral("总容错"), true, [this](const std::vector<TDrawLine>& d) { return CalcTotalErrStat(factory_, d); },
        this);
    filterCol_->SetTotalRange(range);
}

// Checks run in order and stop at the first failure, leaving its message: a result must exist, the
// set must build (through buildSet when given, from the rows otherwise), and the set must hold at
// least one filter.
bool TfrmMain::FilterExecuteChecks(std::string& msg, const std::function<bool()>& buildSet) {
    msg.clear();
    if (!HasResult()) {
        msg = kMsgFltNoResult;
        return false;
    }
    if (!(buildSet ? buildSet() : CreateAllFilter())) {
        msg = kMsgFltCreateFailed;
        return false;
    }
    if (factory_.GetCount() == 0) {
        msg = kMsgFltNoFilter;
        return false;
    }
    ProgressInfo(QStringLiteral("进行过滤准备操作"));
    return true;
}

// Lets code running off the window thread ask a yes/no question: the dialog runs through RunOnUi,
// and the answer comes back in a local.
bool TfrmMain::AskOnUi(const std::string& question) {
    bool yes = false;
    RunOnUi([&] { yes = ShowQuestion(Q(question), QMessageBox::Yes | QMessageBox::No, this) == QMessageBox::Yes; });
    return yes;
}

bool TfrmMain::FilterExecutePrepare(std::string& msg, const std::function<bool()>& buildSet) {
    bool ok = false;
    // The checks touch the result view and the filter rows, so they run on the window thread.
    RunOnUi([&] { ok = FilterExecuteChecks(msg, buildSet); });
    if (!ok) return false;
    // Plug-ins prepare on the calling thread, the filter worker in a run: a script's top level may
    // last, and the progress window's 取消 stops it. The other kinds read the database and prepare
    // on the window thread.
    const bool prepared = factory_.Prepare([this](const std::string& q) { return AskOnUi(q); }, [](TFilter& f) {
        if (dynamic_cast<TDllFilterBase*>(&f)) return f.Prepare();
        bool done = false;
        RunOnUi([&] { done = f.Prepare(); });
        return done;
    });
    if (!prepared) msg = kMsgFltPrepareFailed;
    return prepared;
}

// The progress window's FilterExecute calls the run, which hands factory_, the result sets and the
// hooks to RunFilter. The hooks bring each window-side step (preparation, questions, undo record,
// display and line count text) onto the window thread. cancelled is set by the progress window's
// cancel callback or by RunFilter's result.
void TfrmMain::FilterExecute(const std::function<bool()>& buildSet) {
    if (TfrmProgress::Running()) return;
    TfrmProgress* p = TfrmProgress::frmProgress();
    bool cancelled = false;
    TFilterRunHooks hooks;
    hooks.Prepare = [this, &buildSet](std::string& msg) { return FilterExecutePrepare(msg, buildSet); };
    hooks.Ask = [this](const std::string& q) { return AskOnUi(q); };
    hooks.UndoRecord = [this] { RunOnUi([this] { actUndo->setEnabled(UnDoList->DoRecord()); }); };
    hooks.Display = [this, p] {
        RunOnUi([this, p] {
            p->SetLabel(QStringLiteral("加载过滤结果，请稍等 ..."));
            p->SetWorkMode(true);
            AssignResult(1, true);
        });
    };
    hooks.LineCountText = [this] {
        std::string t;
        RunOnUi([&] { t = S(lblTotal->text()); });
        return t;
    };
    const bool ok = p->FilterExecute([&cancelled] { cancelled = true; }, [] { RestoreCursor(); },
                                     [this, p, &hooks, &cancelled] {
                                         TFilterRunResult r = RunFilter(factory_, *ResultChips, *FltResultChips,
                                                                        p->Progress(), hooks);
                                         if (r.Cancelled) cancelled = true;
                                         // The run's message reaches the window through RunMsg,
                                         // which is read after the progress window is freed.
                                         TfrmProgress::RunMsg() = r.Message;
                                     });
    TfrmProgress::frmProgressFree();
    // A cancelled run redraws the result view and returns before ShowRunOutcome, so only one
    // message is shown.
    if (cancelled) {
        AssignResult(1, true);
        // The cancel, or the answer "no" about lines a plug-in could not judge (its own message).
        const std::string& msg = TfrmProgress::RunMsg();
        ShowWarn(msg.empty() ? QStringLiteral("过滤操作被取消！") : Q(msg), this);
        return;
    }
    // A failed run also redraws the result view before its warning.
    if (!ok) AssignResult(1, true);
    ShowRunOutcome(ok, ShowFltInfo);
}

}  // namespace qzd::gui
