#pragma once
// Windows of the pattern kinds that look at the codes of a line: 号码个数过滤, 冷门过滤, 定位过滤,
// 交集滤除/交集保留, 数字特征过滤, 特征串过滤 and 进球差过滤. Each builds one condition line from its
// controls and shows a line of the list in them; parsing is the kind's own (core).
#include <QComboBox>
#include <QBoxLayout>
#include <QLabel>
#include <array>

#include "filter/FltBaseForm.h"
#include "filter/FltPickers.h"

namespace qzd::gui {

class TfraLotCodeChip;

// A list window with a line editor laid out in pnlEdit.
class TfrmPatternBase : public TfrmSupFltBase {
    Q_OBJECT
public:
    TfrmPatternBase(const QString& caption, const char* objectName, QWidget* parent);

protected:
    QVBoxLayout* edit_ = nullptr;
    // 过滤助手 button in the editor; asks with GetHisStatStr and hands a range to TakeRange.
    QPushButton* AddAssistantButton(QHBoxLayout* row);
    virtual void TakeRange(int low, int high) { Q_UNUSED(low); Q_UNUSED(high); }
    // The range buttons make no sense for kinds without a range in their lines.
    void HideRangeButtons();
};

class TfrmFltCodeCount : public TfrmPatternBase {
    Q_OBJECT
public:
    explicit TfrmFltCodeCount(const QString& caption, QWidget* parent = nullptr);
    QString GetOneFilter() override;
    void SetOneFilter(const QString& line) override;
    QString GetHisStatStr() override { return grpCode->Checked().join(QString()); }
    TCheckGroup* grpCode = nullptr;
    TBoundBoxes bounds;
    QPushButton* btnFltAssistant = nullptr;

protected:
    void TakeRange(int low, int high) override { bounds.Select(low, high); }
};

class TfrmFltCool : public TfrmPatternBase {
    Q_OBJECT
public:
    explicit TfrmFltCool(const QString& caption, QWidget* parent = nullptr);
    QString GetOneFilter() override;
    void SetOneFilter(const QString& line) override;
    TfraLotCodeChip* fraChip = nullptr;
    TBoundBoxes bounds;
};

class TfrmFltFree : public TfrmPatternBase {
    Q_OBJECT
public:
    explicit TfrmFltFree(const QString& caption, QWidget* parent = nullptr);
    QString GetOneFilter() override;
    void SetOneFilter(const QString& line) override;
    void ImportFile(const QString& path);
    // 开奖结果: every draw of the history as a line.
    void ImportDraws();
    std::array<QComboBox*, 8> cbxPos{};
    QComboBox* cbxAll = nullptr;
    TKeepDelete keep;
    QPushButton* btnAllAny = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnDraws = nullptr;

private:
    void AddImported(const std::vector<std::string>& lines);
};

class TfrmFltIntersection : public TfrmPatternBase {
    Q_OBJECT
public:
    explicit TfrmFltIntersection(const QString& caption, QWidget* parent = nullptr);
    QString GetOneFilter() override;
    void SetOneFilter(const QString& line) override;
    void ImportFile(const QString& path);
    // 保存文件: the lines as a text file.
    void SaveLines(const QString& path);
    TfraLotCodeChip* fraChip = nullptr;
    QLabel* lblInfo = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnSaveFile = nullptr;
};

class TfrmFltCodeEigen : public TfrmPatternBase {
    Q_OBJECT
public:
    explicit TfrmFltCodeEigen(const QString& caption, QWidget* parent = nullptr);
    QString GetOneFilter() override;
    void SetOneFilter(const QString& line) override;
    int AddCond4DelLastIssueAll(const QString& draw) override;
    QString GetHisStatStr() override;
    QComboBox* cbxType = nullptr;
    std::array<QComboBox*, 8> cbxPos{};
    TKeepDelete keep;
    QPushButton* btnFltAssistant = nullptr;

private:
    void RefillPickers();
    QString Pattern() const;
};

class TfrmFltCharacter : public TfrmPatternBase {
    Q_OBJECT
public:
    explicit TfrmFltCharacter(const QString& caption, QWidget* parent = nullptr);
    QString GetOneFilter() override;
    void SetOneFilter(const QString& line) override;
    QString GetHisStatStr() override { return cbxPattern->currentText().trimmed(); }
    // 全部2码 / 全部3码.
    void AddAllOfLength(int length);
    QComboBox* cbxPattern = nullptr;
    TBoundBoxes bounds;
    TKeepDelete keep;
    QPushButton* btnAll2 = nullptr;
    QPushButton* btnAll3 = nullptr;
    QPushButton* btnFltAssistant = nullptr;

protected:
    void TakeRange(int low, int high) override { bounds.Select(low, high); }
};

class TfrmFltDecVal : public TfrmPatternBase {
    Q_OBJECT
public:
    explicit TfrmFltDecVal(const QString& caption, QWidget* parent = nullptr);
    QString GetOneFilter() override;
    void SetOneFilter(const QString& line) override;
    TCheckGroup* grpMatch = nullptr;
    TCheckGroup* grpValue = nullptr;  // "-12" .. "-1", "+0", "+1" .. "+12"

private:
    void RefreshValues();
};

}  // namespace qzd::gui
