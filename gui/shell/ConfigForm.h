#pragma once
// The settings window "系统设置": the program switches of section SYSTEM of qzd.ini on three
// tabs, followed by the pages that features register for settings of their own.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <vector>

#include "shell/FormBase.h"

namespace qzd::gui {

class TConfigPage;

class TfrmBaseConfig : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmBaseConfig(QWidget* parent = nullptr);
    // Controls from SYSTEM (defaults of the settings file; the update box starts unticked).
    void LoadConfig();
    // Every control to SYSTEM in one write of the file, each registered page applied, and the
    // running program takes the default folder, the report switches and the undo settings at
    // once. Proxy and data-server settings are read where they are used. A data-server address
    // that is no web address is refused before anything is written: the page shows the field
    // and the message says why; false then.
    bool SaveConfig();
    // Screen size and memory.
    void GetSysInfo();

    QTabWidget* pgcConfig = nullptr;
    QLabel* lblScreen = nullptr;
    QLabel* lblPhysMemory = nullptr;
    QLabel* lblAvailMemory = nullptr;
    QCheckBox* chkShowExceed = nullptr;
    QCheckBox* chkAutoUpdateInfo = nullptr;
    QLineEdit* edtDefaultFileDir = nullptr;
    QCheckBox* chkShowChipInfo = nullptr;
    QCheckBox* chkShowFilterInfo = nullptr;
    QCheckBox* chkUncombineBeforeFlt = nullptr;
    QCheckBox* chkAutoLoadProj = nullptr;
    QCheckBox* chkReDo = nullptr;
    QSpinBox* edtRedoTimes = nullptr;
    QComboBox* cbxClearFlt4Load = nullptr;  // kept hidden: 提示 / 是 / 否
    QRadioButton* rdbUseProxy = nullptr;
    QRadioButton* rdbUseSysProxy = nullptr;
    QRadioButton* rdbNotUseProxy = nullptr;
    QLineEdit* edtProxyIP = nullptr;
    QLineEdit* edtProxyPort = nullptr;
    QLineEdit* edtDatUrl = nullptr;
    // The pages registered by features, in the order they are shown after the three tabs.
    std::vector<TConfigPage*> Pages;

private:
    QWidget* BuildGeneralTab();
    QWidget* BuildChipTab();
    QWidget* BuildNetworkTab();
    void AddRegisteredPages();
    void RefreshEnabled();
    QWidget* tabNetwork_ = nullptr;
};

class TfrmConfig : public TfrmBaseConfig {
    Q_OBJECT
public:
    using TfrmBaseConfig::TfrmBaseConfig;
};

}  // namespace qzd::gui
