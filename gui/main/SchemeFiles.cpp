// The scheme files of the main window: new, open and save of a whole scheme (*.zcp) and of its
// two parts, the bet settings and the filter settings.
#include <filesystem>

#include "chip/ChipFrames.h"
#include "main/ChipColumn.h"
#include "main/MainWindow.h"
#include "main/ResultColumn.h"
#include "main/SchemeFile.h"
#include "model/LotteryGlobals.h"
#include "shell/FormBase.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {
const QString kProjFilter = QStringLiteral("投注方案文件(*.zcp)|*.zcp");
const QString kAskSave = QStringLiteral(
    "当前投注方案被修改，是否需要将当前投注方案保存？\r\n\r\n[是] 保存当前投注方案，继续操作\r\n[否] "
    "不保存当前投注方案，继续操作\r\n[取消] 取消当前操作\r\n");
}  // namespace

// Asks only when the scheme is marked modified. Cancel answers false and the caller stops; Yes
// runs the save command first; No goes on without saving.
bool TfrmMain::Check4NewProj() {
    if (!ProjModified) return true;
    auto answer = ShowQuestion(kAskSave, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::Yes) SaveProjCommand();
    return true;
}

void TfrmMain::NewProj() {
    if (!Check4NewProj()) return;
    loading_ = true;
    fraChip->ClearAll();
    ClearFilter(false);
    resultCol_->Clear();  // the result set itself stays as it is
    loading_ = false;
    projFile_.clear();
    // The scheme is marked unmodified and unnamed only after the clearing, so the new empty scheme
    // starts unchanged whatever the clears did.
    SetProjModified(false);
}

bool TfrmMain::SaveChipSet(const std::string& file) {
    GetChipSet();  // a failed check does not stop the save
    return SaveSchemeFile(file, &chip_, nullptr);
}

bool TfrmMain::LoadChipSet(const std::string& file) { return ApplySchemeFile(file, true, false); }

bool TfrmMain::FillFilterSet() {
    // Every row is built into factory_ first, and only then is the total tolerance stored. A row
    // that cannot be built stops SaveFilterSet before any file is written.
    if (!CreateAllFilter()) return false;
    filterCol_->StoreTotalErr(factory_);
    return true;
}

bool TfrmMain::SaveFilterSet(const std::string& file) {
    return FillFilterSet() && SaveSchemeFile(file, nullptr, &factory_);
}

bool TfrmMain::LoadFilterSet(const std::string& file) { return ApplySchemeFile(file, false, true); }

bool TfrmMain::ApplySchemeFile(const std::string& file, bool bet, bool filters) {
    // Read aside first: a file that does not read leaves the window and its scheme as they were.
    const TSchemeRead read = ReadSchemeFile(file, bet);
    schemeError_ = Q(read.Error);
    if (!read.Scheme) return false;
    // The previous loading_ is put back rather than cleared, so a call made while a load is
    // already on leaves it on.
    const bool was = loading_;
    loading_ = true;
    bool ok = false;
    try {
        read.Scheme->Apply(bet ? &chip_ : nullptr, filters ? &factory_ : nullptr);
        // Short-circuits: the bet part is pushed to the window only when asked, and the filters
        // only when the bet part succeeded or was not asked.
        ok = (!bet || SetChipSet()) && (!filters || RestoreFilterSet());
    } catch (const std::exception& e) {
        // A throw from Apply or from the window updates leaves ok false, with its text in
        // schemeError_.
        schemeError_ = Q(e.what());
    }
    loading_ = was;
    return ok;
}

bool TfrmMain::RestoreFilterSet() {
    const bool was = loading_;
    loading_ = true;
    filterCol_->Restore(factory_);
    loading_ = was;
    return true;
}

bool TfrmMain::SaveChipProjFile(const std::string& file) {
    try {
        GetChipSet();  // a failed check does not stop the save
        // Any throw while collecting or writing answers false instead of leaving the save command.
        return FillFilterSet() && SaveSchemeFile(file, &chip_, &factory_);
    } catch (const std::exception&) {
        return false;
    }
}

bool TfrmMain::LoadChipProjFile(const std::string& file) {
    if (!ApplySchemeFile(file, true, true)) return false;  // the current scheme stays, changed or not
    ChipChanged();
    // The unmodified mark is set after ChipChanged, so the freshly loaded scheme counts as
    // unchanged.
    SetProjModified(false);
    return true;
}

bool TfrmMain::SaveProjCommand() {
    // The default file name is the issue, then the lottery name, then 投注方案.
    QString name = cbxIssue->currentText().trimmed() + Q(CurLottery ? CurLottery->LotName : std::string()) +
                   QStringLiteral("投注方案");
    QString f = ChooseSaveFile(this, kProjFilter, ChipFileDir(), name, "zcp");
    if (f.isEmpty()) return false;
    if (SaveChipProjFile(S(f))) {
        // projFile_ and the unmodified mark change only on a successful save.
        projFile_ = f;
        SetProjModified(false);
        ShowMsg(QStringLiteral("保存投注方案成功！"), this);
        return true;
    }
    ShowWarn(QStringLiteral("保存投注方案失败，请检查设置条件是否正确！"), this);
    return false;
}

void TfrmMain::SaveChipSetCommand() {
    const QString f = ChooseSaveFile(this, kProjFilter, ChipFileDir(), cbxIssue->currentText().trimmed() + "投注方案", "zcp");
    if (!f.isEmpty()) SaveChipSet(S(f));
}

void TfrmMain::LoadChipSetCommand() {
    const QString f = ChooseOpenFile(this, kProjFilter, ChipFileDir());
    if (!f.isEmpty()) LoadChipSet(S(f));
}

void TfrmMain::SaveFilterSetCommand() {
    const QString f = ChooseSaveFile(this, kProjFilter, ChipFileDir(), cbxIssue->currentText().trimmed() + "过滤方案", "zcp");
    if (!f.isEmpty()) SaveFilterSet(S(f));
}

void TfrmMain::LoadFilterSetCommand() {
    const QString f = ChooseOpenFile(this, kProjFilter, ChipFileDir());
    if (!f.isEmpty()) LoadFilterSet(S(f));
}

void TfrmMain::OpenProjCommand() {
    if (!Check4NewProj()) return;
    QString f = ChooseOpenFile(this, kProjFilter, ChipFileDir());
    if (f.isEmpty()) return;
    const bool ok = LoadChipProjFile(S(f));
    if (ok) projFile_ = f;
    // The title is refreshed whether or not the load worked. The warning adds at most 200
    // characters of the reason.
    RefreshTitle();
    if (!ok)
        ShowWarn(QStringLiteral("投注方案调出失败，请检查文件是否正确！") +
                     (schemeError_.isEmpty() ? QString() : "\r\n" + schemeError_.left(200)),
                 this);
}

}  // namespace qzd::gui
