#pragma once
// 媒体回填 (TfrmMTTZ): turns a list of media tips into one compound bet. For every position the
// share of each code among the tips is shown as a bar; the codes whose share reaches the chosen
// probability make the bet, which 确 定 hands to the main window's bet entry.
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <array>

#include "shell/FormBase.h"

namespace qzd::gui {

class TfrmMTTZ : public TfrmFileBase {
    Q_OBJECT
public:
    explicit TfrmMTTZ(QWidget* parent = nullptr);

    // Starts the list with the tips of the issue.
    void SetIssue(const QString& issue);
    QString Issue() const { return issue_; }
    void AddTips(const QStringList& tips);
    // 导入文件 / 导入数据 / 删除 / 清空.
    void ImportFile();
    void ImportData();
    void DeleteTip();
    void ClearTips();
    QStringList Tips() const;
    // Counts the list again and shows the bars and the bet.
    void Recount();
    // The bet for the current threshold (bracket form).
    QString Chip() const { return chip_; }

    void done(int r) override;

    QListWidget* lstTips = nullptr;
    QPushButton *btnImportFile = nullptr, *btnImportData = nullptr, *btnDelete = nullptr, *btnClear = nullptr;
    std::array<std::array<QProgressBar*, 4>, 8> barCode{};
    QSlider* tbRange = nullptr;
    QLabel* lblRange = nullptr;
    QLabel* lblChip = nullptr;
    QPushButton *btnOK = nullptr, *btnClose = nullptr, *btnHelp = nullptr;

private:
    QString issue_;
    QString chip_;
};

}  // namespace qzd::gui
