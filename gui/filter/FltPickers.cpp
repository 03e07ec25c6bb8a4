/*
 * Builds the small controls that filter windows are made of and the helpers that run them.
 * TCheckGroup turns a grid of check boxes into caption lists or a "Y"/off flag string and back.
 * TBoundBoxes fills two drop-downs with the same range and then selects a preset pair.
 * AskFltAssistant calls the registered assistant action and reads a "low~high" answer. The second
 * half runs a kind's window on a TFilter, keeps tolerance controls out of the saved editor state,
 * rewrites a list window's ranges through the batch aide, and finds the box layout that holds a
 * widget.
 */
#include "filter/FltPickers.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "main/FeatureHooks.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"
#include "model/LotteryGlobals.h"

namespace qzd::gui {

QPushButton* FltButton(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    // With auto-default off, a focused button does not become the dialog's default, so pressing
    // Enter in an editor field does not click it.
    b->setAutoDefault(false);
    return b;
}

TCheckGroup::TCheckGroup(const QString& title, const QStringList& texts, const QString& prefix, int columns,
                         QWidget* parent)
    : QGroupBox(title, parent) {
    auto* g = new QGridLayout(this);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(4);
    // Boxes fill the grid row by row; with 4 columns, text 5 (i=5) goes to row 1, column 1 and is
    // named prefix + "6".
    for (int i = 0; i < texts.size(); ++i) {
        auto* c = new QCheckBox(texts[i]);
        c->setObjectName(prefix + QString::number(i + 1));
        // Marks each box as holding no state of its own, since it only shows the condition line
        // being edited.
        c->setProperty("noState", true);
        g->addWidget(c, i / columns, i % columns);
        boxes.push_back(c);
    }
    // Stretch on the column just past the last box keeps the boxes packed to the left.
    g->setColumnStretch(columns, 1);
}

QStringList TCheckGroup::Checked() const {
    QStringList out;
    for (auto* c : boxes)
        if (c->isChecked()) out << c->text();
    return out;
}

// Matches by caption: every box whose text is in the list is checked, and every other box is
// unchecked.
void TCheckGroup::SetChecked(const QStringList& captions) {
    for (auto* c : boxes) c->setChecked(captions.contains(c->text()));
}

// Disabled boxes keep their state, so values that RefreshValues has switched off stay cleared
// after 全选.
void TCheckGroup::SetAll(bool on) {
    for (auto* c : boxes)
        if (c->isEnabled()) c->setChecked(on);
}

// One character per box in box order; 4 boxes with the 1st and 3rd checked give "YnYn".
QString TCheckGroup::Flags(QChar off) const {
    QString s;
    for (auto* c : boxes) s += c->isChecked() ? QChar('Y') : off;
    return s;
}

void TCheckGroup::SetFlags(const QString& flags) {
    // Positions past the end of flags are unchecked, and only 'Y' or 'y' checks a box, so "Yn" on
    // 4 boxes leaves only the first checked.
    for (int i = 0; i < Count(); ++i) boxes[i]->setChecked(i < flags.size() && flags[i].toUpper() == 'Y');
}

void TBoundBoxes::Fill(int lo, int hi, int presetLow, int presetHigh) {
    for (QComboBox* b : {cbxMin, cbxMax}) {
        // Signals are blocked only while the list is rebuilt, so listeners never see the cleared
        // or half-filled list; Select afterwards does emit.
        QSignalBlocker block(b);
        b->clear();
        for (int v = lo; v <= hi; ++v) b->addItem(QString::number(v));
    }
    Select(presetLow, presetHigh);
}

// A value not in the list leaves that box where it is: after Fill(0, 9, 3, 12) the min shows 3 and
// the max stays on "0", the first item added.
void TBoundBoxes::Select(int low, int high) {
    auto pick = [](QComboBox* b, int v) {
        int i = b->findText(QString::number(v));
        if (i >= 0) b->setCurrentIndex(i);
    };
    pick(cbxMin, low);
    pick(cbxMax, high);
}

TBoundBoxes MakeBoundBoxes(const QString& caption, int lo, int hi, int presetLow, int presetHigh) {
    TBoundBoxes b;
    b.row = new QWidget;
    auto* l = new QHBoxLayout(b.row);
    l->setContentsMargins(0, 0, 0, 0);
    b.cbxMin = new QComboBox;
    b.cbxMin->setObjectName("cbxMin");
    b.cbxMax = new QComboBox;
    b.cbxMax->setObjectName("cbxMax");
    b.lblBound = new QLabel(caption);
    b.lblBound->setObjectName("lblBound");
    b.cbxMin->setMinimumWidth(56);
    b.cbxMax->setMinimumWidth(56);
    l->addWidget(b.cbxMin);
    l->addWidget(b.lblBound);
    l->addWidget(b.cbxMax);
    l->addStretch(1);
    b.Fill(lo, hi, presetLow, presetHigh);
    return b;
}

// The two radios share one parent row, so Qt's auto-exclusivity makes checking one uncheck the
// other.
TKeepDelete MakeKeepDelete(bool keepPreset) {
    TKeepDelete k;
    k.row = new QWidget;
    auto* l = new QHBoxLayout(k.row);
    l->setContentsMargins(0, 0, 0, 0);
    k.rdbKeep = new QRadioButton(QStringLiteral("保留"));
    k.rdbKeep->setObjectName("rdbKeep");
    k.rdbDelete = new QRadioButton(QStringLiteral("滤除"));
    k.rdbDelete->setObjectName("rdbDelete");
    l->addWidget(k.rdbKeep);
    l->addWidget(k.rdbDelete);
    l->addStretch(1);
    k.Set(keepPreset);
    return k;
}

bool FltAssistantAvailable() { return FindNamedAction(kActFltAssistant) != nullptr; }

// The action receives the name and setting and writes its answer back into args.Text. For "3~7",
// low is 3 and high is 7. At most 10 characters after the first '~' are read. low and high are
// assigned even when parsing fails, and then hold 0 for the bad part.
bool AskFltAssistant(QWidget* parent, const QString& name, const QString& setting, int& low, int& high) {
    const TNamedAction* act = FindNamedAction(kActFltAssistant);
    if (!act) return false;
    TActionArgs args;
    args.Parent = parent;
    args.Name = name;
    args.Text = setting;
    if (!(*act)(args)) return false;
    const int tilde = args.Text.indexOf('~');
    if (tilde < 0) return false;
    bool ok1 = false, ok2 = false;
    low = args.Text.left(tilde).trimmed().toInt(&ok1);
    high = args.Text.mid(tilde + 1, 10).trimmed().toInt(&ok2);
    return ok1 && ok2;
}

bool ClearBeforeImport(QWidget* parent) {
    // With no SysIni the rule counts as 0, so the user is asked.
    const int rule = SysIni ? SysIni->ReadInteger("SYSTEM", "ClearFlt4Load", 0) : 0;
    if (rule == 1) return true;
    if (rule == 2) return false;
    return ShowQuestion(QStringLiteral("导入文件前需要先清空原有数据吗？"), QMessageBox::Yes | QMessageBox::No, parent) ==
           QMessageBox::Yes;
}

QStringList NumberCaptions(int from, int to, int width) {
    QStringList out;
    // Zero-padded to width: NumberCaptions(1, 4, 2) gives "01".."04"; from greater than to gives
    // an empty list.
    for (int v = from; v <= to; ++v) out << QString("%1").arg(v, width, 10, QChar('0'));
    return out;
}

}  // namespace qzd::gui

// ------------------------------------------------------------------------------------------------
#include "filter/BatFltSet.h"
#include "filter/BatFltSetForm.h"
#include "filter/FilterBase.h"
#include "filter/FltBaseForm.h"

namespace qzd::gui {

bool RunFilterWindow(TfrmFltBase& w, TFilter& f) {
    w.SetFilter(Q(f.FilterStr));
    // The window's own rendering of the loaded text is kept so that an accepted but unedited
    // window can be told apart from a real edit.
    const QString shown = w.GetFilter();
    if (w.exec() != QDialog::Accepted) return false;
    const QString text = w.GetFilter();
    // Unchanged rendering leaves f.FilterStr untouched even when the window spells the same
    // condition differently; both accepted paths return true.
    if (text == shown) return true;
    f.FilterStr = S(text);
    return true;
}

void KeepEditorState(TfrmFltBase& w) {
    // The six tolerance controls get noState before SetKeepState(true) turns on saving of the
    // window's editor state.
    for (QWidget* c : {static_cast<QWidget*>(w.chkCanErr), static_cast<QWidget*>(w.edtCanErr1),
                       static_cast<QWidget*>(w.edtCanErr2), static_cast<QWidget*>(w.chkCanSupErr),
                       static_cast<QWidget*>(w.edtCanSupErr1), static_cast<QWidget*>(w.edtCanSupErr2)})
        c->setProperty("noState", true);
    w.SetKeepState(true);
}

void RunBatAssistant(TfrmSupFltBase& w) {
    // Copies the lines to std::string, lets AutoFltRangeLines rewrite them in place and returns
    // the count it reports in the closing message.
    QStringList lines = SplitFltLines(w.GetMyFilter());
    if (lines.isEmpty()) {
        ShowWarn(Q(kMsgBatAidEmpty), &w);
        return;
    }
    TBatFltSet set;
    if (!AskBatFltSet(&w, false, set)) return;
    std::vector<std::string> l;
    for (const QString& s : lines) l.push_back(S(s));
    const int n = AutoFltRangeLines(S(w.FilterName), l, set);
    QStringList out;
    for (const auto& s : l) out << Q(s);
    // SetMyFilter rebuilds the list, so the selected row is remembered and restored when it still
    // exists.
    const int row = w.lstFilter->currentRow();
    w.SetMyFilter(out.join("\r\n"));
    if (row >= 0 && row < w.lstFilter->count()) w.lstFilter->setCurrentRow(row);
    ShowMsg(Q(BatAidDoneText(n)), &w);
}

QBoxLayout* BoxLayoutOf(QWidget* root, QWidget* child) {
    // Recursion needs std::function. The search goes depth-first through nested layouts only. A
    // layout that holds child but is not a box layout yields nullptr there, and the search goes on
    // in the following sibling items.
    std::function<QBoxLayout*(QLayout*)> walk = [&](QLayout* l) -> QBoxLayout* {
        if (!l) return nullptr;
        if (l->indexOf(child) >= 0) return qobject_cast<QBoxLayout*>(l);
        for (int i = 0; i < l->count(); ++i)
            if (QBoxLayout* b = walk(l->itemAt(i)->layout())) return b;
        return nullptr;
    };
    return walk(root->layout());
}

}  // namespace qzd::gui
