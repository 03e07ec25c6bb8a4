#pragma once
// Windows of 平均命中过滤 (TfrmFltShotAvg), 号码遗传过滤 (TfrmFltCodeInherit), 历史指标排除过滤
// (TfrmFltHisItem), 命中组合过滤 (TfrmFltHitComb) and 批量分组分布过滤 (TfrmFltBatFzfb).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "filter/FltBaseForm.h"
#include "filter/HistData.h"

namespace qzd::gui {

class TfraLotFsChip;

class TfrmFltShotAvg : public TfrmSupFltBase {
    Q_OBJECT
public:
    explicit TfrmFltShotAvg(QWidget* parent = nullptr);
    QString GetMyFilter() override;
    void SetMyFilter(const QString& lines) override;
    QString GetOneFilter() override;
    bool CheckInput() override;

    TfraLotFsChip* fraChip = nullptr;
    QLineEdit* edtMinVal = nullptr;
    QLineEdit* edtMaxVal = nullptr;
};

// The issue list of both generation windows: issues before the current one, nearest first.
class TfrmHisIssueBase : public TfrmSupFltBase {
    Q_OBJECT
public:
    TfrmHisIssueBase(const QString& filterName, QWidget* parent = nullptr);
    QComboBox* cbxIssue = nullptr;

protected:
    // The draw of the chosen issue when it has all eight codes; "" otherwise.
    std::string ChosenDraw() const;
    std::vector<THistDraw> issues_;
};

class TfrmFltCodeInherit : public TfrmHisIssueBase {
    Q_OBJECT
public:
    explicit TfrmFltCodeInherit(QWidget* parent = nullptr);
    QString GetOneFilter() override;
    void SetOneFilter(const QString& line) override;
    // 过滤助手's setting: the kind letters and the generation number.
    QString GetHisStatStr() override;

    QComboBox* cbxKind = nullptr;
    QComboBox* cbxMin = nullptr;
    QComboBox* cbxMax = nullptr;
    QLabel* lblPattern = nullptr;
};

class TfrmFltHisItem : public TfrmHisIssueBase {
    Q_OBJECT
public:
    explicit TfrmFltHisItem(QWidget* parent = nullptr);
    QString GetOneFilter() override;
    void SetOneFilter(const QString& line) override;
    // 全部 =>: one line per indicator not yet present; answers the lines added.
    int AddAllIndicators();

    QComboBox* cbxItem = nullptr;
    QLabel* lblPattern = nullptr;
};

class TfrmFltHitComb : public TfrmFltBase {
    Q_OBJECT
public:
    explicit TfrmFltHitComb(QWidget* parent = nullptr);
    QString GetMyFilter() override;
    void SetMyFilter(const QString& lines) override;
    bool CheckInput() override;
    // 录入: the entry normalised to bracket form; false with the check's message shown.
    bool AddCompound(const QString& text);

    QListWidget* lstChips = nullptr;
    QCheckBox* chkValue[9] = {};
};

class TfrmFltBatFzfb : public TfrmFltBase {
    Q_OBJECT
public:
    explicit TfrmFltBatFzfb(QWidget* parent = nullptr);
    QString GetMyFilter() override;
    void SetMyFilter(const QString& lines) override;
    bool CheckInput() override;
    // 添加: files without a group-distribution text are refused together; answers the files added.
    int AddFiles(const QStringList& files);

    QListWidget* lstFiles = nullptr;
    QComboBox* cbxErrMin = nullptr;
    QComboBox* cbxErrMax = nullptr;
    QLabel* lblFileIndex = nullptr;

private:
    void RefreshErrRange();
};

}  // namespace qzd::gui
