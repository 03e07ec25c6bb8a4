// The sample history in the desktop app: the offer on the first start in an empty application
// folder (asked once; "否" remembered there), the issue list and the fixtures after "是", and the
// menu entry that loads it later.
#include <QAction>
#include <QtTest>
#include <memory>

#include "GuiTestHelp.h"
#include "chip/ChipFrames.h"
#include "data/SampleDataPrompt.h"
#include "main/MainWindow.h"
#include "shell/IniFile.h"

using qzd::gui::TfrmMain;

namespace {
int Questions(const TGuiTestEnv& env) { return env.messages.count(qzd::gui::SampleDataQuestion()); }
}  // namespace

class SampleDataTest : public QObject {
    Q_OBJECT

private slots:
    void noIsNeverAskedAgainInThatFolder() {
        TGuiTestEnv env;
        env.answer = QMessageBox::No;
        {
            TfrmMain w;
            w.StartUp({});
            QCOMPARE(Questions(env), 1);
            QCOMPARE(w.cbxIssue->count(), 0);
        }
        qzd::TExtIniFile ini(env.Path("app/qzd.ini").toStdString(), false);
        QCOMPARE(ini.ReadString("SYSTEM", "OfferSampleData"), std::string("0"));
        env.answer = QMessageBox::Yes;
        TfrmMain w;
        w.StartUp({});
        QCOMPARE(Questions(env), 1);
        QCOMPARE(w.cbxIssue->count(), 0);
    }

    void yesFillsTheIssueListAndTheFixtures() {
        TGuiTestEnv env;
        {
            TfrmMain w;
            w.StartUp({});
            QCOMPARE(Questions(env), 1);
            QVERIFY2(env.Last().startsWith(QStringLiteral("恭喜，示例数据导入完毕")), qPrintable(env.Last()));
            QCOMPARE(w.cbxIssue->count(), 597);
            QCOMPARE(w.cbxIssue->currentText(), QStringLiteral("2026019"));  // every issue is past: the newest
            // Fixture 1 of 2026019, under the names the sample stores.
            QCOMPARE(w.fraChip->TeamName(0), QStringLiteral("布莱顿"));
            QCOMPARE(w.fraChip->TeamName(1), QStringLiteral("曼联"));
        }
        // The database is no longer empty: no question; the menu entry adds nothing and says so.
        TfrmMain w;
        w.StartUp({});
        QCOMPARE(Questions(env), 1);
        auto* act = w.findChild<QAction*>("actLoadSampleData");
        QVERIFY(act);
        act->trigger();
        QCOMPARE(env.Last(), QStringLiteral("示例数据已经导入，未添加任何记录。"));
        QCOMPARE(w.cbxIssue->count(), 597);
    }
};

QTEST_MAIN(SampleDataTest)
#include "SampleDataTest.moc"
