#pragma once
// 媒体投注编辑 (TfrmMtChipEdit): the chip edit dialog for one media tip, with the media's name and
// the 自动添加注数 box. A tip need not be a complete bet.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <string>

#include "shell/FormBase.h"

namespace qzd::gui {

class TfraLotFsChip;

class TfrmMtChipEdit : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmMtChipEdit(QWidget* parent = nullptr);

    void SetIssue(const std::string& issue);
    void SetChip(const QString& chip);
    QString GetChip() const;
    QString MediaName() const { return cbxMediaName->currentText().trimmed(); }
    bool AutoCount() const { return chkAutoCount->isChecked(); }
    // The name a list takes: with "_" and the tip's line count when 自动添加注数 is checked.
    QString NameForList() const;

    QComboBox* cbxMediaName = nullptr;
    QCheckBox* chkAutoCount = nullptr;
    TfraLotFsChip* fraChip = nullptr;
    QLabel* lblInfo = nullptr;

    // 确定: keeps the 自动添加注数 box in the settings file.
    void accept() override;
};

}  // namespace qzd::gui
