// Team names in the bet grids: shown as stored (no upper-casing, no cut at a fixed width), the
// whole name as the tip, and every grid on the current issue's fixtures from the start.
#include <QLabel>
#include <QtTest>
#include <memory>

#include "GuiTestHelp.h"
#include "chip/ChipFrames.h"
#include "data/Database.h"
#include "main/MainWindow.h"
#include "media/SupMediaForm.h"
#include "model/LotteryGlobals.h"
#include "result/ResultForms.h"

using namespace qzd;
using namespace qzd::gui;

class TeamNamesTest : public QObject, TMainWindowFixture<TfrmMain> {
    Q_OBJECT

    static void CheckTeams(const TfraLotTeam& grid, const char* where) {
        const QStringList names{QStringLiteral("Borussia Mönchengladbach"), QStringLiteral("水晶宫"),
                                QStringLiteral("曼联"), QStringLiteral("Crystal Palace")};
        for (int p = 0; p < names.size(); ++p) {
            QVERIFY2(grid.TeamName(p) == names[p], qPrintable(QString("%1: %2").arg(where, grid.TeamName(p))));
            auto* label = grid.findChild<QLabel*>(QString("lblTeam%1").arg(p + 1));
            QVERIFY(label);
            QCOMPARE(label->toolTip(), names[p]);
        }
        QCOMPARE(grid.TeamName(4), QStringLiteral("主队"));  // the issue has two fixtures
    }

private slots:
    void initTestCase() {
        MakeMainWindow();
        const std::vector<std::string> rows = {
            "INSERT INTO FL_Issue (LotIssue, EndTime, Result, Sale, Count1, Bonus1, Count2, Bonus2, Count3, Bonus3, "
            "Memo) VALUES ('2026001', '2026-01-03', '', 0, 0, 0, 0, 0, 0, 0, '');",
            "INSERT INTO FL_Player (LotIssue, ItemID, HostTeam, VisitTeam, MatchID) VALUES "
            "('2026001', 1, 'Borussia Mönchengladbach', '水晶宫', 1);",
            "INSERT INTO FL_Player (LotIssue, ItemID, HostTeam, VisitTeam, MatchID) VALUES "
            "('2026001', 2, '曼联', 'Crystal Palace', 2);",
        };
        QCOMPARE(dmLottery.ExecuteUpdate(rows), 3);
        main->RefreshIssues();
        QCOMPARE(QString::fromStdString(CurIssue), QStringLiteral("2026001"));
    }
    void cleanupTestCase() {
        main.reset();
        env.reset();
    }

    void mainGridShowsTheStoredNamesWhole() { CheckTeams(*main->fraChip, "main"); }

    // These windows never set an issue on their grid: it starts on the current one.
    void resultEditAndSuperMediaGridsShowTheCurrentIssuesTeams() {
        TfrmChipEdit edit(QStringLiteral("(01)(23)000000"));
        CheckTeams(*edit.fraChip, "投注结果编辑");
        TfrmFltSupMedia media;
        CheckTeams(*media.fraChip, "超级媒体过滤");
    }
};

QTEST_MAIN(TeamNamesTest)
#include "TeamNamesTest.moc"
