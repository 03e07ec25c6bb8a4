// MatchInfo: the match information maintenance library (比赛信息维护). The host hands it the
// database (SetADOConnStr) and asks for its window (ShowMain); the window edits leagues, teams and
// league matches of that database. The window needs the host's Qt application; without one
// ShowMain does nothing. Registered as a function plug-in, it is started through RunApp and works on
// the database of the application folder the host's result file lies in.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <functional>

#include "MatchInfoStore.h"
#include "qzd_plugin.h"
#include "shell/Encoding.h"

using namespace qzd::matchinfo;

namespace {

// Q and S convert between the store's std::string and Qt text, with fromStdString and toStdString
// reading and writing UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
// A missing item reads as an empty string, and text is trimmed, so a blank or spaces-only cell
// counts as empty for the id test and the goal parsing.
QString Cell(QTableWidget* t, int r, int c) { return t->item(r, c) ? t->item(r, c)->text().trimmed() : QString(); }
// Each call replaces the cell's item. A non-editable cell holds values the store assigns, such as
// ids and the match outcome.
void SetCell(QTableWidget* t, int r, int c, const QString& text, bool editable = true) {
    auto* it = new QTableWidgetItem(text);
    if (!editable) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    t->setItem(r, c, it);
}

// One page: a table and the buttons 新增, 删除, 保存. Load fills the table; Save and Delete work on
// one row and answer "" or the message to show.
struct TPage {
    QWidget* Widget = nullptr;
    QTableWidget* Grid = nullptr;
    // Each Build function assigns Load, Save and Delete after PageFrame, and the button handlers
    // call them on click. Load rereads the whole table after a successful save or delete.
    std::function<void()> Load;
    std::function<std::string(int row)> Save;
    std::function<std::string(int row)> Delete;
};

// An empty message shows nothing, so store answers can be passed straight through.
void Tell(QWidget* owner, const std::string& msg) {
    if (!msg.empty()) QMessageBox::information(owner, QStringLiteral("系统提示"), Q(msg));
}

QWidget* PageFrame(TPage& p, const char* name, const QStringList& heads, QWidget* top = nullptr) {
    p.Widget = new QWidget;
    auto* lay = new QVBoxLayout(p.Widget);
    if (top) lay->addWidget(top);
    p.Grid = new QTableWidget(0, heads.size());
    p.Grid->setObjectName(name);
    p.Grid->setHorizontalHeaderLabels(heads);
    p.Grid->verticalHeader()->setVisible(false);
    p.Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    p.Grid->horizontalHeader()->setStretchLastSection(true);
    p.Grid->horizontalHeader()->setDefaultSectionSize(78);
    lay->addWidget(p.Grid, 1);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("新增"));
    auto* del = new QPushButton(QStringLiteral("删除"));
    auto* save = new QPushButton(QStringLiteral("保存"));
    add->setObjectName(QString(name) + "Add");
    del->setObjectName(QString(name) + "Delete");
    save->setObjectName(QString(name) + "Save");
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addWidget(save);
    lay->addLayout(buttons);
    QTableWidget* g = p.Grid;
    // A new row gets an empty, locked id cell; that empty id is what later marks it as never
    // saved, and the store numbers it on saving.
    QObject::connect(add, &QPushButton::clicked, g, [g] {
        g->insertRow(g->rowCount());
        SetCell(g, g->rowCount() - 1, 0, "", false);
        g->setCurrentCell(g->rowCount() - 1, 1);
    });
    // Rows are saved from top to bottom and the loop stops at the first message, so earlier rows
    // are already written. The table is reloaded only when every row saved.
    QObject::connect(save, &QPushButton::clicked, g, [&p, g] {
        std::string msg;
        for (int r = 0; r < g->rowCount() && msg.empty(); ++r) msg = p.Save(r);
        Tell(g, msg.empty() ? "恭喜，比赛信息保存成功！" : msg);
        if (msg.empty()) p.Load();
    });
    QObject::connect(del, &QPushButton::clicked, g, [&p, g] {
        // currentRow is -1 when nothing is selected, and then nothing happens.
        const int r = g->currentRow();
        if (r < 0) return;
        if (Cell(g, r, 0).isEmpty()) {  // never saved
            // The row exists only in the grid, so it is dropped without touching the database.
            g->removeRow(r);
            return;
        }
        const std::string msg = p.Delete(r);
        Tell(g, msg);
        if (msg.empty()) p.Load();
    });
    return p.Widget;
}

class TMatchInfoWindow : public QDialog {
public:
    // BuildMatches creates the league box that leagues_.Load fills, so all three pages are built
    // before any Load. Leagues load before matches, because matches_.Load reads the chosen league
    // from that box.
    explicit TMatchInfoWindow(QWidget* parent) : QDialog(parent) {
        setObjectName("frmMatchInfo");
        setWindowTitle(QStringLiteral("比赛信息维护"));
        auto* lay = new QVBoxLayout(this);
        auto* tabs = new QTabWidget;
        tabs->setObjectName("pgcMatchInfo");
        lay->addWidget(tabs);
        BuildLeagues();
        BuildTeams();
        BuildMatches();
        tabs->addTab(leagues_.Widget, QStringLiteral("联赛"));
        tabs->addTab(teams_.Widget, QStringLiteral("球队"));
        tabs->addTab(matches_.Widget, QStringLiteral("比赛"));
        leagues_.Load();
        teams_.Load();
        matches_.Load();
        resize(720, 480);
    }

private:
    void BuildLeagues() {
        // The last column takes 1 or 0; any other value, including an empty cell, saves as
        // selected.
        PageFrame(leagues_, "grdLeague", {"编号", "联赛名称", "简称", "选用(1/0)"});
        QTableWidget* g = leagues_.Grid;
        leagues_.Load = [this, g] {
            g->setRowCount(0);
            for (const auto& l : Leagues()) {
                const int r = g->rowCount();
                g->insertRow(r);
                SetCell(g, r, 0, QString::number(l.Id), false);
                SetCell(g, r, 1, Q(l.Name));
                SetCell(g, r, 2, Q(l.Short));
                SetCell(g, r, 3, l.Selected ? "1" : "0");
            }
            // Refilling after each reload keeps the league choices on the match page in step with
            // edits made here.
            FillLeagueBox();
        };
        leagues_.Save = [g](int r) {
            // An empty id cell converts to 0, which the store takes as a new league.
            TLeague l{Cell(g, r, 0).toLongLong(), S(Cell(g, r, 1)), S(Cell(g, r, 2)), Cell(g, r, 3) != "0"};
            return SaveLeague(l);
        };
        leagues_.Delete = [g](int r) { return DeleteLeague(Cell(g, r, 0).toLongLong()); };
    }

    void BuildTeams() {
        // Same layout as the league page without the selection column; saving replaces an empty
        // short name with the name.
        PageFrame(teams_, "grdTeam", {"编号", "球队名称", "简称"});
        QTableWidget* g = teams_.Grid;
        teams_.Load = [g] {
            g->setRowCount(0);
            for (const auto& t : Teams()) {
                const int r = g->rowCount();
                g->insertRow(r);
                SetCell(g, r, 0, QString::number(t.Id), false);
                SetCell(g, r, 1, Q(t.Name));
                SetCell(g, r, 2, Q(t.Short));
            }
        };
        teams_.Save = [g](int r) {
            TTeam t{Cell(g, r, 0).toLongLong(), S(Cell(g, r, 1)), S(Cell(g, r, 2))};
            return SaveTeam(t);
        };
        teams_.Delete = [g](int r) { return DeleteTeam(Cell(g, r, 0).toLongLong()); };
    }

    void BuildMatches() {
        auto* top = new QWidget;
        auto* row = new QHBoxLayout(top);
        row->setContentsMargins(0, 0, 0, 0);
        cbxLeague_ = new QComboBox;
        cbxLeague_->setObjectName("cbxLeague");
        edtSeason_ = new QSpinBox;
        edtSeason_->setObjectName("edtSeason");
        // Season is the ending year of a league season, limited to 1900 through 2999.
        edtSeason_->setRange(1900, 2999);
        edtSeason_->setValue(2005);
        row->addWidget(new QLabel(QStringLiteral("联赛：")));
        row->addWidget(cbxLeague_, 1);
        row->addWidget(new QLabel(QStringLiteral("赛季（结束年份）：")));
        row->addWidget(edtSeason_);
        // The league box and season spin sit above the grid and pick which matches the page shows
        // and saves into.
        PageFrame(matches_, "grdMatch", {"编号", "轮次", "日期", "主队", "客队", "主队进球", "客队进球", "结果"}, top);
        QTableWidget* g = matches_.Grid;
        matches_.Load = [this, g] {
            g->setRowCount(0);
            for (const auto& m : Matches(League(), edtSeason_->value())) {
                const int r = g->rowCount();
                g->insertRow(r);
                SetCell(g, r, 0, QString::number(m.Id), false);
                SetCell(g, r, 1, QString::number(m.Round));
                SetCell(g, r, 2, Q(m.Date));
                SetCell(g, r, 3, Q(m.Host));
                SetCell(g, r, 4, Q(m.Visit));
                SetCell(g, r, 5, QString::number(m.Winning));
                SetCell(g, r, 6, QString::number(m.Losing));
                // An unknown outcome (-1) shows as an empty cell; the outcome is never edited,
                // because the store derives it from the goals.
                SetCell(g, r, 7, m.Result310 < 0 ? QString() : QString::number(m.Result310), false);
            }
        };
        matches_.Save = [this, g](int r) {
            bool okW = false, okL = false;
            TMatchRow m;
            m.Id = Cell(g, r, 0).toLongLong();
            m.League = League();
            m.Season = edtSeason_->value();
            m.Round = Cell(g, r, 1).toLongLong();
            m.Date = S(Cell(g, r, 2));
            m.Host = S(Cell(g, r, 3));
            m.Visit = S(Cell(g, r, 4));
            // A blank goal cell means -1 (not played). A non-number is refused here before
            // reaching the store, while mismatched goals such as 2 and blank are left for
            // SaveMatch to refuse.
            m.Winning = Cell(g, r, 5).isEmpty() ? -1 : Cell(g, r, 5).toLongLong(&okW);
            m.Losing = Cell(g, r, 6).isEmpty() ? -1 : Cell(g, r, 6).toLongLong(&okL);
            if ((!Cell(g, r, 5).isEmpty() && !okW) || (!Cell(g, r, 6).isEmpty() && !okL))
                return std::string("对不起，请输入双方进球数（未赛都为 -1）！");
            return SaveMatch(m);
        };
        matches_.Delete = [g](int r) { return DeleteMatch(Cell(g, r, 0).toLongLong()); };
        // Changing the league or season reloads the grid, so rows not yet saved are discarded.
        connect(cbxLeague_, &QComboBox::currentIndexChanged, this, [this] { matches_.Load(); });
        connect(edtSeason_, &QSpinBox::valueChanged, this, [this] { matches_.Load(); });
    }

    void FillLeagueBox() {
        if (!cbxLeague_) return;
        // Blocking signals keeps the refill from triggering a match reload midway. The previously
        // chosen league is found again by its id, with the first entry as the fallback.
        const QSignalBlocker block(cbxLeague_);
        const auto keep = cbxLeague_->currentData();
        cbxLeague_->clear();
        // The short name is shown when there is one, otherwise the full name, with the league id
        // as item data.
        for (const auto& l : Leagues()) cbxLeague_->addItem(Q(l.Short.empty() ? l.Name : l.Short), QVariant::fromValue(l.Id));
        const int at = cbxLeague_->findData(keep);
        cbxLeague_->setCurrentIndex(at >= 0 ? at : 0);
    }

    // An empty box gives invalid data, which converts to 0.
    int64_t League() const { return cbxLeague_ ? cbxLeague_->currentData().toLongLong() : 0; }

    TPage leagues_, teams_, matches_;
    QComboBox* cbxLeague_ = nullptr;
    QSpinBox* edtSeason_ = nullptr;
};

}  // namespace

extern "C" {

QZD_PLUGIN_EXPORT const char* GetFuncName(void) { return "\xb1\xc8\xc8\xfc\xd0\xc5\xcf\xa2\xce\xac\xbb\xa4"; }  // "比赛信息维护"
QZD_PLUGIN_EXPORT const char* GetVersion(void) { return "1.0"; }
QZD_PLUGIN_EXPORT const char* GetAuthor(void) { return "qzd"; }

// The connection text (file names in the file system's own encoding): 1 when the database opened.
QZD_PLUGIN_EXPORT int32_t SetADOConnStr(const char* connection) { return Connect(connection ? connection : "").empty() ? 1 : 0; }

// Kept for hosts that hand over an open connection: this library opens its own.
QZD_PLUGIN_EXPORT int32_t SetADOConn(void*) { return 0; }

QZD_PLUGIN_EXPORT int32_t ShowMain(void* appWindow) {
    // Without a Qt application or an open database, nothing is shown and 0 is answered.
    if (!qApp || !Connected()) return 0;
    // The host's window pointer is used as the Qt parent. The dialog is modal and lives only until
    // exec returns.
    TMatchInfoWindow w(static_cast<QWidget*>(appWindow));
    w.exec();
    return 1;
}

// As a function plug-in: the result file lies in the host's application folder, whose database
// the window edits. The result set itself is left alone.
QZD_PLUGIN_EXPORT int32_t RunApp(const char* resultFile, void* appWindow) {
    if (!resultFile) return 0;
    // The folder holding the result file is taken as the application folder whose database is
    // opened. Connecting replaces any earlier connection.
    const std::string dir = std::filesystem::path(resultFile).parent_path().string();
    const std::string failed = Connect(AppFolderConnection(dir));
    if (!failed.empty()) {
        Tell(static_cast<QWidget*>(appWindow), "对不起，无法打开数据库：" + failed);
        return 0;
    }
    // On success the answer is ShowMain's: 1 when the window was shown.
    return ShowMain(appWindow);
}

}  // extern "C"
