#pragma once
// Windows of the pattern kinds that look at the matches of a line: 310个数过滤, 310命中过滤,
// 单注组合特征过滤, 比分过滤, 比分个数过滤 and 冷门比分过滤.
#include <QLineEdit>

#include "filter/FltPatternForms.h"
#include "filter/LotFunc.h"

namespace qzd::gui {

// The sixteen score boxes, grouped 主胜 / 平 / 主负.
class TScoreBoxes : public QGroupBox {
    Q_OBJECT
public:
    explicit TScoreBoxes(const QString& title, QWidget* parent = nullptr);
    static const QStringList& Captions();  // "1-0", "2-0", …
    // Bit home * 4 + away of every checked score.
    uint16_t Set() const;
    void SetSet(uint16_t set);
    QStringList Checked() const;  // captions in box order
    std::vector<QCheckBox*> boxes;
};

// A list window whose lines end in a value list ("0".."4", enabled up to the matches chosen).
class TfrmMatchValueBase : public TfrmPatternBase {
    Q_OBJECT
public:
    TfrmMatchValueBase(const QString& caption, const char* objectName, QWidget* parent);
    TCheckGroup* grpMatch = nullptr;
    TCheckGroup* grpValue = nullptr;

protected:
    // Adds the match and value groups to the editor (at the current end of edit_).
    void AddMatchGroup();
    void AddValueGroup();
    void RefreshValues();
    // The checked values as "1,2"; refusals with the spec's messages.
    bool CheckMatchesAndValues(QString& values);
    void ShowValues(const TByteSet& values);
    void TakeRange(int low, int high) override;
};

class TfrmFlt310Count : public TfrmMatchValueBase {
    Q_OBJECT
public:
    explicit TfrmFlt310Count(const QString& caption, QWidget* parent = nullptr);
    QString GetOneFilter() override;
    void SetOneFilter(const QString& line) override;
    QString GetHisStatStr() override { return cbxType->currentText() + ":" + grpMatch->Flags(); }
    QComboBox* cbxType = nullptr;
    QPushButton* btnFltAssistant = nullptr;
};

class TfrmFlt310Hit : public TfrmMatchValueBase {
    Q_OBJECT
public:
    explicit TfrmFlt310Hit(const QString& caption, QWidget* parent = nullptr);
    QString GetOneFilter() override;
    void SetOneFilter(const QString& line) override;
    // 导入足彩 of a text file.
    void ImportFile(const QString& path);
    QString Pattern() const;
    std::array<std::array<QCheckBox*, 3>, 4> chkOutcome{};  // per match: 3, 1, 0
    QPushButton* btnImport = nullptr;
};

class TfrmFltChipComb : public TfrmFltBase {
    Q_OBJECT
public:
    explicit TfrmFltChipComb(const QString& caption, QWidget* parent = nullptr);
    QString GetMyFilter() override;
    void SetMyFilter(const QString& lines) override;
    QCheckBox* chkSum = nullptr;
    QComboBox* cbxSum = nullptr;
    std::array<QCheckBox*, 6> chkPair{};
    std::array<QComboBox*, 6> cbxOp{};
};

class TfrmFltScore : public TfrmPatternBase {
    Q_OBJECT
public:
    explicit TfrmFltScore(const QString& caption, QWidget* parent = nullptr);
    QString GetOneFilter() override;
    void SetOneFilter(const QString& line) override;
    std::array<QRadioButton*, 4> rdbMatch{};
    TScoreBoxes* grpScore = nullptr;
};

class TfrmFltScoreCount : public TfrmMatchValueBase {
    Q_OBJECT
public:
    explicit TfrmFltScoreCount(const QString& caption, QWidget* parent = nullptr);
    QString GetOneFilter() override;
    void SetOneFilter(const QString& line) override;
    QString GetHisStatStr() override;
    TScoreBoxes* grpScore = nullptr;
    QPushButton* btnFltAssistant = nullptr;
};

class TfrmFltScoreCool : public TfrmMatchValueBase {
    Q_OBJECT
public:
    explicit TfrmFltScoreCool(const QString& caption, QWidget* parent = nullptr);
    QString GetOneFilter() override;
    void SetOneFilter(const QString& line) override;
    TScoreBoxes* grpScore = nullptr;
    std::array<QLineEdit*, 4> edtScore{};
};

}  // namespace qzd::gui
