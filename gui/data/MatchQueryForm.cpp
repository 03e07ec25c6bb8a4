/*
 * Builds the match query dialog. It has two tabs: league, season and round on one, and an optional
 * league with a day on the other, each with its own query button. Both tabs sit above a six-column
 * match grid. Choosing a league refills the seasons and selects the latest one, which then refills
 * the rounds. Both queries fetch through TMatch::GetMatchInfoRecord and fill the grid with the
 * shared ShowMatches. The caller reads the chosen match through MatchID, HostTeam and VisitTeam,
 * which read the grid's current row; accept refuses to close while there is none.
 */
#include "data/MatchQueryForm.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "data/Database.h"
#include "data/LotIssue.h"
#include "data/LotteryDataForm.h"
#include "main/FeatureHooks.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {

QComboBox* Combo(const char* name, int width) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    c->setMinimumWidth(width);
    return c;
}

QPushButton* Button(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

// Splits CRLF-separated text into items, dropping empty lines.
QStringList Lines(const std::string& text) { return Q(text).split("\r\n", Qt::SkipEmptyParts); }

// Outcome of a played match as the grid shows it.
QString OutcomeText(const DbValue& v) {
    // Outcome codes 3, 1 and 0 become win, draw and loss. Any other value, including the -1
    // default for a value that does not read as a number, leaves the cell empty.
    switch (DbValueToInt(v, -1)) {
        case 3: return QStringLiteral("胜");
        case 1: return QStringLiteral("平");
        case 0: return QStringLiteral("负");
        default: return {};
    }
}

}  // namespace

TfrmMatchQuery::TfrmMatchQuery(QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmMatchQuery");
    setWindowTitle(QStringLiteral("比赛信息查询"));
    HelpContext = kHelpMatchQuery;
    resize(640, 480);
    auto* root = new QVBoxLayout(this);
    pgcQuery = new QTabWidget;
    pgcQuery->setObjectName("pgcQuery");

    auto* bySeason = new QWidget;
    auto* l1 = new QHBoxLayout(bySeason);
    l1->addWidget(new QLabel(QStringLiteral("联赛：")));
    l1->addWidget(cbxLeague = Combo("cbxLeague", 120));
    l1->addWidget(new QLabel(QStringLiteral("赛季：")));
    l1->addWidget(cbxSeason = Combo("cbxSeason", 130));
    l1->addWidget(new QLabel(QStringLiteral("轮次：")));
    l1->addWidget(cbxRound = Combo("cbxRound", 60));
    l1->addStretch(1);
    l1->addWidget(btnQuery = Button(QStringLiteral("查 询"), "btnQuery"));
    pgcQuery->addTab(bySeason, QStringLiteral(" 按赛季查询 "));

    auto* byDate = new QWidget;
    auto* l2 = new QHBoxLayout(byDate);
    l2->addWidget(new QLabel(QStringLiteral("联赛：")));
    l2->addWidget(cbxLeague2 = Combo("cbxLeague2", 120));
    l2->addWidget(new QLabel(QStringLiteral("日期：")));
    // The date starts at today.
    dtpDate = new QDateEdit(QDate::currentDate());
    dtpDate->setObjectName("dtpDate");
    dtpDate->setDisplayFormat("yyyy-MM-dd");
    dtpDate->setCalendarPopup(true);
    l2->addWidget(dtpDate);
    l2->addStretch(1);
    l2->addWidget(btnQuery2 = Button(QStringLiteral("查 询"), "btnQuery2"));
    pgcQuery->addTab(byDate, QStringLiteral(" 按日期查询 "));
    root->addWidget(pgcQuery);

    // Six columns, matching the six cells that ShowMatches builds per row.
    grdMatch = new QTableWidget(0, 6);
    grdMatch->setObjectName("grdMatch");
    grdMatch->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("主队"), QStringLiteral("客队"),
                                         QStringLiteral("比赛日期"), QStringLiteral("比分"), QStringLiteral("赛果")});
    grdMatch->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMatch->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMatch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMatch->verticalHeader()->hide();
    grdMatch->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    root->addWidget(grdMatch, 1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnOK = Button(QStringLiteral("确 定"), "btnOK"));
    row->addWidget(btnClose = Button(QStringLiteral("关 闭"), "btnClose"));
    row->addWidget(btnHelp = Button(QStringLiteral("帮 助"), "btnHelp"));
    root->addLayout(row);

    // Both league combos get the same list. The date tab's combo has an extra leading 全部 entry at
    // index 0, which QueryByDate treats as no league filter.
    const QStringList leagues = Lines(TMatch::GetMatchTypes(true, true));
    cbxLeague->addItems(leagues);
    cbxLeague2->addItem(QStringLiteral("--全部--"));
    cbxLeague2->addItems(leagues);
    // The combos are filled before the signals are connected, so this explicit call is what fills
    // seasons and rounds for the first league.
    LeagueChanged();

    connect(cbxLeague, &QComboBox::currentIndexChanged, this, [this] { LeagueChanged(); });
    connect(cbxSeason, &QComboBox::currentIndexChanged, this, [this] { SeasonChanged(); });
    connect(btnQuery, &QPushButton::clicked, this, [this] { QueryByRound(); });
    connect(btnQuery2, &QPushButton::clicked, this, [this] { QueryByDate(); });
    // A double click goes through the accept override, so the empty-grid check applies to it as
    // well.
    connect(grdMatch, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmMatchQuery::LeagueChanged() {
    const int league = TMatch::GetMatchTypeByName(S(cbxLeague->currentText()));
    {
        // The blocker keeps clear, addItems and setCurrentIndex from each firing SeasonChanged; it
        // is called once after the block instead.
        const QSignalBlocker block(cbxSeason);
        cbxSeason->clear();
        // An unknown league name reads as negative and leaves the season list empty.
        if (league >= 0) cbxSeason->addItems(Lines(TMatch::CreateAllSeason(league)));
        // With no seasons this sets index -1, which leaves no selection.
        cbxSeason->setCurrentIndex(cbxSeason->count() - 1);  // the latest season
    }
    SeasonChanged();
}

void TfrmMatchQuery::SeasonChanged() {
    const int league = TMatch::GetMatchTypeByName(S(cbxLeague->currentText()));
    cbxRound->clear();
    // No league or no seasons leaves the round list empty.
    if (league >= 0 && cbxSeason->count())
        cbxRound->addItems(Lines(TMatch::CreateAllRound(league, TMatch::GetSeasonVal(S(cbxSeason->currentText())))));
}

namespace {
void ShowMatches(QTableWidget* g, const DbTable& t) {
    // The row count covers every record. A record with fewer than seven values is skipped and its
    // row stays blank.
    g->setRowCount(static_cast<int>(t.Rows.size()));
    for (int r = 0; r < static_cast<int>(t.Rows.size()); ++r) {
        const auto& v = t.Rows[r];
        if (v.size() < 7) continue;
        // The score is shown only when both goal counts read as non-negative; for example, 2 and 1
        // give "2:1".
        const int64_t w = DbValueToInt(v[4], -1), l = DbValueToInt(v[5], -1);
        const QStringList cells{Q(DbValueToStr(v[0])), Q(DbValueToStr(v[1])), Q(DbValueToStr(v[2])),
                                Q(DbDate::FormatDate(DbDate::ParseDate(DbValueToStr(v[3])))),
                                w >= 0 && l >= 0 ? QStringLiteral("%1:%2").arg(w).arg(l) : QString(),
                                OutcomeText(v[6])};
        for (int c = 0; c < cells.size(); ++c) g->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // The first row is made current so OK works right after a query without a click.
    if (g->rowCount()) g->setCurrentCell(0, 0);
}
}  // namespace

void TfrmMatchQuery::QueryByRound() {
    const int league = TMatch::GetMatchTypeByName(S(cbxLeague->currentText()));
    // An empty round text converts to 0.
    ShowMatches(grdMatch, TMatch::GetMatchInfoRecord(league, TMatch::GetSeasonVal(S(cbxSeason->currentText())),
                                                     cbxRound->currentText().toInt()));
}

void TfrmMatchQuery::QueryByDate() {
    // Index 0 is the 全部 entry, so league -1 asks for every league on the encoded day.
    const int league = cbxLeague2->currentIndex() <= 0 ? -1 : TMatch::GetMatchTypeByName(S(cbxLeague2->currentText()));
    const QDate d = dtpDate->date();
    ShowMatches(grdMatch, TMatch::GetMatchInfoRecord(league, DbDate::EncodeDate(d.year(), d.month(), d.day())));
}

QString TfrmMatchQuery::Cell(int col) const {
    const int r = grdMatch->currentRow();
    // With no current row, or a missing cell, the result is empty, so MatchID returns 0.
    const QTableWidgetItem* it = r >= 0 ? grdMatch->item(r, col) : nullptr;
    return it ? it->text() : QString();
}

int TfrmMatchQuery::MatchID() const { return Cell(0).toInt(); }
QString TfrmMatchQuery::HostTeam() const { return Cell(1); }
QString TfrmMatchQuery::VisitTeam() const { return Cell(2); }

void TfrmMatchQuery::accept() {
    // The dialog stays open with a warning when the grid is empty or no row is current.
    if (grdMatch->rowCount() == 0 || grdMatch->currentRow() < 0) {
        ShowWarn(QStringLiteral("对不起，比赛信息为空！"), this);
        return;
    }
    TfrmBase::accept();
}

}  // namespace qzd::gui
