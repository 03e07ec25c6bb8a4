#pragma once
// 批量过滤助手设置: the sample lines (draw results of an issue range, or lines the user typed or
// imported) and the coverage the automatic ranges of the filter pages are fitted to.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <functional>

#include "filter/BatFltSet.h"
#include "shell/FormBase.h"

namespace qzd::gui {

class TfrmBatFltSet : public TfrmFileBase {
    Q_OBJECT
public:
    // noHistory: the history page is disabled (the caller counts only given lines).
    explicit TfrmBatFltSet(bool noHistory = false, QWidget* parent = nullptr);

    // 刷新: the draws of the issue range into the grid.
    void RefreshDraws();
    // 录入 after the input dialog: the typed text normalised; false (message shown) when it is no
    // single line.
    bool AddTypedLine(const QString& text);
    // 导入 of a result file.
    void ImportFile(const QString& path);
    // The lines of the active page; empty gives the refusal and the window stays.
    bool TakeResult();
    TBatFltSet Result;

    QTabWidget* pgcMain = nullptr;
    QComboBox* cbxIssue1 = nullptr;
    QComboBox* cbxIssue2 = nullptr;
    QPushButton* btnRefresh = nullptr;
    QTableWidget* grdDraw = nullptr;
    QListWidget* lstChip = nullptr;
    QPushButton* btnInput = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnClear = nullptr;
    QLabel* lblCount = nullptr;
    QCheckBox* chkDeleteSup = nullptr;
    QSpinBox* edtOverlayRate = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void accept() override;

private:
    void RefreshCount();
};

// Asks the aide's settings; false when cancelled. Tests answer through the hook instead.
bool AskBatFltSet(QWidget* parent, bool noHistory, TBatFltSet& set);
using TBatFltSetHook = std::function<bool(TBatFltSet&)>;
TBatFltSetHook& BatFltSetHook();

}  // namespace qzd::gui
