#pragma once
// Column ③ of the main window: the result list with its page bar, the line total and the button
// "打印". The list shows one page of the main result set; an empty list holds a single empty row.
#include <QPoint>

#include "main/MainColumn.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qzd::gui {

class TResultColumn : public TMainColumn {
    Q_OBJECT
public:
    // menu: "结果处理" (header button and right-click menu); print: the action of "打印"; edit and
    // remove: the menu's "投注编辑(&E)" and "删除选中注", enabled by the row a right click hits.
    TResultColumn(QMenu* menu, QAction* print, QAction* edit, QAction* remove, QWidget* parent = nullptr);

    // Fills the list with the given page of the main result set and puts the number in the page field.
    void ShowPage(int page);
    // The line total and the page count; answers the chance estimate of the set ("" when none).
    QString ShowCounts();
    // An empty list (one empty row) with the line total 0.
    void Clear();
    // False for a list of at most one row whose text is empty.
    bool HasResult() const;
    void GoPage(int delta);  // -1 previous, +1 next, 0 the field as it is
    // Right click at a row (-1: not on a row); returns whether the menu opened.
    bool Popup(int row, const QPoint& globalPos);

    QTableWidget* lstResult = nullptr;
    QLineEdit* edtPage = nullptr;
    QLabel* lblPageCount = nullptr;
    QPushButton *btnPrev = nullptr, *btnNext = nullptr, *btnGo = nullptr, *btnPrint = nullptr;
    QLabel* lblTotal = nullptr;

signals:
    // A double click on a bet line: edit it.
    void editRequested();

private:
    void BuildList();
    void BuildPageBar();
    void BuildFooter(QAction* print);
    void SetEmptyRow();

    QMenu* menu_;
    QAction* edit_;
    QAction* remove_;
};

}  // namespace qzd::gui
