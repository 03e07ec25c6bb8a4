/*
 * Implements the editable odds grids: a TfraBetGrid base wrapping a QTableWidget, with goal-count
 * (kPosCount rows by 4), correct-score (four matches, each with rows of 10 and 6 scores) and
 * win/draw/loss (4 by 3) layouts. Each subclass writes its cells as odds text in GetBetStr and
 * reads them back in SetBetStr, and Init renames the rows after an issue's teams. In goal-count
 * and score text an empty cell reads as "0", and SetCell shows any zero value as blank. The base's
 * key filter blocks typing into fixed cells and clears a cell on Delete or Backspace. NewBetGrid
 * picks the subclass for a kind.
 */
#include "odds/OddsFrames.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "data/LotIssue.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {

constexpr const char* kJqsFormatMsg = "对不起，球队进球数赔率格式不正确，请检查！";
constexpr const char* kScoreFormatMsg = "对不起，波胆赔率格式不正确，请检查！";
constexpr const char* kSameAsAboveMsg = "平场次客队波胆赔率与主队相同，不能编辑！";
// Text shown in the score grid's fixed cells.
constexpr const char* kSameAsAbove = "同上";

// The scores of a match's two grid rows, in the order of the odds text.
const char* const kScoreRow1[10] = {"1:0", "2:0", "2:1", "3:0", "3:1", "3:2", "0:0", "1:1", "2:2", "3:3"};
// Six entries, so odd score rows use only columns 0..5 in the text, giving 16 items per match.
const char* const kScoreRow2[6] = {"0:1", "0:2", "1:2", "0:3", "1:3", "2:3"};

// Cell editor: digits and at most one ".".
class TOddsCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The same digits-and-one-dot rule as the filter bound boxes, limited to 12 characters.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* e = new QLineEdit(parent);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*\\.?[0-9]*"), e));
        e->setMaxLength(12);
        return e;
    }
};

// Teams are matched by ItemID == match + 1, not by array position; no match gives an empty name.
QString Team(const TArrTeamVs& teams, int match, bool home) {
    for (const auto& t : teams)
        if (t.ItemID == match + 1) return Q(home ? t.HostTeam : t.VisitTeam);
    return {};
}

// With both names missing the header becomes "N 主队 VS 客队". With one missing, that side is left
// blank.
QString MatchHead(const TArrTeamVs& teams, int match) {
    const QString h = Team(teams, match, true), a = Team(teams, match, false);
    if (h.isEmpty() && a.isEmpty()) return QStringLiteral("%1 主队 VS 客队").arg(match + 1);
    return QStringLiteral("%1 %2 VS %3").arg(match + 1).arg(h, a);
}

}  // namespace

// ---- shared -------------------------------------------------------------------------------

TfraBetGrid::TfraBetGrid(TOddsKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    // AllEditTriggers lets typing start an edit directly. The event filter on the table handles
    // keys that arrive while no editor is open. Subclasses set the size and headers.
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    sgPL = new QTableWidget(this);
    sgPL->setObjectName("sgPL");
    sgPL->setToolTip(QStringLiteral("请输入各场比赛的赔率"));
    sgPL->setItemDelegate(new TOddsCellDelegate(sgPL));
    sgPL->setEditTriggers(QAbstractItemView::AllEditTriggers);
    sgPL->setSelectionMode(QAbstractItemView::SingleSelection);
    sgPL->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sgPL->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    sgPL->installEventFilter(this);
    l->addWidget(sgPL);
}

// Fixed cells keep their text; all others are blanked through SetCell.
void TfraBetGrid::Clear() {
    for (int r = 0; r < sgPL->rowCount(); ++r)
        for (int c = 0; c < sgPL->columnCount(); ++c)
            if (!IsFixedCell(r, c)) SetCell(r, c, {});
}

// A missing item, blank text or a lone "." reads as "0", while "  1.85 " reads as "1.85".
QString TfraBetGrid::CellValue(int row, int col) const {
    const QTableWidgetItem* it = sgPL->item(row, col);
    const QString t = it ? it->text().trimmed() : QString();
    return (t.isEmpty() || t == ".") ? QStringLiteral("0") : t;
}

void TfraBetGrid::SetCell(int row, int col, const QString& value) {
    QTableWidgetItem* it = sgPL->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        sgPL->setItem(row, col, it);
    }
    TOddsVal v = 0;
    // A value that parses to zero ("0", "0.00") is shown blank. Text that StrToOdds rejects is
    // kept as typed, trimmed. The item is created if the cell has none.
    const bool zero = TEuroBet::StrToOdds(S(value), v) && v == 0;
    it->setText(zero ? QString() : value.trimmed());
}

// An empty result means the text passed; anything else is the message to show.
QString TfraBetGrid::CheckBet() const { return Q(TEuroBet::CheckOddsText(kind_, S(GetBetStr()))); }

bool TfraBetGrid::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == sgPL && ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        // Typing means a printable character. On a fixed cell, typing or clearing is swallowed,
        // and only typing triggers FixedCellTouched.
        const bool typing = !k->text().isEmpty() && k->text().at(0).isPrint();
        const bool clearing = k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace;
        const int r = sgPL->currentRow(), c = sgPL->currentColumn();
        if (r >= 0 && c >= 0 && IsFixedCell(r, c) && (typing || clearing)) {
            if (typing) FixedCellTouched();
            return true;
        }
        if (r >= 0 && c >= 0 && clearing) {  // keys reach the grid only while no cell is being edited
            SetCell(r, c, {});
            return true;
        }
    }
    return QWidget::eventFilter(obj, ev);
}

// Any kind other than Euro and Score gets the goal-count grid.
TfraBetGrid* NewBetGrid(TOddsKind kind, QWidget* parent) {
    switch (kind) {
        case TOddsKind::Euro: return new TfraBetEdit(parent);
        case TOddsKind::Score: return new TfraBetScoreEdit(parent);
        default: return new TfraBetJqsEdit(parent);
    }
}

// ---- goal counts --------------------------------------------------------------------------

TfraBetJqsEdit::TfraBetJqsEdit(QWidget* parent) : TfraBetGrid(TOddsKind::Jqs, parent) {
    setObjectName("fraBetJqsEdit");
    sgPL->setRowCount(kPosCount);
    sgPL->setColumnCount(4);
    sgPL->setHorizontalHeaderLabels({"进0球", "进1球", "进2球", "进3球"});
    // Init("") sets headers without team names until a real issue is given.
    Clear();
    Init("");
}

void TfraBetJqsEdit::Init(const std::string& issue) {
    TArrTeamVs teams;
    // Row p belongs to match p / 2, home when p is even. p = 0 gives "01[主] <home team of match
    // 1>" and p = 1 gives "02[客] …".
    if (!issue.empty()) TLotIssueOne::GetIssueTeams(issue, teams);
    QStringList heads;
    for (int p = 0; p < kPosCount; ++p) {
        const QString fmt = p % 2 == 0 ? QStringLiteral("%1[主] %2") : QStringLiteral("%1[客] %2");
        heads << fmt.arg(p + 1, 2, 10, QChar('0')).arg(Team(teams, p / 2, p % 2 == 0));
    }
    sgPL->setVerticalHeaderLabels(heads);
}

// Values are joined with ',' and rows with ';'; an empty cell in row 1 gives, for example,
// "0,3.2,2.8,4.5;…".
QString TfraBetJqsEdit::GetBetStr() const {
    QStringList rows;
    for (int r = 0; r < kPosCount; ++r) {
        QStringList v;
        for (int c = 0; c < 4; ++c) v << CellValue(r, c);
        rows << v.join(',');
    }
    return rows.join(';');
}

// Empty text clears the grid and counts as success. Otherwise all kPosCount rows must have 4
// fields each, and that is checked before any cell is written, so a refused text leaves the grid
// untouched.
bool TfraBetJqsEdit::SetBetStr(const QString& text) {
    if (text.trimmed().isEmpty()) {
        Clear();
        return true;
    }
    const QStringList rows = text.trimmed().split(';');
    bool ok = rows.size() == kPosCount;
    for (const QString& r : rows) ok = ok && r.split(',').size() == 4;
    if (!ok) {
        ShowWarn(QString::fromUtf8(kJqsFormatMsg), this);
        return false;
    }
    for (int r = 0; r < kPosCount; ++r) {
        const QStringList v = rows[r].split(',');
        for (int c = 0; c < 4; ++c) SetCell(r, c, v[c]);
    }
    return true;
}

// ---- correct scores -----------------------------------------------------------------------

TfraBetScoreEdit::TfraBetScoreEdit(QWidget* parent) : TfraBetGrid(TOddsKind::Score, parent) {
    setObjectName("fraBetScoreEdit");
    // Two rows per match; the column headers show the first row's scores.
    sgPL->setRowCount(8);
    sgPL->setColumnCount(10);
    QStringList heads;
    for (const char* s : kScoreRow1) heads << s;
    sgPL->setHorizontalHeaderLabels(heads);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 10; ++c) {
            auto* it = new QTableWidgetItem;
            // Fixed cells are read-only and grey. Editable cells get their score as a tooltip,
            // since odd rows use other scores than the headers show.
            if (IsFixedCell(r, c)) {
                it->setText(QString::fromUtf8(kSameAsAbove));
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
                it->setForeground(Qt::gray);
                it->setTextAlignment(Qt::AlignCenter);
            } else {
                it->setToolTip(QString::fromUtf8(r % 2 == 0 ? kScoreRow1[c] : kScoreRow2[c]));
            }
            sgPL->setItem(r, c, it);
        }
    }
    Init("");
}

void TfraBetScoreEdit::Init(const std::string& issue) {
    TArrTeamVs teams;
    if (!issue.empty()) TLotIssueOne::GetIssueTeams(issue, teams);
    QStringList heads;
    for (int m = 0; m < 4; ++m) {
        heads << MatchHead(teams, m);
        heads << QStringLiteral("%1 客胜：0:1 0:2 1:2 0:3 1:3 2:3").arg(m + 1);
    }
    sgPL->setVerticalHeaderLabels(heads);
}

// Each match gives 16 "score-value" items joined by ',', and matches are joined by ';', for
// example "1:0-6.5,2:0-0,…".
QString TfraBetScoreEdit::GetBetStr() const {
    QStringList groups;
    for (int m = 0; m < 4; ++m) {
        QStringList items;
        for (int c = 0; c < 10; ++c) items << QString::fromUtf8(kScoreRow1[c]) + "-" + CellValue(2 * m, c);
        for (int c = 0; c < 6; ++c) items << QString::fromUtf8(kScoreRow2[c]) + "-" + CellValue(2 * m + 1, c);
        groups << items.join(',');
    }
    return groups.join(';');
}

// Exactly four groups are required. Items are matched by score label, so their order does not
// matter. Items with no '-' or an unknown score are skipped, the last duplicate wins, and scores
// left out stay blank after Clear.
bool TfraBetScoreEdit::SetBetStr(const QString& text) {
    if (text.trimmed().isEmpty()) {
        Clear();
        return true;
    }
    const QStringList groups = text.trimmed().split(';');
    if (groups.size() != 4) {
        ShowWarn(QString::fromUtf8(kScoreFormatMsg), this);
        return false;
    }
    Clear();
    for (int m = 0; m < 4; ++m) {
        for (const QString& raw : groups[m].split(',')) {
            const QString e = raw.trimmed();
            const int dash = e.indexOf('-');
            if (dash < 0) continue;
            const QString score = e.left(dash), value = e.mid(dash + 1);
            for (int c = 0; c < 10; ++c)
                if (score == QString::fromUtf8(kScoreRow1[c])) SetCell(2 * m, c, value);
            for (int c = 0; c < 6; ++c)
                if (score == QString::fromUtf8(kScoreRow2[c])) SetCell(2 * m + 1, c, value);
        }
    }
    return true;
}

// Score grids explain why the fixed cell cannot be edited.
void TfraBetScoreEdit::FixedCellTouched() { ShowWarn(QString::fromUtf8(kSameAsAboveMsg), this); }

// ---- win/draw/loss ------------------------------------------------------------------------

TfraBetEdit::TfraBetEdit(QWidget* parent) : TfraBetGrid(TOddsKind::Euro, parent) {
    setObjectName("fraBetEdit");
    sgPL->setRowCount(4);
    sgPL->setColumnCount(3);
    sgPL->setHorizontalHeaderLabels({"主胜", "平", "客胜"});
    Clear();
    Init("");
}

void TfraBetEdit::Init(const std::string& issue) {
    TArrTeamVs teams;
    if (!issue.empty()) TLotIssueOne::GetIssueTeams(issue, teams);
    QStringList heads;
    for (int m = 0; m < 4; ++m) heads << MatchHead(teams, m);
    sgPL->setVerticalHeaderLabels(heads);
}

// Twelve cells in row order, each followed by '#', so the text ends in '#', for example
// "2.1#3.2#3.4#…#". A lone "." counts as empty.
QString TfraBetEdit::GetBetStr() const {
    // An empty cell stays empty here: the window refuses a European text with a gap ("##").
    QString out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            const QTableWidgetItem* it = sgPL->item(r, c);
            const QString t = it ? it->text().trimmed() : QString();
            out += (t == "." ? QString() : t) + "#";
        }
    return out;
}

bool TfraBetEdit::SetBetStr(const QString& text) {
    Clear();
    // Line breaks count as separators, so one value per line also loads. Only the first 12 fields
    // are used, fewer leave the rest blank, and the result is always true.
    const QStringList v = QString(text).replace("\r\n", "#").replace('\n', '#').split('#');
    for (int i = 0; i < 12 && i < v.size(); ++i) SetCell(i / 3, i % 3, v[i]);
    return true;
}

}  // namespace qzd::gui
