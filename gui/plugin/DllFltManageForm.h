#pragma once
// 过滤插件管理器: the list of registered plug-ins of one kind (filter plug-ins in section
// "过滤插件", function plug-ins in "功能插件"), in the order of the main window's rows and menu.
// Changes reach qzd.ini only through 确定; the main window builds its rows at start, so new
// filter plug-ins appear after a restart.
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "plugin/PluginRegistry.h"
#include "shell/FormBase.h"

namespace qzd {
class TExtIniFile;
}

namespace qzd::gui {

class TfrmDllFltManage : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmDllFltManage(QWidget* parent = nullptr);

    // 0 = filter plug-ins, 1 = function plug-ins; reloads the grid from the settings.
    void SetWorkType(int type);
    int WorkType() const { return kind_; }
    // The settings file read and written (default: the shared qzd.ini).
    void SetIni(TExtIniFile* ini) { ini_ = ini; }

    void LoadFromIni();
    void SaveToIni();
    // 添加 with a chosen file: reads its name, version and developer; false (message shown) when
    // the file is no plug-in of this kind.
    bool AddFile(const QString& file);
    void DeleteRow();
    void MoveRow(int delta);
    std::vector<TPluginEntry> Entries() const;

    QTableWidget* sgrdDllFlt = nullptr;
    QLabel* lblPath = nullptr;
    QLabel* lblNote = nullptr;
    QPushButton *btnAdd = nullptr, *btnDelete = nullptr, *btnUp = nullptr, *btnDown = nullptr, *btnOk = nullptr,
                *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void AppendRow(const TPluginEntry& e);
    void ShowSelectedPath();
    TExtIniFile* Ini() const;

    TPluginKind kind_ = pkFilter;
    TExtIniFile* ini_ = nullptr;
};

}  // namespace qzd::gui
