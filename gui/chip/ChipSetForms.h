#pragma once
// Settings dialogs of the bet modes: group bankers, group overlay, banker positions and cool-code
// expansion. Each is preset from its text and returns the text the bet generator reads.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

#include "chip/ChipFrames.h"
#include "filter/FltBaseForm.h"

namespace qzd::gui {

// Fills a drop-down with the numbers lo..hi.
void FillNumbers(QComboBox* box, int lo, int hi);
// Selects the number v in a drop-down of numbers (the last item when v is beyond).
void SelectNumber(QComboBox* box, int v);

// Base of the grouped-bet editors: the position check list with the team names, the quick buttons
// 主队 and 客队, the bounds cbxMin / cbxMax and 保留 / 滤除.
class TfrmFzFltBase : public TfrmSupFltBase {
    Q_OBJECT
public:
    explicit TfrmFzFltBase(const QString& caption, QWidget* parent = nullptr);
    // "Y"/"n" per position.
    QString SelectStr() const;
    void SetSelectStr(const QString& flags);
    void SetTeams(const std::string& issue);
    // The statistics setting handed to 过滤助手: the position flags.
    QString GetHisStatStr() override { return SelectStr(); }
    // 过滤助手: a range that comes back is selected in the bounds.
    void FltAssistant();
    virtual void TakeRange(int low, int high);

    std::array<QCheckBox*, 8> chkPos{};
    QPushButton* btnHost = nullptr;
    QPushButton* btnGuest = nullptr;
    QComboBox* cbxMin = nullptr;
    QComboBox* cbxMax = nullptr;
    QLabel* lblRange = nullptr;
    QRadioButton* rdbKeep = nullptr;
    QRadioButton* rdbDelete = nullptr;
    QPushButton* btnFltAssistant = nullptr;

protected:
    // Hides what the settings dialogs do not use: 保留 / 滤除.
    void AsSettingsDialog();
    QVBoxLayout* editLayout_ = nullptr;
};

// "分组胆拖设置": lines "FFFFFFFF:min-max", joined with ";" on confirmation.
class TfrmFZDTSet : public TfrmFzFltBase {
    Q_OBJECT
public:
    explicit TfrmFZDTSet(QWidget* parent = nullptr);
    void SetOneFilter(const QString& line) override;
    QString GetOneFilter() override;
    void TakeRange(int low, int high) override;
    void SetSettings(const QString& text) { SetMyFilter(text); }
    QString Settings() { return SplitFltLines(GetMyFilter()).join(';'); }

private:
    void RefreshBounds();
    int wantMin_ = 2;
    int wantMax_ = 6;
};

// "分组叠加设置": lines of 32 flags (position × rank), ":", min, "-", max.
class TfrmFZDJSet : public TfrmFzFltBase {
    Q_OBJECT
public:
    explicit TfrmFZDJSet(QWidget* parent = nullptr);
    void SetOneFilter(const QString& line) override;
    QString GetOneFilter() override;
    void SetSettings(const QString& text) { SetMyFilter(text); }
    QString Settings() { return SplitFltLines(GetMyFilter()).join(';'); }
    // Rank button: every box of the rank to the opposite of position 1's box.
    void ToggleRank(int rank);

    std::array<std::array<QCheckBox*, 4>, 8> chkRank{};
};

// "复式胆注选择": the banker mask, "Y"/"n" per position.
class TfrmFsKeepSet : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmFsKeepSet(QWidget* parent = nullptr);
    void SetMask(const QString& mask);
    QString Mask() const;
    std::array<QCheckBox*, 8> chkPos{};
};

// "冷号注水": cool bet on a toggle grid whose cells are the codes outside the compound bet.
class TfrmCoolImmit : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmCoolImmit(const std::string& compound, QWidget* parent = nullptr);
    // "cool:min-max"; a preset is taken only when its ":" stands after the 7th character.
    void SetSettings(const QString& text);
    QString Settings() const;

    TfraLotCodeChip* fraChip = nullptr;
    QComboBox* cbxMin = nullptr;
    QComboBox* cbxMax = nullptr;
};

}  // namespace qzd::gui
