/*
 * Builds the betting-assistant window on TfrmStatBase. A top bar picks one fixture of the issue
 * and either a season or a date span; the left tree holds the statistic items, whose ids decide
 * what DoStat shows. Choosing a fixture sets pair_ and renames the three side groups. Changing the
 * season or the radio choice reruns the current item, while the date edits are read only when an
 * item next runs. ShowChipAssistant keeps at most one window and rebuilds it on each call.
 */
#include "stat/ChipAssistantForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "data/LotIssue.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/LotteryGlobals.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {
struct TLeagueGroup {
    const char* Caption;
    const char* Short;
};
// The order matters: index + 1 of a league is added to each entry's Base, so 英超 (l = 2)
// team-scored has the id LeagueTag::kTeamScored + 2.
const TLeagueGroup kLeagues[] = {{"意大利甲级联赛统计", "意甲联赛"}, {"英国超级联赛统计", "英超联赛"}, {"德国甲级联赛统计", "德甲联赛"}};
struct TLeagueEntry {
    const char* Name;
    int Base;
};
const TLeagueEntry kLeagueEntries[] = {{"球队进球统计", LeagueTag::kTeamScored}, {"球队失球统计", LeagueTag::kTeamConceded},
                                       {"比分统计", LeagueTag::kScores},         {"310结果统计", LeagueTag::k310},
                                       {"进球和统计", LeagueTag::kGoalSum},      {"进球差统计", LeagueTag::kGoalDiff},
                                       {"主队得分统计", LeagueTag::kHomeGoals},  {"客队得分统计", LeagueTag::kAwayGoals}};
}  // namespace

TfrmChipAssistant::TfrmChipAssistant(const std::string& issue, QWidget* parent) : TfrmStatBase(parent) {
    setObjectName("frmChipAssistant");
    setWindowTitle(QStringLiteral("投注助手"));
    HideIssueRange();
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    cbxTeams = new QComboBox;
    cbxTeams->setObjectName("cbxTeams");
    row->addWidget(new QLabel(QStringLiteral("对阵：")));
    row->addWidget(cbxTeams);
    rdbSeason = new QRadioButton(QStringLiteral("赛季"));
    rdbSeason->setObjectName("rdbSeason");
    rdbTime = new QRadioButton(QStringLiteral("时间"));
    rdbTime->setObjectName("rdbTime");
    rdbSeason->setChecked(true);
    cbxSeason = new QComboBox;
    cbxSeason->setObjectName("cbxSeason");
    cbxSeason->addItem(QStringLiteral("--全部赛季--"), 0);
    // Season s is shown as "(s−1)-s" and carries s as its data, so 2015 reads "2014-2015 赛季"; the
    // first entry's data 0 stands for all seasons in Range.
    for (int s : LeagueSeasons(0)) cbxSeason->addItem(QStringLiteral("%1-%2 赛季").arg(s - 1).arg(s), s);
    edtFrom = new QDateEdit(QDate::currentDate().addYears(-2));
    edtFrom->setObjectName("edtFrom");
    edtTo = new QDateEdit(QDate::currentDate());
    edtTo->setObjectName("edtTo");
    for (auto* e : {edtFrom, edtTo}) {
        e->setDisplayFormat("yyyy-MM-dd");
        e->setCalendarPopup(true);
    }
    row->addWidget(rdbSeason);
    row->addWidget(cbxSeason);
    row->addWidget(rdbTime);
    row->addWidget(edtFrom);
    row->addWidget(new QLabel(QStringLiteral("至")));
    row->addWidget(edtTo);
    row->addStretch(1);
    // The bar goes above everything already in the base layout, which is cast to a QVBoxLayout
    // here.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, bar);

    grpPair_ = AddGroup(QStringLiteral("主队 VS 客队"));
    AddItem(grpPair_, LeagueTag::kAllMeetings, QStringLiteral("主客队历史交手记录"));
    AddItem(grpPair_, LeagueTag::kHomeMeetings, QStringLiteral("主队主场历史交手记录"));
    AddItem(grpPair_, LeagueTag::kAwayMeetings, QStringLiteral("主队客场历史交手记录"));
    grpHome_ = AddGroup(QStringLiteral("主队 - "));
    grpAway_ = AddGroup(QStringLiteral("客队 - "));
    // Side 1 is the home team and side 2 the away team. Ids are base + side, so the away 310 trend
    // is 100012. DoStat maps such chart ids back to a record table through 10 + id % 10.
    for (int side = 1; side <= 2; ++side) {
        auto* g = side == 1 ? grpHome_ : grpAway_;
        const QString who = side == 1 ? QStringLiteral("主队主场") : QStringLiteral("客队客场");
        AddItem(g, 10 + side, who + QStringLiteral("战绩"));
        AddItem(g, 50 + side, who + QStringLiteral("比分统计"));
        AddItem(g, 100010 + side, who + QStringLiteral("310走势"));
        AddItem(g, 100020 + side, who + QStringLiteral("进球走势"));
        AddItem(g, 100030 + side, who + QStringLiteral("失球走势"));
        AddItem(g, 100040 + side, who + QStringLiteral("净胜球走势"));
    }
    for (int l = 1; l <= 3; ++l) {
        auto* g = AddGroup(QString::fromUtf8(kLeagues[l - 1].Caption));
        for (const auto& e : kLeagueEntries)
            AddItem(g, e.Base + l, QString::fromUtf8(kLeagues[l - 1].Short) + QString::fromUtf8(e.Name));
        g->setExpanded(false);
    }

    connect(AddTool(QStringLiteral("生成网页"), "btnWeb"), &QToolButton::clicked, this, [this] {
        QString folder;
        // Pages are made under the kind "match"; the success message appears only when more than
        // one page was written.
        const int n = CreateWebPages(QStringLiteral("match"), &folder);
        if (n > 1)
            ShowMsg(QStringLiteral("恭喜，历史数据统计网页生成成功！\r\n\r\n网页数量：%1\r\n保存路径：%2").arg(n).arg(folder), this);
    });

    TLotIssue::GetIssueTeams(issue, teams_);
    for (const auto& t : teams_)
        cbxTeams->addItem(QStringLiteral("[%1] %2 VS %3").arg(t.ItemID).arg(Q(t.HostTeam), Q(t.VisitTeam)));
    // Connected after the list is filled, so filling it triggers nothing; SelectFixture(0) below
    // makes the first choice explicitly.
    connect(cbxTeams, &QComboBox::currentIndexChanged, this, [this](int i) { SelectFixture(i); });
    // Runs only when an item has already been chosen (cur_.Id ≥ 0). The two radio buttons share a
    // parent and switch each other off, so rdbSeason's toggled signal fires for a switch in either
    // direction.
    auto rerun = [this] {
        if (cur_.Id >= 0) DoStat(cur_.Id);
    };
    connect(cbxSeason, &QComboBox::currentIndexChanged, this, rerun);
    connect(rdbSeason, &QRadioButton::toggled, this, rerun);
    SelectFixture(0);
}

void TfrmChipAssistant::SelectFixture(int index) {
    // An index out of range, including −1 from an empty list, is ignored and pair_ stays as it
    // was.
    if (index < 0 || index >= static_cast<int>(teams_.size())) return;
    const TTeamVs& t = teams_[static_cast<size_t>(index)];
    pair_ = {t.MatchType, t.HostTeamID, t.VisitTeamID};
    grpPair_->setText(0, Q(t.HostTeam) + QStringLiteral(" VS ") + Q(t.VisitTeam));
    grpHome_->setText(0, QStringLiteral("主队 - ") + Q(t.HostTeam));
    grpAway_->setText(0, QStringLiteral("客队 - ") + Q(t.VisitTeam));
    if (cur_.Id >= 0) DoStat(cur_.Id);
}

// In date mode the span is sent as two "yyyy-MM-dd" texts. Otherwise only the season is set, and 0
// means every season.
TLeagueRange TfrmChipAssistant::Range() const {
    TLeagueRange r;
    if (rdbTime->isChecked()) {
        r.ByDate = true;
        r.From = S(edtFrom->date().toString("yyyy-MM-dd"));
        r.To = S(edtTo->date().toString("yyyy-MM-dd"));
    } else {
        r.Season = cbxSeason->currentData().toInt();
    }
    return r;
}

bool TfrmChipAssistant::RunItem(const QString& caption) {
    // Searches the whole tree for an exact caption and takes the first match; its id is kept in
    // Qt::UserRole. The third field is left empty.
    const auto found = tvItems->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return false;
    SetCurItem({found.front()->data(0, Qt::UserRole).toInt(), S(caption), ""});
    return true;
}

void TfrmChipAssistant::DoStat(int id) {
    ClearAllChart();
    // Ids below kChartItemBase are always tables, whatever the view.
    if (id < kChartItemBase) {
        ShowTablePage(Q(cur_.Caption), StatTableHtml(LeagueTable(id, pair_, Range())));
        return;
    }
    const TStatSeries s = LeagueSeries(id, pair_, Range());
    const TStatView view = View();
    if (view == TStatView::Table) {
        // A chart item asked for as a table shows its side's record table: for example 100021
        // gives 10 + 1 = 11.
        ShowTablePage(Q(cur_.Caption), StatTableHtml(LeagueTable(10 + id % 10, pair_, Range())));
        return;
    }
    pgView->setCurrentWidget(pnlChart);
    QStringList labels;
    std::vector<double> values;
    if (view == TStatView::Trend) {
        QStringList tips;
        for (const auto& p : s.Points) {
            // Labels of issues with 10 or more characters keep characters 5–6 and 8–9, so
            // "2016-03-12" becomes "0312". The tooltip keeps the full issue.
            labels << Q(p.Issue.size() >= 10 ? p.Issue.substr(5, 2) + p.Issue.substr(8, 2) : p.Issue);
            values.push_back(static_cast<double>(p.Value / kFixedOne));
            tips << QStringLiteral("%1：%2").arg(Q(p.Issue)).arg(p.Value / kFixedOne);
        }
        chtStat->ShowTrend(Q(cur_.Caption), labels, values, tips);
        return;
    }
    // The histogram draws one bar per distinct value, sized by how many matches had it.
    for (const auto& [v, n] : LeagueValueCounts(s)) {
        labels << QString::number(v);
        values.push_back(n);
    }
    chtStat->ShowBars(HistogramTitle(Q(cur_.Caption)), labels, values, QStringLiteral("场次"));
}

void ShowChipAssistant(const std::string& issue, QWidget* parent, int fixture) {
    static QPointer<TfrmChipAssistant> one;
    // With WA_DeleteOnClose, closing the old window also deletes it, so a call with a new issue
    // always builds a new window.
    if (one) one->close();
    one = new TfrmChipAssistant(issue, parent);
    one->setAttribute(Qt::WA_DeleteOnClose);
    // For fixture 0 no change signal fires, because the constructor already selected it.
    one->cbxTeams->setCurrentIndex(fixture);
    one->show();
}

namespace {
// Needs an open database, then opens the window on the current issue with the first fixture.
const TMenuRegistrar regChipAssistant("投注助手", [](TfrmMain& main) {
    if (!main.RequireDatabase()) return;
    ShowChipAssistant(CurIssue, &main);
});
}  // namespace

}  // namespace qzd::gui
