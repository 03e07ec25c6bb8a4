#pragma once
// 媒体命中范围批量设置 (TfrmSupFltShotSet): ranges for the super media lines by the size of their tips.
#include <QCheckBox>
#include <QComboBox>
#include <vector>

#include "filter/MediaEdit.h"
#include "shell/FormBase.h"

namespace qzd::gui {

class TfrmSupFltShotSet : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSupFltShotSet(QWidget* parent = nullptr);
    std::vector<TShotSetRow> Rows() const;
    void SetRows(const std::vector<TShotSetRow>& rows);
    bool SaveToFile(const QString& path);
    bool LoadFromFile(const QString& path);

    QCheckBox* chkAllMedia = nullptr;  // 全部媒体 (else the selected lines)
    QCheckBox* chkRow[12] = {};
    QComboBox* cbx[12][4] = {};

private:
    std::vector<TShotSetRow> classes_;
};

}  // namespace qzd::gui
