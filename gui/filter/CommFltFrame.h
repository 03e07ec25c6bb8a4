#pragma once
// The 常规 page: the fourteen rows of the common filter "常用过滤", each with its box, its two
// bounds and its tolerance box. The page model and the condition texts come from core.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QWidget>
#include <array>
#include <string>

#include "filter/CommFilter.h"

namespace qzd::gui {

class TfrmCommFltBase : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCommFltBase(QWidget* parent = nullptr);

    // The page as the core model sees it.
    TCommFltPage Page() const;
    void SetPage(const TCommFltPage& page);
    // Condition text ("name:min~max;" per checked row) and tolerance text ("name|" per row).
    std::string GetFilter() const;
    std::string GetCanError() const;
    void SetFilter(const std::string& text);
    void SetCanError(const std::string& text);
    void Clear();
    // The main window tells the page the state of its total-tolerance box.
    void SetTotalErr(bool on);
    // "选择" / "容错".
    void ToggleChecked();
    void ToggleCanErr();
    // "↓批量过滤助手": the bounds of the checked rows fitted to the aide's lines.
    void BatAssistant();

    std::array<QCheckBox*, kCommRowCount> chkComm{};
    std::array<QComboBox*, kCommRowCount> cbxMin{};
    std::array<QComboBox*, kCommRowCount> cbxMax{};
    std::array<QCheckBox*, kCommRowCount> chkCanErr{};
    std::array<QLabel*, kCommRowCount> lblCommFlt{};

signals:
    void changed();

private:
    void RefreshRow(int i);
    bool totalErr_ = false;
    bool loading_ = false;
};

class TfrmCommFlt : public TfrmCommFltBase {
    Q_OBJECT
public:
    using TfrmCommFltBase::TfrmCommFltBase;
};

}  // namespace qzd::gui
