/*
 * Frames for entering an eight-position bet with codes 0..3 per position, each position paired
 * with a fixture's host or visiting team. TfraLotTeam supplies the position labels and clickable
 * team names filled from an issue's fixtures. TfraLotFsChip cycles codes through four ordered
 * cells per position and mirrors them in a read-only edit. TfraLotCodeChip uses one checkable
 * button per code and keeps the chosen codes in text_ in click order. Both build the bet text the
 * same way, and their changes end in RefreshChipInfo; edtChipChange_SzcDs filters a separate line
 * edit.
 */
#include "chip/ChipFrames.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

#include "chip/AChipFunc.h"
#include "data/LotIssue.h"
#include "model/LotteryGlobals.h"
#include "shell/MsgBox.h"
#include "stat/ChipAssistantForm.h"

namespace qzd::gui {

namespace {
// A click on a team name opens the league statistics of that fixture.
class TTeamClick : public QObject {
public:
    // fixture is the pair index p / 2, so both team labels of one fixture open the same
    // statistics.
    TTeamClick(QObject* parent, int fixture) : QObject(parent), fixture_(fixture) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        // Returning false leaves every other event to the label; without a database connection a
        // click does nothing.
        if (e->type() != QEvent::MouseButtonRelease || !dmLottery.Connected()) return false;
        ShowChipAssistant(CurIssue, static_cast<QWidget*>(o)->window(), fixture_);
        return true;
    }

private:
    int fixture_;
};

// A team name as it is stored, whole wherever the cell is wide enough for it. A narrower cell
// paints it ending in "…" while the label keeps the whole name (its text and its tip).
class TTeamLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Only the width is lowered, to 48, so a long name cannot force the grid wider; paintEvent
    // then elides it.
    QSize minimumSizeHint() const override { return {48, QLabel::minimumSizeHint().height()}; }

protected:
    // Draws the text itself, elided to the contents width, in the palette's colour for the current
    // enabled state, so text() and the tip still hold the whole name.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = contentsRect();
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        p.drawText(r, static_cast<int>(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }
};
}  // namespace

void TChipCell::mousePressEvent(QMouseEvent* e) {
    // Both buttons emit on press rather than on release; setDown around the emit gives the pressed
    // look while the handler runs, and other buttons keep QPushButton's handling.
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) {
        setDown(true);
        emit cellClicked(e->button());
        setDown(false);
        e->accept();
        return;
    }
    QPushButton::mousePressEvent(e);
}

// ------------------------------------------------------------------------------------------------
TfraChipBase::TfraChipBase(QWidget* parent) : QFrame(parent) {}

void TfraChipBase::RefreshChipInfo() {
    // Either hook may be unset, and each one is skipped on its own.
    if (info_) info_->setText(Q(TAChipFunc::GetChipInfo(GetChip())));
    if (changed_) changed_();
}

// ------------------------------------------------------------------------------------------------
TfraLotTeam::TfraLotTeam(QWidget* parent) : TfraChipBase(parent) {
    for (int p = 0; p < 8; ++p) {
        // Positions are numbered from 1, zero-padded to two digits, with even indices host and odd
        // ones visitor: p = 0 gives "01[主]" and p = 1 gives "02[客]".
        posLabel_[p] = new QLabel(QString("%1[%2]").arg(p + 1, 2, 10, QChar('0')).arg(p % 2 == 0 ? "主" : "客"));
        posLabel_[p]->setObjectName(QString("lblPos%1").arg(p + 1));
        team_[p] = new TTeamLabel(p % 2 == 0 ? QStringLiteral("主队") : QStringLiteral("客队"));
        team_[p]->setObjectName(QString("lblTeam%1").arg(p + 1));
        team_[p]->setCursor(Qt::PointingHandCursor);
        // The filter is parented to its label and is destroyed with it.
        team_[p]->installEventFilter(new TTeamClick(team_[p], p / 2));
    }
    // Every grid starts on the current issue's fixtures; windows about another issue refresh it.
    if (!CurIssue.empty() && dmLottery.Connected()) RefreshTeam(CurIssue);
}

void TfraLotTeam::RefreshTeam(const std::string& issue) {
    Init(issue);
    TArrTeamVs teams;
    if (!issue.empty()) TLotIssueOne::GetIssueTeams(issue, teams);
    // Placeholders and empty tips are restored first, so a position without a fixture or with an
    // empty name does not keep the previous issue's team.
    for (int p = 0; p < 8; ++p) team_[p]->setText(p % 2 == 0 ? QStringLiteral("主队") : QStringLiteral("客队"));
    for (auto* l : team_) l->setToolTip({});
    auto put = [this](int p, const std::string& name) {
        if (name.empty()) return;
        const QString full = Q(name);
        team_[p]->setText(full);
        team_[p]->setToolTip(full);
    };
    for (const auto& t : teams) {
        int k = t.ItemID;
        // ItemID 1..4 maps to positions 2k-2 and 2k-1 (ItemID 3 fills positions 4 and 5); any
        // other ID is skipped.
        if (k < 1 || k > 4) continue;
        put(2 * k - 2, t.HostTeam);
        put(2 * k - 1, t.VisitTeam);
    }
}

// ------------------------------------------------------------------------------------------------
TfraLotFsChip::TfraLotFsChip(QWidget* parent) : TfraLotTeam(parent) {
    setObjectName("fraLotFsChip");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    const char* heads[4] = {"首", "次", "三", "末"};
    for (int c = 0; c < 4; ++c) {
        auto* h = new QLabel(QString::fromUtf8(heads[c]));
        h->setAlignment(Qt::AlignCenter);
        // Code headers occupy columns 2..5; column 6 holds the input button and, below it, each
        // position's text.
        grid->addWidget(h, 0, 2 + c);
    }
    btnInput_ = new QPushButton(QStringLiteral("数字"));
    btnInput_->setObjectName("btnInput");
    btnInput_->setToolTip(QStringLiteral("号码录入"));
    btnInput_->setFixedWidth(56);
    grid->addWidget(btnInput_, 0, 6);
    connect(btnInput_, &QPushButton::clicked, this, [this] { emit inputRequested(); });
    for (int p = 0; p < 8; ++p) {
        grid->addWidget(posLabel_[p], p + 1, 0);
        grid->addWidget(team_[p], p + 1, 1);
        for (int c = 0; c < 4; ++c) {
            auto* cell = new TChipCell;
            cell->setObjectName(QString("btnChip%1_%2").arg(p + 1).arg(c + 1));
            // Cells grow a little on tall screens, so the grid uses the column's height.
            cell->setMinimumSize(30, 26);
            cell->setMaximumSize(40, 40);
            cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            cell->setFocusPolicy(Qt::NoFocus);
            // The "choice" property feeds the style sheet set below, which colours only
            // first-column cells red.
            cell->setProperty("choice", c);
            cells_[p][c] = cell;
            grid->addWidget(cell, p + 1, 2 + c);
            connect(cell, &TChipCell::cellClicked, this, [this, p, c](Qt::MouseButton b) { ClickCell(p, c, b); });
        }
        text_[p] = new QLineEdit;
        text_[p]->setObjectName(QString("edtChip%1").arg(p + 1));
        text_[p]->setReadOnly(true);
        // Four characters, one code per cell column.
        text_[p]->setMaxLength(4);
        text_[p]->setFixedWidth(56);
        text_[p]->setAlignment(Qt::AlignCenter);
        grid->addWidget(text_[p], p + 1, 6);
    }
    // Wide windows leave the room after the grid, so the cells stay beside their team names.
    grid->setColumnStretch(1, 1);
    // Column 7 is empty; with column 1 it takes the spare width.
    grid->setColumnStretch(7, 1);
    setStyleSheet(
        "TChipCell { font-weight: bold; }"
        "TChipCell[choice=\"0\"] { color: #b00000; }");
    // Every position starts at "0"; no Changed call is made during construction.
    for (int p = 0; p < 8; ++p) SetOneChip(p, "0");
}

// Each of the eight positions gives "#" when empty, its code when single, or the codes in
// parentheses: "0", "" and "013" give "0#(013)".
std::string TfraLotFsChip::GetChip() const {
    std::string out;
    for (int p = 0; p < 8; ++p) {
        std::string t = text_[p]->text().trimmed().toStdString();
        if (t.empty())
            out += "#";
        else if (t.size() > 1)
            out += "(" + t + ")";
        else
            out += t;
    }
    return out;
}

bool TfraLotFsChip::SetChip(const std::string& text) {
    // An empty text or a lone "#" is refused before any cell changes.
    if (text.empty() || text == "#") return false;
    auto fields = TAChipFunc::StrChip2StrArr(text);
    // Only the first eight fields are used; positions without a field keep their current codes.
    // "*" becomes "0123" and longer fields are cut to four characters.
    for (size_t i = 0; i < fields.size() && i < 8; ++i) {
        QString f = Q(fields[i]).trimmed();
        if (f == "#") f.clear();
        if (f == "*") f = "0123";
        QString t = f.left(4);
        for (int c = 0; c < 4; ++c) cells_[i][c]->setText(c < t.size() ? QString(t[c]) : QString());
        text_[i]->setText(t);
    }
    Changed();
    // Changed has already run, so a field count other than eight still updates the cells but
    // answers false.
    return fields.size() == 8;
}

// No validation and no Changed call here; callers that change several positions report once.
void TfraLotFsChip::SetOneChip(int pos, const QString& codes) {
    for (int c = 0; c < 4; ++c) cells_[pos][c]->setText(c < codes.size() ? QString(codes[c]) : QString());
    text_[pos]->setText(codes);
}

void TfraLotFsChip::SetAllChip(const QString& codes) {
    for (int p = 0; p < 8; ++p) SetOneChip(p, codes);
    Changed();
}

// Cells right of c are always cleared first. A right click on column 2 or 3 empties that cell;
// otherwise column 0 cycles 0→1→2→3→0, and later columns cycle through the codes unused on their
// left plus a blank. With cells "1","3" and a click on the empty column 2, avail is "02 ", so the
// cell becomes "0", then "2", then empty. If any cell on the left is empty the clicked cell stays
// as it is.
void TfraLotFsChip::ClickCell(int p, int c, Qt::MouseButton button) {
    for (int k = c + 1; k < 4; ++k) cells_[p][k]->setText({});
    if (button == Qt::RightButton && c >= 2) {
        cells_[p][c]->setText({});
    } else {
        QString avail = "0123 ";
        bool stop = false;
        for (int k = 0; k < c; ++k) {
            const QString code = cells_[p][k]->text();
            if (code.isEmpty()) {
                stop = true;
                break;
            }
            avail.remove(code);
        }
        if (!stop) {
            const QString cur = cells_[p][c]->text();
            QString next;
            if (c == 0) {
                // An empty first cell (a loaded bet with an empty position) starts at code 0.
                next = cur.isEmpty() ? QStringLiteral("0") : QString::number((cur.toInt() + 1) % 4);
            } else {
                int i = cur.isEmpty() ? -1 : avail.indexOf(cur);
                // An unknown current code or the last entry wraps to the first available code.
                QChar ch = (i < 0 || i == avail.size() - 1) ? avail[0] : avail[i + 1];
                next = ch == ' ' ? QString() : QString(ch);
            }
            cells_[p][c]->setText(next);
        }
    }
    QString t;
    // The position's text is rebuilt from columns 0..c only, because everything to the right was
    // just cleared.
    for (int k = 0; k <= c; ++k) t += cells_[p][k]->text();
    text_[p]->setText(t);
    Changed();
}

// Keeps only the first column's code.
void TfraLotFsChip::ClearOneBit(int p) {
    for (int c = 1; c < 4; ++c) cells_[p][c]->setText({});
    text_[p]->setText(cells_[p][0]->text());
}

void TfraLotFsChip::ClearAll() {
    for (int p = 0; p < 8; ++p) ClearOneBit(p);
    Changed();
}

// Missing codes are appended in order after the existing ones: "2" becomes "2013".
void TfraLotFsChip::SelectOneBit(int p) {
    QString t = text_[p]->text();
    for (QChar ch : QStringLiteral("0123"))
        if (!t.contains(ch)) t += ch;
    SetOneChip(p, t);
}

void TfraLotFsChip::SelectAll() {
    for (int p = 0; p < 8; ++p) SelectOneBit(p);
    Changed();
}

// The first code is always present; three draws of 0..4 each add a code that is new and not 4,
// giving one to four distinct codes.
void TfraLotFsChip::RandOneChip(int p) {
    auto* rng = QRandomGenerator::global();
    QString t = QString::number(rng->bounded(4));
    for (int i = 0; i < 3; ++i) {
        int r = rng->bounded(5);
        if (r <= 3 && !t.contains(QString::number(r))) t += QString::number(r);
    }
    SetOneChip(p, t);
}

void TfraLotFsChip::RandChipAll() {
    for (int p = 0; p < 8; ++p) RandOneChip(p);
    Changed();
}

// One character per position: its first code, or '#' when empty.
std::string TfraLotFsChip::GetFirstChip() const {
    std::string out;
    for (int p = 0; p < 8; ++p) {
        QString t = text_[p]->text();
        out += t.isEmpty() ? '#' : t[0].toLatin1();
    }
    return out;
}

void TfraLotFsChip::Changed() { RefreshChipInfo(); }

// ------------------------------------------------------------------------------------------------
TfraLotCodeChip::TfraLotCodeChip(QWidget* parent) : TfraLotTeam(parent) {
    setObjectName("fraLotCodeChip");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    // Row 0 holds one "全" button per code column, each toggling that column through SelectColumn.
    for (int code = 0; code < 4; ++code) {
        auto* all = new QPushButton(QStringLiteral("全"));
        all->setObjectName(QString("btnAll%1").arg(code));
        all->setFixedSize(30, 24);
        grid->addWidget(all, 0, 2 + code);
        connect(all, &QPushButton::clicked, this, [this, code] { SelectColumn(code); });
    }
    for (int p = 0; p < 8; ++p) {
        grid->addWidget(posLabel_[p], p + 1, 0);
        grid->addWidget(team_[p], p + 1, 1);
        for (int code = 0; code < 4; ++code) {
            auto* cell = new QPushButton(QString::number(code));
            cell->setObjectName(QString("btnCode%1_%2").arg(p + 1).arg(code));
            cell->setCheckable(true);
            cell->setFixedSize(30, 26);
            cell->setProperty("noState", true);
            cells_[p][code] = cell;
            grid->addWidget(cell, p + 1, 2 + code);
            // Keeps text_[p] in step with user clicks, appending codes in click order; loading_
            // silences it while SetOneChip sets the checks itself.
            connect(cell, &QPushButton::toggled, this, [this, p, code](bool on) {
                if (loading_) return;
                if (on && !text_[p].contains(QString::number(code))) text_[p] += QString::number(code);
                if (!on) text_[p].remove(QString::number(code));
                RefreshChipInfo();
            });
        }
    }
    grid->setColumnStretch(1, 1);
    setStyleSheet("QPushButton:checked { background: #d03030; color: white; font-weight: bold; }");
}

std::string TfraLotCodeChip::GetChip() const {
    std::string out;
    for (int p = 0; p < 8; ++p) {
        std::string t = text_[p].trimmed().toStdString();
        if (t.empty())
            out += "#";
        else if (t.size() > 1)
            out += "(" + t + ")";
        else
            out += t;
    }
    return out;
}

bool TfraLotCodeChip::SetChip(const std::string& text) {
    auto fields = TAChipFunc::StrChip2StrArr(text);
    // Missing fields become "#", which clears those positions.
    for (int p = 0; p < 8; ++p) SetOneChip(p, p < static_cast<int>(fields.size()) ? Q(fields[p]).trimmed() : "#");
    RefreshChipInfo();
    return fields.size() == 8;
}

// "*" selects all codes and "#" none; otherwise each digit 0..3 is taken once, in the given order,
// and only if its cell is enabled: "3317" gives "31" with every cell enabled.
void TfraLotCodeChip::SetOneChip(int p, const QString& codes) {
    loading_ = true;
    QString t;
    if (codes == "*") {
        t = "0123";
    } else if (codes != "#") {
        for (QChar ch : codes) {
            int code = ch.digitValue();
            if (code < 0 || code > 3 || t.contains(ch)) continue;
            if (cells_[p][code]->isEnabled()) t += ch;  // codes of disabled cells are dropped
        }
    }
    // setChecked emits toggled, but loading_ makes the handler return, so text_ is set only by the
    // next line.
    for (int code = 0; code < 4; ++code) cells_[p][code]->setChecked(t.contains(QString::number(code)));
    text_[p] = t;
    loading_ = false;
}

// The toggle goes through the toggled handler, so text_ and the info are updated.
void TfraLotCodeChip::ToggleCell(int p, int code) { cells_[p][code]->toggle(); }

void TfraLotCodeChip::SelectColumn(int code) {
    int first = -1;
    for (int p = 0; p < 8; ++p)
        if (cells_[p][code]->isEnabled() && cells_[p][code]->isVisibleTo(this)) {
            first = p;
            break;
        }
    if (first < 0) return;
    // The first enabled, visible cell sets the direction: unchecked turns the column on, checked
    // turns it off. Each changed cell refreshes the info through its handler.
    const bool on = !cells_[first][code]->isChecked();
    for (int p = 0; p < 8; ++p) {
        auto* cell = cells_[p][code];
        if (cell->isEnabled() && cell->isVisibleTo(this) && cell->isChecked() != on) cell->setChecked(on);
    }
}

void TfraLotCodeChip::SetAllCells(bool on) {
    // Skips disabled cells but, unlike SelectColumn, not hidden ones.
    for (int p = 0; p < 8; ++p)
        for (int code = 0; code < 4; ++code)
            if (cells_[p][code]->isEnabled() && cells_[p][code]->isChecked() != on) cells_[p][code]->setChecked(on);
}

void TfraLotCodeChip::EnableChip(const std::string& text, bool flag) {
    const TBinChipF bin = TAChipFunc::ChipStr2Bin(text);
    for (int p = 0; p < 8; ++p)
        for (int code = 0; code < 4; ++code) {
            // With flag true, cells whose bit is set in bin[p] are enabled and the rest disabled;
            // false does the reverse. Check states and text_ are left unchanged.
            bool in = (bin[p] >> code) & 1;
            cells_[p][code]->setEnabled(in == flag);
        }
}

// ------------------------------------------------------------------------------------------------
void edtChipChange_SzcDs(QLineEdit* edit) {
    // Keeps only '#', '*' and '0'..'3', at most eight characters: "12a4#*33x3" becomes "12#*333".
    QString t;
    for (QChar ch : edit->text())
        if (ch == '#' || ch == '*' || (ch >= '0' && ch <= '3')) t += ch;
    t = t.left(8);
    if (t != edit->text()) {
        // Signals are blocked so a textChanged handler on the edit does not run again for this
        // rewrite.
        QSignalBlocker block(edit);
        edit->setText(t);
    }
    // The cursor is moved to the end even when the text was already clean.
    edit->setCursorPosition(t.size());
}

}  // namespace qzd::gui
