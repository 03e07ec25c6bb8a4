/*
 * Offers and loads the bundled sample history. OfferSampleData checks for an empty database and a
 * stored refusal, asks the user, and passes a yes to LoadSampleDataWithProgress. That function
 * runs LoadSampleData inside the shared progress window and reports the result.
 */
#include "data/SampleDataPrompt.h"

#include "data/SampleData.h"
#include "filter/ProgressForm.h"
#include "model/LotteryGlobals.h"
#include "shell/AppPaths.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {
constexpr const char* kOfferKey = "OfferSampleData";
}

QString SampleDataQuestion() {
    return QStringLiteral(
        "数据库中还没有任何历史数据，是否导入程序自带的示例数据？\r\n\r\n"
        "示例数据包含意甲、英超和德甲的真实比赛结果，以及按这些比赛编排的彩票期号、对阵和开奖号码。"
        "其中的赔率、媒体推荐、销量和奖金都是虚构的，只供熟悉本软件使用，不能作为投注参考。\r\n\r\n"
        "选择“否”以后不再询问；需要时可以通过菜单“数据 → 导入示例数据”导入。");
}

bool OfferSampleData(QWidget* owner) {
    if (!LotteryDatabaseEmpty()) return false;
    // Without an ini file the question is asked on every start with an empty database.
    if (SysIni && !SysIni->ReadBool(kSysSection, kOfferKey, true)) return false;
    if (ShowQuestion(SampleDataQuestion(), QMessageBox::Yes | QMessageBox::No, owner, QMessageBox::Yes) !=
        QMessageBox::Yes) {
        // Any answer other than Yes stores the refusal.
        if (SysIni) SysIni->WriteBool(kSysSection, kOfferKey, false);
        return false;
    }
    return LoadSampleDataWithProgress(owner);
}

bool LoadSampleDataWithProgress(QWidget* owner) {
    // If a progress window is already running, nothing is loaded.
    if (TfrmProgress::Running()) return false;
    TfrmProgress* p = TfrmProgress::frmProgress();
    TSampleLoad load;
    p->Work(
        nullptr, nullptr,
        [p] {
            p->SetWorkMode(false);
            p->SetPosition(0);
        },
        [p, &load] {
            // load is captured by reference, filled inside the work step and read after Work
            // returns.
            load = LoadSampleData(AppDir(), &p->Progress());
            return true;
        });
    TfrmProgress::frmProgressFree();
    if (load.Failed)
        ShowWarn(Q(load.Message), owner);
    else
        ShowMsg(Q(load.Message), owner);
    // Success means at least one row was added, whatever the message says.
    return load.Count > 0;
}

}  // namespace qzd::gui
