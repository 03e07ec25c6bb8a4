#pragma once
// Column ② of the main window: the filter pages (常规, 高级A..C with the 33 advanced rows, the
// plug-in rows) and the total tolerance with the button "过滤 >>". The column turns its rows into
// a filter set and back; building and running the filters is the window's.
#include <QString>
#include <array>
#include <vector>

#include "main/MainColumn.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace qzd {
class TFilterFactory;
}

namespace qzd::gui {

class TfrmCommFlt;

// One row of the advanced or plug-in filter pages.
struct TFltRow {
    QString Name;     // filter name (factory key)
    QString LibPath;  // plug-in rows: the library
    QCheckBox* chk = nullptr;
    QLineEdit* edt = nullptr;
    QPushButton* btn = nullptr;
    QCheckBox* chkErr = nullptr;
};

// Condition texts are shown on one line: line breaks become ";" (and back).
QString FltToEdit(const std::string& text);
std::string EditToFlt(const QString& text);

class TFilterColumn : public TMainColumn {
    Q_OBJECT
public:
    // The rows are the window's: sup (index 1..33) and dll (made here from the settings section
    // "过滤插件"). menu: the header's menu "过滤操作"; run: the action of "过滤 >>".
    TFilterColumn(std::array<TFltRow, 34>& sup, std::vector<TFltRow>& dll, QMenu* menu, QAction* run,
                  QWidget* parent = nullptr);

    // A row's tolerance box is enabled only when the row and 总容错 are checked.
    void RefreshCanErr();
    // "选择" / "容错" of an advanced page (0..2) or the plug-in page (3).
    void ToggleRows(int page, bool tolerance);
    // Clears the common page and every row, and unchecks 总容错.
    void Clear();
    // The filter set from the common page and the checked rows; false when the common filter
    // cannot be made.
    bool Fill(TFilterFactory& factory) const;
    // The stored total tolerance is the drop-downs' range, whether 总容错 is on or not.
    void StoreTotalErr(TFilterFactory& factory) const;
    // The pages from the filter set (rows, common page, total tolerance).
    void Restore(TFilterFactory& factory);
    // A range "low ~ high" from the assistant: 总容错 on with the two values; anything else is ignored.
    void SetTotalRange(const QString& range);

    QTabWidget* pgcFilter = nullptr;
    TfrmCommFlt* frmCommFlt = nullptr;
    QCheckBox* chkTotalErr = nullptr;
    QComboBox* cbxTotalErr1 = nullptr;
    QComboBox* cbxTotalErr2 = nullptr;
    QPushButton* btnFilter = nullptr;

signals:
    // A check box, condition field or tolerance setting changed (the scheme changes with it).
    void changed();
    // A row's button: edit its condition in the filter's own window.
    void rowOpened(qzd::gui::TFltRow* row);
    // "≤总容错≤" was clicked.
    void totalErrAssistant();

private:
    QWidget* BuildCommPage();
    QWidget* BuildSupPage(int page);
    QWidget* BuildDllPage();
    void BuildFooter(QAction* run);
    // The page's "选择" and "容错" buttons in its first grid row.
    void AddPageButtons(QGridLayout* g, int page, const QString& selName, const QString& errName);
    // The row's controls in grid row r, wired to the column.
    void PlaceRow(QGridLayout* g, int r, TFltRow& row);

    std::array<TFltRow, 34>& sup_;
    std::vector<TFltRow>& dll_;
};

}  // namespace qzd::gui
