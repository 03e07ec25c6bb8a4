#pragma once
// The batch windows: a list of scheme files (批量方案过滤) or of batch lists (批量批量方案过滤), each
// with its tick, and the batch tolerance; the run replaces the main result set, the check shows
// which entries reject which lines. The list is kept from one use to the next (LastBat.tmp,
// LastBB.tmp in the application folder).
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include "shell/FormBase.h"
#include "validate/BatchFilter.h"

namespace qzd::gui {

class TfrmMain;

class TfrmBaseBatchFlt : public TfrmFileBase {
    Q_OBJECT
public:
    TfrmBaseBatchFlt(TfrmMain* main, bool secondLevel, QWidget* parent = nullptr);

    // The list as the window holds it, and back.
    TBatchList List() const;
    void SetList(const TBatchList& list);
    // Adds files (one question per path already listed).
    void AddFiles(const QStringList& files);
    bool LoadFilter(const QString& path);
    bool SaveFilter(const QString& path);
    // Common preparation; "" or the text to show.
    std::string PrepareFilter() const;
    // "批量过滤": the run; answers the result text it showed.
    std::string DoBatchFilter();
    // "过滤校验": the check window of the level (modal).
    void OpenValidate();
    void RefreshCounter();
    bool SecondLevel() const { return second_; }
    // The list file this window keeps between uses.
    std::string LastListFile() const;

    QListWidget* lstFiles = nullptr;
    QLabel* lblCounter = nullptr;
    QCheckBox* chkCanErr = nullptr;
    QSpinBox* edtCanErr1 = nullptr;
    QSpinBox* edtCanErr2 = nullptr;
    QPushButton *btnAdd, *btnDelete, *btnUp, *btnDown, *btnDeleteAll, *btnSelectAll, *btnClearAll, *btnLoad, *btnSaveSet,
        *btnValidate, *btnFilter, *btnClose, *btnHelp;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void Move(int delta);
    void AddEntry(const TBatchEntry& e);

    TfrmMain* main_;
    bool second_;
    bool loaded_ = false;
};

class TfrmBatchFlt : public TfrmBaseBatchFlt {
    Q_OBJECT
public:
    explicit TfrmBatchFlt(TfrmMain* main, QWidget* parent = nullptr) : TfrmBaseBatchFlt(main, false, parent) {}
};

class TfrmBatBatFlt : public TfrmBaseBatchFlt {
    Q_OBJECT
public:
    explicit TfrmBatBatFlt(TfrmMain* main, QWidget* parent = nullptr) : TfrmBaseBatchFlt(main, true, parent) {}
};

}  // namespace qzd::gui
