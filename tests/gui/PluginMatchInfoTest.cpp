// The match information library: run as the host runs it (SetADOConnStr, then ShowMain), its
// window edits the league matches of the database it was given.
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "GuiTestHelp.h"
#include "data/Database.h"
#include "plugin/DllFunc.h"

namespace {

// setItem replaces any item in the cell, and the table takes ownership of the new one.
void SetText(QTableWidget* g, int r, int c, const QString& text) { g->setItem(r, c, new QTableWidgetItem(text)); }

// Presses OK on the library's own message box as soon as it shows; records its text.
void AnswerNextBox(QString* text) {
    // Retries every 20 ms until a message box is the active modal widget. It must be armed before
    // the click that opens the box, because that click does not return until the box is answered.
    QTimer::singleShot(20, [text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return AnswerNextBox(text);
        *text = box->text();
        box->accept();
    });
}

}  // namespace

class PluginMatchInfoTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TGuiTestEnv> env;

private slots:
    void initTestCase() { env = std::make_unique<TGuiTestEnv>(); }

    void windowSavesAMatchWithItsOutcomeInTheGivenDatabase() {
        const std::string file = env->Path("league.db").toStdString();
        {
            qzd::TdmAdoBase db;
            QVERIFY(db.Open(file, "secret"));
            QVERIFY(db.ExecuteUpdate("INSERT INTO FT_MatchType (TypeID, TypeName, ShortName) VALUES (1, '意大利甲级联赛', '意甲联赛')"));
            QVERIFY(db.ExecuteUpdate("INSERT INTO FT_Teams (TeamID, TeamName, TeamSimpName) VALUES (1, '尤文图斯', '尤文'), (2, 'AC米兰', '米兰')"));
        }
        QString saved, refused;
        // Runs once RunMatchInfo has its modal window up, so all the editing happens inside that
        // window's event loop.
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(w && w->objectName() == "frmMatchInfo");
            w->findChild<QTabWidget*>("pgcMatchInfo")->setCurrentIndex(2);
            auto* g = w->findChild<QTableWidget*>("grdMatch");
            w->findChild<QPushButton*>("grdMatchAdd")->click();
            SetText(g, 0, 1, "3");
            SetText(g, 0, 2, "2005-01-09");
            SetText(g, 0, 3, "尤文");
            SetText(g, 0, 4, "国际");  // no such team
            SetText(g, 0, 5, "2");
            SetText(g, 0, 6, "1");
            // The first save is refused because no team has the name "国际". The row stays, so only
            // its team cell needs changing before the second save.
            AnswerNextBox(&refused);
            w->findChild<QPushButton*>("grdMatchSave")->click();
            SetText(g, 0, 4, "米兰");
            AnswerNextBox(&saved);
            w->findChild<QPushButton*>("grdMatchSave")->click();
            QCOMPARE(g->rowCount(), 1);
            // With 2 and 1 in columns 5 and 6, the saved row shows 3 in column 7, the same value
            // checked in Result310 below.
            QCOMPARE(g->item(0, 7)->text(), QStringLiteral("3"));
            if (const QByteArray dir = qgetenv("QZD_SCREENSHOT_DIR"); !dir.isEmpty())
                w->grab().save(QString::fromUtf8(dir) + "/MatchInfo.png");
            w->reject();
        });
        // The library is given the database as a connection string of file and password. An empty
        // returned string counts as a run without error.
        QCOMPARE(qzd::RunMatchInfo("MatchInfo.dll", "Data Source=" + file + ";Password=secret", nullptr), std::string());
        QCOMPARE(refused, QStringLiteral("对不起，没有这支球队：国际"));
        QCOMPARE(saved, QStringLiteral("恭喜，比赛信息保存成功！"));

        qzd::TdmAdoBase db;
        QVERIFY(db.Open(file, "secret"));
        // -9 is returned when no row matches, so a missing save cannot pass as 3.
        QCOMPARE(db.GetFirstValInt("SELECT Result310 FROM FT_MatchInfo WHERE HostTeam=1 AND VisitTeam=2 AND LeagueRound=3", -9), 3);
    }
};

QTEST_MAIN(PluginMatchInfoTest)
#include "PluginMatchInfoTest.moc"
