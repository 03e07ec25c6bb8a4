#pragma once
// 超级媒体过滤 (TfrmFltSupMedia): the tip lines with their check marks, the editor of one line, the
// imports, saves, validation and templates, and the page " 批量媒体过滤 " that runs many super media
// files at once (过 滤) or checks them against lines (批量校验, window 批量超媒过滤校验).
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include "filter/MediaBatch.h"
#include "filter/MediaEdit.h"
#include "filter/FltBaseForm.h"

namespace qzd::gui {

class TfraLotFsChip;

class TfrmFltSupMedia : public TfrmSupFltBase {
    Q_OBJECT
public:
    explicit TfrmFltSupMedia(QWidget* parent = nullptr);

    QString GetMyFilter() override;
    void SetMyFilter(const QString& lines) override;
    void SetOneFilter(const QString& line) override;
    QString GetOneFilter() override;
    bool CheckInput() override;

    // The operations of the buttons.
    void SetAllMarks(int how);  // 0 all, 1 none, 2 invert
    void SortLines(bool bySize);
    bool ValidateLines();       // 过滤条件验证
    bool ImportFile(const QString& path);
    bool ImportDatabase();
    bool ImportHistory();
    bool SaveJsm(const QString& path);
    int SaveToDatabase();
    bool ExportTemplate(const QString& name);
    bool ApplyTemplate(const QString& name);
    bool ImportTemplate(const QString& name);
    // 批量条件设置 (all lines or the selected ones) and 正确度批量条件设置; answer the lines changed.
    int ApplyShotSet(const std::vector<TShotSetRow>& rows, bool allLines);
    int ApplyShotRate(const std::string& reference, int64_t below, int64_t above);
    // 媒体号码统计: the tips to the 310 statistics; its three choices appended as lines (answers 3),
    // or 0 when refused or cancelled.
    int MediaCodeStat();
    // 媒体数据统计分析: the single media statistics window.
    void ShowMediaStat();
    // Batch page.
    TMediaBatch Batch() const;
    void SetBatch(const TMediaBatch& batch);
    bool BatchFilter();
    bool BatchCheck();
    bool SaveBatch(const QString& path);
    bool LoadBatch(const QString& path);

    QComboBox* cbxMediaName = nullptr;
    TfraLotFsChip* fraChip = nullptr;
    QComboBox* cbxMin = nullptr;
    QComboBox* cbxMax = nullptr;
    QComboBox* cbxMin2 = nullptr;
    QComboBox* cbxMax2 = nullptr;
    QRadioButton* rdbKeep = nullptr;
    QRadioButton* rdbDelete = nullptr;
    // 普通模式 / 批量修改: in the second, a change of an editor field rewrites that field in every
    // selected line.
    QRadioButton* rdbEditMod = nullptr;
    QRadioButton* rdbModifyMod = nullptr;
    QListWidget* lstFiles = nullptr;
    QCheckBox* chkTotalErr = nullptr;
    QSpinBox* edtTotalMin = nullptr;
    QSpinBox* edtTotalMax = nullptr;

protected:
    // The range buttons move the hit range (field 4) or the second range (field 5).
    void ShiftSelected(TRangeShift shift, bool second) override;

private:
    std::vector<std::string> Lines() const;  // with marks
    std::vector<size_t> SelectedRows() const;  // ascending
    void SetLines(const std::vector<std::string>& lines);
    void BuildEditor();
    void BuildButtons();
    void BuildBatchPage();
    void ConnectBatchModify();
    // 批量修改: answers the lines changed (0 in 普通模式 or while a line is being shown).
    int ModifySelected(TSupField field, const std::string& value);
    bool showingLine_ = false;
};

}  // namespace qzd::gui
