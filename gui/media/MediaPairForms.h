#pragma once
// The pair windows: 媒体同对同错过滤 (TfrmFltMtSameHit) and 超级媒体对比过滤 (TfrmFltSupMComp).
// Step one is the tip list (the first line of the condition text), step two the lines built from
// two of its tips and the range(s).
#include <QComboBox>
#include <QLabel>
#include <QListWidget>

#include "filter/FltBaseForm.h"
#include "filter/HistData.h"

namespace qzd::gui {

class TfrmMtPairBase : public TfrmSupFltBase {
    Q_OBJECT
public:
    TfrmMtPairBase(const QString& filterName, bool compare, QWidget* parent = nullptr);

    QString GetMyFilter() override;
    void SetMyFilter(const QString& lines) override;
    QString GetOneFilter() override;
    void SetOneFilter(const QString& line) override;

    std::vector<TMediaTip> Tips() const;
    void SetTips(const std::vector<TMediaTip>& tips);
    void AddTip(const QString& name, const QString& tip);
    bool ImportTips(const QString& path);
    bool ExportTips(const QString& path);
    // 添加全部 (every pair i < j) and 按序添加 ((1, 2), (3, 4), ...); answer the lines added.
    int AddAllPairs();
    int AddPairsInOrder();
    bool ExportTemplate(const QString& name);
    bool ApplyTemplate(const QString& name);
    // The history button: the pair (and kind) the statistics chart, "" when a name is missing.
    QString GetHisStatStr() override;
    // Asks the statistics for the chosen pair and takes its range; false when refused or cancelled.
    bool AskHistoryRange();

    QListWidget* lstTips = nullptr;
    QLabel* lblTipIndex = nullptr;
    QComboBox* cbxMediaA = nullptr;
    QComboBox* cbxMediaB = nullptr;
    QComboBox* cbxKind = nullptr;  // same-hit only
    QComboBox* cbxMin = nullptr;
    QComboBox* cbxMax = nullptr;
    QComboBox* cbxMin2 = nullptr;  // compare only
    QComboBox* cbxMax2 = nullptr;

protected:
    // The line of two tips with the editor's range(s).
    virtual std::string MakeLine(const TMediaTip& a, const TMediaTip& b) const = 0;
    void RefreshTipCombos();
    bool compare_;
};

class TfrmFltMtSameHit : public TfrmMtPairBase {
    Q_OBJECT
public:
    explicit TfrmFltMtSameHit(QWidget* parent = nullptr);

protected:
    std::string MakeLine(const TMediaTip& a, const TMediaTip& b) const override;
};

class TfrmFltSupMComp : public TfrmMtPairBase {
    Q_OBJECT
public:
    explicit TfrmFltSupMComp(QWidget* parent = nullptr);

protected:
    std::string MakeLine(const TMediaTip& a, const TMediaTip& b) const override;
};

}  // namespace qzd::gui
