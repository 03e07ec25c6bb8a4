/*
 * The history statistics window on TfrmStat. Its tree holds table items, each with its own kTbl
 * id, and trend-chart items that all share the id kChartItemBase + 501 and differ by the indicator
 * name passed as AddItem's last argument. DoStat builds tables here and passes chart ids to
 * TfrmStat::DoStat. ShowHisStat keeps one window and brings it forward. A second menu entry asks
 * for confirmation and then recomputes all derived history values.
 */
#include "stat/HisStatForm.h"

#include <QApplication>
#include <QPointer>

#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "data/LotIssue.h"
#include "shell/AppPaths.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {

// The indicators offered as trend charts; "进球和值" has its own caption.
const char* const kTrendIndicators[] = {"进0球个数", "进1球个数", "进2球个数", "进3球个数", "大号个数", "奇号个数",
                                        "最大连0个数", "最大连1个数", "最大连2个数", "最大连3个数", "进球和值",
                                        "进球差绝对和", "邻号间距和", "号码位积和", "连号个数", "号码散度",
                                        "断点数", "奇偶断点", "大小断点"};

}  // namespace

TfrmHisStat::TfrmHisStat(QWidget* parent) : TfrmStat(parent) {
    setObjectName("frmHisStat");
    setWindowTitle(QStringLiteral("历史数据统计"));
    auto* g1 = AddGroup(QStringLiteral("常规数据分析"));
    AddItem(g1, kTblCodeDist, QStringLiteral("号码分布图"));
    AddItem(g1, kTblCodeCount, QStringLiteral("号码个数统计"));
    AddItem(g1, kTblRuns, QStringLiteral("连号个数统计"));
    AddItem(g1, kTblSumValues, QStringLiteral("号码和值统计"));
    AddItem(g1, kTblOther, QStringLiteral("其他常规项目统计"));
    auto* g2 = AddGroup(QStringLiteral("高级数据分析"));
    AddItem(g2, kTblEigen, QStringLiteral("号码特征分析"));
    AddItem(g2, kTblOdds, QStringLiteral("胜负赔率统计"));
    auto* g3 = AddGroup(QStringLiteral("走势图分析"));
    for (const char* name : kTrendIndicators) {
        const QString n = QString::fromUtf8(name);
        // "进球和值" becomes "号码和值走势图"; every other name just gains "走势图", for example "奇号个数走势图".
        const QString caption = n == QStringLiteral("进球和值") ? QStringLiteral("号码和值走势图") : n + QStringLiteral("走势图");
        AddItem(g3, kChartItemBase + 501, caption, n);
    }
    auto* btnWeb = AddTool(QStringLiteral("生成网页"), "btnWeb");
    connect(btnWeb, &QToolButton::clicked, this, [this] {
        QString folder;
        // The success message appears only when more than one page was written.
        const int n = CreateWebPages(&folder);
        if (n > 1)
            ShowMsg(QStringLiteral("恭喜，开奖数据统计网页生成成功！\r\n\r\n网页数量：%1\r\n保存路径：%2").arg(n).arg(folder), this);
    });
}

void TfrmHisStat::DoStat(int id) {
    // Chart ids go to the base class; only table ids are handled below.
    if (id >= kChartItemBase) return TfrmStat::DoStat(id);
    const TStatTable t = CreateHisStatTable(id, cur_.Caption, LowIssue(), HighIssue());
    // Tables propose no answer, so any earlier one is cleared.
    SetAnswer({});
    ShowTablePage(Q(cur_.Caption), StatTableHtml(t));
}

bool TfrmHisStat::RunItem(const QString& caption) {
    const auto found = tvItems->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    // Fails for a missing caption and for group rows, which carry no id. The third field comes
    // from Qt::UserRole + 1, which holds the indicator name that tells the shared-id trend items
    // apart.
    if (found.isEmpty() || !found.front()->data(0, Qt::UserRole).isValid()) return false;
    auto* it = found.front();
    SetCurItem({it->data(0, Qt::UserRole).toInt(), S(it->text(0)), S(it->data(0, Qt::UserRole + 1).toString())});
    return true;
}

int TfrmHisStat::CreateWebPages(QString* folderOut) { return TfrmStatBase::CreateWebPages(QStringLiteral("vt"), folderOut); }

void ShowHisStat(QWidget* parent) {
    static QPointer<TfrmHisStat> one;
    // An open window is reused as it is, with its current item, not rebuilt.
    if (!one) {
        one = new TfrmHisStat(parent);
        one->setAttribute(Qt::WA_DeleteOnClose);
    }
    one->show();
    one->raise();
    one->activateWindow();
}

namespace {

const TMenuRegistrar regChart("数据统计图表", [](TfrmMain& main) {
    if (!main.RequireDatabase()) return;
    ShowHisStat(&main);
});

// The recompute of the derived history values.
const TMenuRegistrar regRecompute("历史数据统计", [](TfrmMain& main) {
    if (!main.RequireDatabase()) return;
    if (ShowQuestion(QStringLiteral("系统将对历史数据进行重新统计分析，这可能需要几分钟。\r\n您确实需要继续执行该功能吗？"),
                     QMessageBox::Yes | QMessageBox::No, &main) != QMessageBox::Yes)
        return;
    // The wait cursor is restored before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int n = TLotIssue::ReStatAll();
    QApplication::restoreOverrideCursor();
    // Non-negative results mean success, and kRunNotSaved shows the last SQL error. Any other
    // negative result shows nothing.
    if (n >= 0)
        ShowMsg(QStringLiteral("恭喜，本次历史数据统计完毕！"), &main);
    else if (n == kRunNotSaved)
        ShowWarn(Q(dmLottery.LastSqlError()), &main);
});

}  // namespace

}  // namespace qzd::gui
