/*
 * Keeps the marking of idle advanced and plug-in rows current. InstallFltRowMarks connects each
 * row's tick toggle and text change to RefreshFltRowMarks and runs it once. Each refresh
 * re-evaluates every row, restyles its box and field, and replaces the factory's idle-condition
 * list with the names found in row order.
 */
#include "filter/FltRowMarks.h"

#include <QBrush>
#include <QFont>

#include "main/MainWindow.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {

// Every row of the advanced pages (1..33) and the plug-in page.
template <class Fn>
void ForEachRow(TfrmMain& main, Fn fn) {
    // Index 0 of supRows is skipped, as is any advanced row without a check box; plug-in rows are
    // all visited.
    for (size_t n = 1; n < main.supRows.size(); ++n)
        if (main.supRows[n].chk) fn(main.supRows[n]);
    for (auto& r : main.dllRows) fn(r);
}

}  // namespace

bool IsIdleRow(const TFltRow& row) {
    // Whitespace-only text counts as empty, so such a row is never idle.
    return row.chk && row.edt && !row.chk->isChecked() && !row.edt->text().trimmed().isEmpty();
}

void MarkIdle(QWidget* w, bool idle) {
    if (!w) return;
    QFont f = w->font();
    f.setItalic(idle);
    w->setFont(f);
    w->setProperty("idleCondition", idle);
    // Replaces the widget's whole style sheet; unmarking clears it to an empty sheet.
    w->setStyleSheet(idle ? QStringLiteral("color:#808080") : QString());
}

void MarkIdleItem(QListWidgetItem* item, bool idle) {
    if (!item) return;
    QFont f = item->font();
    f.setItalic(idle);
    item->setFont(f);
    item->setForeground(idle ? QBrush(Qt::gray) : QBrush());
    item->setToolTip(idle ? QString::fromUtf8(kIdleRowHint) : QString());
}

void RefreshFltRowMarks(TfrmMain& main) {
    std::vector<std::string> idle;
    ForEachRow(main, [&idle](TFltRow& r) {
        const bool on = IsIdleRow(r);
        MarkIdle(r.chk, on);
        MarkIdle(r.edt, on);
        // The box keeps the filter name as its hint; the hint about the tick goes on the field.
        r.edt->setToolTip(on ? QString::fromUtf8(kIdleRowHint) : QString());
        if (on) idle.push_back(S(r.Name));
    });
    // The list is rebuilt on every call, so unticking or emptying a row drops its name at once.
    main.Factory().SetIdleConditions(std::move(idle));
}

void InstallFltRowMarks(TfrmMain& main) {
    if (main.chkTotalErr) main.chkTotalErr->setToolTip(QString::fromUtf8(kTotalErrHint));
    TfrmMain* m = &main;
    ForEachRow(main, [m](TFltRow& r) {
        QObject::connect(r.chk, &QCheckBox::toggled, m, [m] { RefreshFltRowMarks(*m); });
        QObject::connect(r.edt, &QLineEdit::textChanged, m, [m] { RefreshFltRowMarks(*m); });
    });
    RefreshFltRowMarks(main);
}

}  // namespace qzd::gui
