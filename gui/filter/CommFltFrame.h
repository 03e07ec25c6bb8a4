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
    // A click on row i's label: 过滤助手 on that indicator's history; a range taken back is
    // selected in the row's bounds. False when nothing came back.
    bool RowAssistant(int i);

    std::array<QCheckBox*, kCommRowCount> chkComm{};
    std::array<QComboBox*, kCommRowCount> cbxMin{};
    std::array<QComboBox*, kCommRowCount> cbxMax{};
    std::array<QCheckBox*, kCommRowCount> chkCanErr{};
    std::array<QLabel*, kCommRowCount> lblCommFlt{};

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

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
