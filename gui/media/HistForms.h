#pragma once
// Windows of the history and hit kinds: 开奖历史过滤 (TfrmFltKjRecord), 命中场次过滤
// (TfrmFltShotNum) with its batch range window 正确度批量命中范围设置 (TfrmUserShotSet).
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

#include "filter/FltBaseForm.h"

namespace qzd::gui {

class TfraLotFsChip;

class TfrmFltKjRecord : public TfrmFltBase {
    Q_OBJECT
public:
    explicit TfrmFltKjRecord(QWidget* parent = nullptr);
    QString GetMyFilter() override;
    void SetMyFilter(const QString& lines) override;
    bool CheckInput() override;

    QCheckBox* chkDis[9] = {};
    QTableWidget* grdHistory = nullptr;
};

class TfrmUserShotSet : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmUserShotSet(QWidget* parent = nullptr);
    // The margins as read (1/10000); false with the message shown when one is outside 0..8.
    bool ReadMargins(int64_t& below, int64_t& above);
    std::string UserChip() const;

    TfraLotFsChip* fraChip = nullptr;
    QLineEdit* edtMinVal = nullptr;
    QLineEdit* edtMaxVal = nullptr;

protected:
    void accept() override;
};

class TfrmFltShotNum : public TfrmSupFltBase {
    Q_OBJECT
public:
    explicit TfrmFltShotNum(QWidget* parent = nullptr);
    void SetOneFilter(const QString& line) override;
    QString GetOneFilter() override;
    // 开奖结果 (after the question) and 批量设置 with the given setting window answers.
    int ImportDraws();
    int ApplyShotRate(const std::string& userChip, int64_t below, int64_t above);

    TfraLotFsChip* fraChip = nullptr;
    QComboBox* cbxMin = nullptr;
    QComboBox* cbxMax = nullptr;
    QRadioButton* rdbKeep = nullptr;
    QRadioButton* rdbDelete = nullptr;
};

}  // namespace qzd::gui
