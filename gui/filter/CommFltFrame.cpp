/*
 * Builds the 常规 page as a grid with one row per CommRowDefs entry: a check box, two bound lists, a
 * label and a tolerance box. Page() reads every widget into a TCommFltPage, and SetPage writes a
 * whole page back. Every text form (conditions and tolerance) and every toggle goes through that
 * model, so the widgets are always rewritten together through SetPage. While SetPage runs,
 * loading_ silences the per-widget signals, so a reload emits changed once instead of once per
 * widget. A left click on a row label opens that row's filter aide, and "↓批量过滤助手" refits every
 * checked row at once.
 */
#include "filter/CommFltFrame.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPushButton>

#include "filter/BatFltSetForm.h"
#include "filter/FilterFactory.h"
#include "filter/FltPickers.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

TfrmCommFltBase::TfrmCommFltBase(QWidget* parent) : QWidget(parent) {
    setObjectName("frmCommFlt");
    setToolTip(QStringLiteral("常用过滤"));
    auto* g = new QGridLayout(this);
    g->setContentsMargins(6, 6, 6, 6);
    g->setVerticalSpacing(3);
    auto* btnSel = new QPushButton(QStringLiteral("选择"));
    btnSel->setObjectName("btnCommSelect");
    auto* btnErr = new QPushButton(QStringLiteral("容错"));
    btnErr->setObjectName("btnCommCanErr");
    g->addWidget(btnSel, 0, 0, 1, 2);
    g->addWidget(btnErr, 0, 4);
    auto* btnBat = new QPushButton(QStringLiteral("↓批量过滤助手"));
    btnBat->setObjectName("btnCommBatAssistant");
    g->addWidget(btnBat, 0, 2, Qt::AlignCenter);
    connect(btnBat, &QPushButton::clicked, this, [this] { BatAssistant(); });
    connect(btnSel, &QPushButton::clicked, this, [this] { ToggleChecked(); });
    connect(btnErr, &QPushButton::clicked, this, [this] { ToggleCanErr(); });
    const auto& defs = CommRowDefs();
    for (int i = 0; i < kCommRowCount; ++i) {
        const auto& d = defs[i];
        const QString n = QString::number(i + 1);
        chkComm[i] = new QCheckBox;
        chkComm[i]->setObjectName("chkComm" + n);
        chkComm[i]->setToolTip(Q(d.Name));
        cbxMin[i] = new QComboBox;
        cbxMin[i]->setObjectName("cbxMin" + n);
        cbxMax[i] = new QComboBox;
        cbxMax[i]->setObjectName("cbxMax" + n);
        // Both lists hold each integer from ValueMin to ValueMax as text, so ValueMin 1 and
        // ValueMax 9 give nine items "1".."9". The index is then not the value, which is why the
        // rest of the page works through the item text.
        for (int v = d.ValueMin; v <= d.ValueMax; ++v) {
            cbxMin[i]->addItem(QString::number(v));
            cbxMax[i]->addItem(QString::number(v));
        }
        // The preset is selected only if it is in the list; otherwise the box keeps its first
        // item, which became current when it was added.
        cbxMin[i]->setCurrentText(QString::number(d.PresetMin));
        cbxMax[i]->setCurrentText(QString::number(d.PresetMax));
        cbxMin[i]->setMinimumWidth(58);
        cbxMax[i]->setMinimumWidth(58);
        lblCommFlt[i] = new QLabel(Q(d.Label));
        lblCommFlt[i]->setObjectName("lblCommFlt" + n);
        lblCommFlt[i]->setAlignment(Qt::AlignCenter);
        // The label is the way into the indicator's history, so it looks and reads like a link.
        if (FltAssistantAvailable()) {
            lblCommFlt[i]->setCursor(Qt::PointingHandCursor);
            lblCommFlt[i]->setToolTip(Q(d.Name) + QStringLiteral("：单击打开过滤助手"));
            // Only labels filtered here reach eventFilter, so without the aide a click on a label
            // does nothing.
            lblCommFlt[i]->installEventFilter(this);
        } else {
            lblCommFlt[i]->setToolTip(Q(d.Name));
        }
        chkCanErr[i] = new QCheckBox(QStringLiteral("容错"));
        chkCanErr[i]->setObjectName("chkCanErr" + n);
        g->addWidget(chkComm[i], i + 1, 0);
        g->addWidget(cbxMin[i], i + 1, 1);
        g->addWidget(lblCommFlt[i], i + 1, 2);
        g->addWidget(cbxMax[i], i + 1, 3);
        g->addWidget(chkCanErr[i], i + 1, 4);
        connect(chkComm[i], &QCheckBox::toggled, this, [this, i] {
            RefreshRow(i);
            if (!loading_) emit changed();
        });
        for (QWidget* w : {static_cast<QWidget*>(cbxMin[i]), static_cast<QWidget*>(cbxMax[i])})
            connect(static_cast<QComboBox*>(w), &QComboBox::currentIndexChanged, this, [this] {
                if (!loading_) emit changed();
            });
        connect(chkCanErr[i], &QCheckBox::toggled, this, [this] {
            if (!loading_) emit changed();
        });
        // Sets the row's enabling once at start, so an unchecked preset row begins with its bounds
        // and tolerance box disabled.
        RefreshRow(i);
    }
    g->setColumnStretch(2, 1);
    // Tall pages spread the rows instead of leaving the room below them empty.
    for (int i = 1; i <= kCommRowCount; ++i) g->setRowStretch(i, 1);
}

void TfrmCommFltBase::BatAssistant() {
    std::vector<std::string> lines;
    // GetFilter writes one "name:min~max;" piece per checked row, so splitting on ';' gives one
    // line per checked row, and an empty list means no row is checked.
    for (const QString& l : Q(GetFilter()).split(';', Qt::SkipEmptyParts)) lines.push_back(S(l));
    if (lines.empty()) {
        ShowWarn(QStringLiteral("对不起，请选择要处理的常用过滤项目！"), this);
        return;
    }
    TBatFltSet set;
    // Passing false keeps the history page in the aide's settings. Cancelling there leaves the
    // page untouched.
    if (!AskBatFltSet(this, false, set)) return;
    const int n = AutoFltRangeLines(kCommFltName, lines, set);
    std::string text;
    // The processed lines are joined back into the ';' condition text and applied through
    // SetFilter, which rewrites the bounds of the rows they name.
    for (const auto& l : lines) text += l + ";";
    SetFilter(text);
    emit changed();
    ShowMsg(Q(BatAidDoneText(n)), this);
}

bool TfrmCommFltBase::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < kCommRowCount; ++i)
            if (watched == lblCommFlt[i]) {
                RowAssistant(i);
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmCommFltBase::RowAssistant(int i) {
    int low = 0, high = 0;
    const QString indicator = Q(CommRowDefs()[i].Name);
    // The aide fills low and high only when a range is taken back; on false the row stays as it
    // was.
    if (!AskFltAssistant(this, QString::fromUtf8(kCommFltName), indicator, low, high)) return false;
    // A bound outside the row's list is left as it was rather than replaced by a neighbour.
    const int lo = cbxMin[i]->findText(QString::number(low));
    const int hi = cbxMax[i]->findText(QString::number(high));
    // For example, if the row lists "0".."9" and the aide returns 3~12, hi is -1 and neither bound
    // changes.
    if (lo < 0 || hi < 0) return false;
    cbxMin[i]->setCurrentIndex(lo);
    cbxMax[i]->setCurrentIndex(hi);
    return true;
}

void TfrmCommFltBase::RefreshRow(int i) {
    const bool on = chkComm[i]->isChecked();
    cbxMin[i]->setEnabled(on);
    cbxMax[i]->setEnabled(on);
    // The tolerance box is usable only when its row is checked and the main window's total
    // tolerance is on.
    chkCanErr[i]->setEnabled(on && totalErr_);
}

void TfrmCommFltBase::SetTotalErr(bool on) {
    totalErr_ = on;
    for (int i = 0; i < kCommRowCount; ++i) RefreshRow(i);
}

TCommFltPage TfrmCommFltBase::Page() const {
    TCommFltPage page;
    for (int i = 0; i < kCommRowCount; ++i) {
        page.Rows[i].Checked = chkComm[i]->isChecked();
        page.Rows[i].Min = cbxMin[i]->currentText().toInt();
        page.Rows[i].Max = cbxMax[i]->currentText().toInt();
        page.Rows[i].CanErr = chkCanErr[i]->isChecked();
    }
    return page;
}

void TfrmCommFltBase::SetPage(const TCommFltPage& page) {
    // Each setter below would otherwise emit changed through its own connection. The single emit
    // at the end also fires when nothing differs.
    loading_ = true;
    for (int i = 0; i < kCommRowCount; ++i) {
        chkComm[i]->setChecked(page.Rows[i].Checked);
        cbxMin[i]->setCurrentText(QString::number(page.Rows[i].Min));
        cbxMax[i]->setCurrentText(QString::number(page.Rows[i].Max));
        chkCanErr[i]->setChecked(page.Rows[i].CanErr);
        RefreshRow(i);
    }
    loading_ = false;
    emit changed();
}

std::string TfrmCommFltBase::GetFilter() const { return GetCommFilter(Page()); }
std::string TfrmCommFltBase::GetCanError() const { return GetCommCanError(Page(), totalErr_); }

void TfrmCommFltBase::SetFilter(const std::string& text) {
    TCommFltPage page = Page();
    // The core parser applies the text to a copy of the current page, and the whole page then goes
    // back through SetPage.
    SetCommFilter(page, text);
    SetPage(page);
}

void TfrmCommFltBase::SetCanError(const std::string& text) {
    TCommFltPage page = Page();
    SetCommCanError(page, text);
    SetPage(page);
}

void TfrmCommFltBase::Clear() { SetPage(TCommFltPage()); }

void TfrmCommFltBase::ToggleChecked() {
    TCommFltPage page = Page();
    // Toggling is done on the model and written back, so the enabling and the single changed
    // signal follow from SetPage.
    page.ToggleAllChecked();
    SetPage(page);
}

void TfrmCommFltBase::ToggleCanErr() {
    TCommFltPage page = Page();
    page.ToggleAllCanErr();
    SetPage(page);
}

}  // namespace qzd::gui
