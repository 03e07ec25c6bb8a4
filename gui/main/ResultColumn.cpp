/*
 * Builds column ③ of the main window and keeps its list in step with the global result set
 * ResultChips. ShowPage takes one page of bet lines from it and splits each line at its first '='
 * into a number and a text. ShowCounts puts the line total, the page count and the chance estimate
 * beside the list. The page bar and GoPage read the page field, which a key filter limits to
 * digits, and clamp the page before showing it. A right click or a double click acts only on text
 * longer than three characters; that test is what separates real bets from the single empty row.
 */
#include "main/ResultColumn.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/OddsChance.h"
#include "filter/ProgressForm.h"
#include "main/FeatureHooks.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {
// The page field accepts digits and backspace only.
class PageKeyFilter : public QObject {
public:
    using QObject::QObject;
    // Answers true to swallow a key press. The confirming, editing and navigation keys pass, and
    // so does any key whose text is a single digit; letters, punctuation and every other key never
    // reach the field.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const QString t = k->text();
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Backspace ||
                k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Delete ||
                k->key() == Qt::Key_Tab)
                return false;
            if (t.size() == 1 && t[0].isDigit()) return false;
            return true;
        }
        return QObject::eventFilter(o, e);
    }
};
}  // namespace

TResultColumn::TResultColumn(QMenu* menu, QAction* print, QAction* edit, QAction* remove, QWidget* parent)
    : TMainColumn("pnlResult", QStringLiteral("③ 投注结果"), QStringLiteral("结果处理"), menu, "btnResultMenu", parent),
      menu_(menu),
      edit_(edit),
      remove_(remove) {
    // The builders add to the column's layout in this order, so the list sits on top, then the
    // page bar, then the total and the print button.
    BuildList();
    BuildPageBar();
    BuildFooter(print);
}

void TResultColumn::BuildList() {
    lstResult = new QTableWidget(0, 2);
    lstResult->setObjectName("lstResult");
    lstResult->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("投注结果")});
    lstResult->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    lstResult->setColumnWidth(0, 64);
    lstResult->verticalHeader()->hide();
    lstResult->verticalHeader()->setDefaultSectionSize(22);
    lstResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With the custom policy, right clicks come to the signal below, and Popup decides whether a
    // menu shows at all.
    lstResult->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont mono = lstResult->font();
    mono.setFamily("Noto Sans Mono CJK SC");
    mono.setStyleHint(QFont::Monospace);
    lstResult->setFont(mono);
    connect(lstResult, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // rowAt gives -1 below the last row, and Popup turns that into no menu.
        Popup(lstResult->rowAt(pos.y()), lstResult->viewport()->mapToGlobal(pos));
    });
    connect(lstResult, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // Only a bet line opens the editor; text of three characters or fewer, as in the empty
        // row, is ignored.
        auto* it = lstResult->item(row, 1);
        if (it && it->text().size() > 3) emit editRequested();
    });
    Layout()->addWidget(lstResult, 1);
}

void TResultColumn::BuildPageBar() {
    auto* bar = new QHBoxLayout;
    btnPrev = new QPushButton(QStringLiteral("<<上页"));
    btnPrev->setObjectName("btnPrev");
    btnGo = new QPushButton(QStringLiteral("跳到"));
    btnGo->setObjectName("btnGo");
    edtPage = new QLineEdit(QStringLiteral("1"));
    edtPage->setObjectName("edtPage");
    edtPage->setFixedWidth(52);
    edtPage->setAlignment(Qt::AlignCenter);
    edtPage->installEventFilter(new PageKeyFilter(edtPage));
    lblPageCount = new QLabel(QStringLiteral("/ 0"));
    lblPageCount->setObjectName("lblPageCount");
    btnNext = new QPushButton(QStringLiteral("下页>>"));
    btnNext->setObjectName("btnNext");
    bar->addWidget(btnPrev);
    bar->addStretch(1);
    bar->addWidget(btnGo);
    bar->addWidget(edtPage);
    bar->addWidget(lblPageCount);
    bar->addStretch(1);
    bar->addWidget(btnNext);
    Layout()->addLayout(bar);
    // The page buttons may shrink to their text, so the column fits beside the others on a
    // 1024-pixel screen.
    for (auto* b : {btnPrev, btnGo, btnNext}) {
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 16);
    }
    connect(btnPrev, &QPushButton::clicked, this, [this] { GoPage(-1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { GoPage(1); });
    // Both the button and Enter in the field jump with delta 0, so the typed number is used as it
    // is, after clamping.
    connect(btnGo, &QPushButton::clicked, this, [this] { GoPage(0); });
    connect(edtPage, &QLineEdit::returnPressed, this, [this] { GoPage(0); });
}

void TResultColumn::BuildFooter(QAction* print) {
    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral("投注数：")));
    lblTotal = new QLabel(QStringLiteral("0"));
    lblTotal->setObjectName("lblTotal");
    lblTotal->setStyleSheet("color:#b00000; font-weight:bold");
    foot->addWidget(lblTotal, 1);
    btnPrint = new QPushButton(QStringLiteral("打印"));
    btnPrint->setObjectName("btnPrint");
    // The button runs the menu's "打印" (disabled while no print window is there).
    connect(btnPrint, &QPushButton::clicked, print, &QAction::trigger);
    btnPrint->setEnabled(print->isEnabled());
    btnPrint->setMinimumHeight(30);
    foot->addWidget(btnPrint);
    Layout()->addLayout(foot);
}

// Keeps one row of empty items, so HasResult and Popup see an empty list as one row of empty text.
void TResultColumn::SetEmptyRow() {
    lstResult->setRowCount(1);
    lstResult->setItem(0, 0, new QTableWidgetItem);
    lstResult->setItem(0, 1, new QTableWidgetItem);
}

void TResultColumn::ShowPage(int page) {
    ProgressInfo(QStringLiteral("加载投注结果"));
    std::vector<std::string> list;
    // With no result set, or one with no lines, the list is empty and gets the single empty row.
    if (ResultChips && ResultChips->LineTotal > 0) ResultChips->GetChipStrByPage(list, page);
    // Painting is off while the rows are replaced, so a page is drawn once rather than item by
    // item.
    lstResult->setUpdatesEnabled(false);
    lstResult->clearContents();
    if (list.empty()) SetEmptyRow();
    else lstResult->setRowCount(static_cast<int>(list.size()));
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const std::string& s = list[i];
        const size_t eq = s.find('=');
        // A line "7=abc" shows 7, trimmed and right-aligned, in the number column and abc in the
        // text column; a line without '=' leaves the number empty and shows whole as text.
        auto* num = new QTableWidgetItem(Q(eq == std::string::npos ? std::string() : s.substr(0, eq)).trimmed());
        num->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lstResult->setItem(i, 0, num);
        lstResult->setItem(i, 1, new QTableWidgetItem(Q(eq == std::string::npos ? s : s.substr(eq + 1))));
    }
    lstResult->setUpdatesEnabled(true);
    lstResult->scrollToTop();
    if (list.empty())
        lstResult->clearSelection();
    else
        lstResult->setCurrentCell(0, 1);
    edtPage->setText(QString::number(page));
}

QString TResultColumn::ShowCounts() {
    lblTotal->setText(QString::number(ResultChips ? ResultChips->LineTotal : 0));
    lblPageCount->setText(QStringLiteral("/ %1").arg(ResultChips ? ResultChips->PageCount() : 0));
    // The estimate needs the issue's goal-count odds; without them nothing is shown.
    const QString chance =
        ResultChips && ResultChips->LineTotal > 0 ? Q(ChanceSummary(CurIssue, *ResultChips)) : QString();
    lblTotal->setToolTip(chance);
    return chance;
}

void TResultColumn::Clear() {
    lstResult->clearContents();
    SetEmptyRow();
    lblTotal->setText(QStringLiteral("0"));
}

// A single row counts as a result only if its text cell has text; any list of two or more rows
// counts.
bool TResultColumn::HasResult() const {
    if (lstResult->rowCount() == 0) return false;
    if (lstResult->rowCount() == 1) {
        auto* it = lstResult->item(0, 1);
        if (!it || it->text().isEmpty()) return false;
    }
    return true;
}

// A field that does not parse warns and changes nothing. Otherwise the page is capped at the page
// count and then raised to at least 1. With 5 pages, "5" and +1 give 5; with no result set the
// count is 0, so any field shows page 1.
void TResultColumn::GoPage(int delta) {
    bool ok = false;
    int page = edtPage->text().trimmed().toInt(&ok);
    if (!ok) {
        ShowWarn(QStringLiteral("对不起，请输入正确的页码！"), window());
        return;
    }
    page += delta;
    const int count = ResultChips ? ResultChips->PageCount() : 0;
    if (page > count) page = count;
    if (page <= 0) page = 1;
    ShowPage(page);
}

bool TResultColumn::Popup(int row, const QPoint& globalPos) {
    if (row < 0) return false;
    // A single row with text shorter than four characters is the empty row, so no menu opens.
    if (lstResult->rowCount() == 1) {
        auto* it = lstResult->item(0, 1);
        if (!it || it->text().size() < 4) return false;
    }
    auto* clicked = lstResult->item(row, 1);
    const bool longText = clicked && clicked->text().size() > 3;
    // Edit and delete are enabled only for a bet line and only when a handler is found for the
    // action's text.
    edit_->setEnabled(longText && FindMenuHandler(edit_->text()));
    remove_->setEnabled(longText && FindMenuHandler(remove_->text()));
    // A right click inside a multi-row selection keeps that selection; otherwise the clicked row
    // alone becomes selected.
    if (lstResult->selectionModel()->selectedRows().size() <= 1) lstResult->selectRow(row);
    menu_->popup(globalPos);
    return true;
}

}  // namespace qzd::gui
