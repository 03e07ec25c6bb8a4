#include "shell/ConfigForm.h"

#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "model/LotteryGlobals.h"
#include "shell/AppPaths.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {
const char* kSys = "SYSTEM";

QCheckBox* Check(const QString& text, const char* name) {
    auto* c = new QCheckBox(text);
    c->setObjectName(name);
    return c;
}

// Physical and available memory in MB from the kernel's counters.
void MemoryMb(int& total, int& avail) {
    total = avail = 0;
    QFile f("/proc/meminfo");
    if (!f.open(QIODevice::ReadOnly)) return;
    for (const QByteArray& line : f.readAll().split('\n')) {
        auto kb = [&](const char* key) { return line.startsWith(key) ? line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong() : -1; };
        if (long long v = kb("MemTotal:"); v >= 0) total = static_cast<int>((v * 1024 + 524288) / 1048576);
        if (long long v = kb("MemAvailable:"); v >= 0) avail = static_cast<int>((v * 1024 + 524288) / 1048576);
    }
}
}  // namespace

TfrmBaseConfig::TfrmBaseConfig(QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmConfig");
    setWindowTitle(QStringLiteral("系统设置"));
    HelpContext = 601;
    auto* lay = new QVBoxLayout(this);
    pgcConfig = new QTabWidget;
    pgcConfig->setObjectName("pgcConfig");
    lay->addWidget(pgcConfig);

    auto* t1 = new QWidget;
    auto* f1 = new QFormLayout(t1);
    lblScreen = new QLabel;
    lblScreen->setObjectName("lblScreen");
    auto* screenRow = new QHBoxLayout;
    screenRow->addWidget(lblScreen);
    auto* btnDisplay = new QPushButton(QStringLiteral("设置"));
    btnDisplay->setObjectName("btnDisplay");
    btnDisplay->setEnabled(false);  // the desktop's own display settings
    screenRow->addWidget(btnDisplay);
    screenRow->addStretch(1);
    f1->addRow(QStringLiteral("屏幕分辨率："), screenRow);
    lblMemory = new QLabel;
    lblMemory->setObjectName("lblMemory");
    f1->addRow(QStringLiteral("内存："), lblMemory);
    chkShowExceed = Check(QStringLiteral("显示过期彩票期号"), "chkShowExceed");
    chkAutoUpdateInfo = Check(QStringLiteral("自动检测软件升级信息"), "chkAutoUpdateInfo");
    f1->addRow(chkShowExceed);
    f1->addRow(chkAutoUpdateInfo);
    pgcConfig->addTab(t1, QStringLiteral(" 常规设置 "));

    auto* t2 = new QWidget;
    auto* f2 = new QFormLayout(t2);
    edtDefaultFileDir = new QLineEdit;
    edtDefaultFileDir->setObjectName("edtDefaultFileDir");
    auto* btnDir = new QPushButton(QStringLiteral("选择"));
    btnDir->setObjectName("btnSelectDir");
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(edtDefaultFileDir, 1);
    dirRow->addWidget(btnDir);
    f2->addRow(QStringLiteral("默认目录："), dirRow);
    chkShowChipInfo = Check(QStringLiteral("投注完毕后显示投注结果信息"), "chkShowChipInfo");
    chkShowFilterInfo = Check(QStringLiteral("过滤完毕后显示过滤结果信息"), "chkShowFilterInfo");
    chkUncombineBeforeFlt = Check(QStringLiteral("执行过滤操作前进行复式分解"), "chkUncombineBeforeFlt");
    chkAutoLoadProj = Check(QStringLiteral("软件启动时自动调出上一次投注方案"), "chkAutoLoadProj");
    chkReDo = Check(QStringLiteral("允许恢复投注结果次数"), "chkReDo");
    edtRedoTimes = new QSpinBox;
    edtRedoTimes->setObjectName("edtRedoTimes");
    edtRedoTimes->setRange(1, 100);
    for (auto* c : {chkShowChipInfo, chkShowFilterInfo, chkUncombineBeforeFlt, chkAutoLoadProj}) f2->addRow(c);
    auto* redoRow = new QHBoxLayout;
    redoRow->addWidget(chkReDo);
    redoRow->addWidget(edtRedoTimes);
    redoRow->addStretch(1);
    f2->addRow(redoRow);
    pgcConfig->addTab(t2, QStringLiteral(" 投注设置 "));

    auto* t3 = new QWidget;
    auto* f3 = new QFormLayout(t3);
    rdbUseSysProxy = new QRadioButton(QStringLiteral("使用系统 Internet 连接设置"));
    rdbUseSysProxy->setObjectName("rdbUseSysProxy");
    rdbNotUseProxy = new QRadioButton(QStringLiteral("不使用代理服务器"));
    rdbNotUseProxy->setObjectName("rdbNotUseProxy");
    rdbUseProxy = new QRadioButton(QStringLiteral("使用下面的代理服务器设置"));
    rdbUseProxy->setObjectName("rdbUseProxy");
    edtProxyIP = new QLineEdit;
    edtProxyIP->setObjectName("edtProxyIP");
    edtProxyPort = new QLineEdit;
    edtProxyPort->setObjectName("edtProxyPort");
    edtProxyPort->setMaximumWidth(80);
    f3->addRow(rdbUseSysProxy);
    f3->addRow(rdbNotUseProxy);
    f3->addRow(rdbUseProxy);
    f3->addRow(QStringLiteral("地址："), edtProxyIP);
    f3->addRow(QStringLiteral("端口："), edtProxyPort);
    pgcConfig->addTab(t3, QStringLiteral(" 网络配置 "));

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* btnApply = new QPushButton(QStringLiteral("应 用"));
    btnApply->setObjectName("btnApply");
    auto* btnOk = new QPushButton(QStringLiteral("确 定"));
    btnOk->setObjectName("btnOk");
    auto* btnCancel = new QPushButton(QStringLiteral("取 消"));
    btnCancel->setObjectName("btnCancel");
    auto* btnHelp = new QPushButton(QStringLiteral("帮 助"));
    btnHelp->setObjectName("btnHelp");
    btnHelp->setEnabled(false);
    for (auto* b : {btnApply, btnOk, btnCancel, btnHelp}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    lay->addLayout(row);

    connect(btnApply, &QPushButton::clicked, this, [this] { SaveConfig(); });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        SaveConfig();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDir, &QPushButton::clicked, this, [this] {
        QString d = QFileDialog::getExistingDirectory(this, QStringLiteral("选择目录"), edtDefaultFileDir->text());
        if (!d.isEmpty()) edtDefaultFileDir->setText(d.endsWith('/') ? d : d + '/');
    });
    connect(chkReDo, &QCheckBox::toggled, this, [this] { RefreshEnabled(); });
    connect(rdbUseProxy, &QRadioButton::toggled, this, [this] { RefreshEnabled(); });
    GetSysInfo();
    LoadConfig();
    resize(460, 340);
}

void TfrmBaseConfig::RefreshEnabled() {
    edtRedoTimes->setEnabled(chkReDo->isChecked());
    edtProxyIP->setEnabled(rdbUseProxy->isChecked());
    edtProxyPort->setEnabled(rdbUseProxy->isChecked());
}

void TfrmBaseConfig::GetSysInfo() {
    if (QScreen* s = QGuiApplication::primaryScreen())
        lblScreen->setText(QString("%1 × %2").arg(s->size().width()).arg(s->size().height()));
    int total = 0, avail = 0;
    MemoryMb(total, avail);
    lblMemory->setText(QString("%1 MB / %2 MB").arg(total).arg(avail));
}

void TfrmBaseConfig::LoadConfig() {
    TExtIniFile* ini = SysIni;
    if (!ini) return;
    pgcConfig->setCurrentIndex(std::clamp(ini->ReadInteger(kSys, "pageConfig", 0), 0, pgcConfig->count() - 1));
    chkShowExceed->setChecked(ini->ReadBool(kSys, "chkShowExceed", true));
    chkAutoUpdateInfo->setChecked(ini->ReadBool(kSys, "autoupdate", false));
    edtDefaultFileDir->setText(Q(ini->ReadString(kSys, "DefaultChipDir", GetAbsolutePath("User/"))));
    chkShowChipInfo->setChecked(ini->ReadBool(kSys, "ShowChipInfo", true));
    chkShowFilterInfo->setChecked(ini->ReadBool(kSys, "ShowFltInfo", true));
    chkUncombineBeforeFlt->setChecked(ini->ReadBool(kSys, "UncombineBeforeFlt", false));
    chkAutoLoadProj->setChecked(ini->ReadBool(kSys, "AutoLoadProj", true));
    chkReDo->setChecked(ini->ReadBool(kSys, "chkReDo", true));
    edtRedoTimes->setValue(ini->ReadInteger(kSys, "edtRedoTimes", 5));
    rdbUseProxy->setChecked(ini->ReadBool(kSys, "rdbUseProxy", false));
    rdbNotUseProxy->setChecked(ini->ReadBool(kSys, "rdbNotUseProxy", false));
    if (!rdbUseProxy->isChecked() && !rdbNotUseProxy->isChecked())
        rdbUseSysProxy->setChecked(ini->ReadBool(kSys, "rdbUseSysProxy", true));
    edtProxyIP->setText(Q(ini->ReadString(kSys, "edtProxyIP")));
    edtProxyPort->setText(Q(ini->ReadString(kSys, "edtProxyPort")));
    RefreshEnabled();
}

void TfrmBaseConfig::SaveConfig() {
    TExtIniFile* ini = SysIni;
    if (!ini) return;
    {
        TIniBatch batch(ini);  // one write of the file for all settings
        ini->WriteInteger(kSys, "pageConfig", pgcConfig->currentIndex());
        ini->WriteBool(kSys, "chkShowExceed", chkShowExceed->isChecked());
        ini->WriteBool(kSys, "autoupdate", chkAutoUpdateInfo->isChecked());
        ini->WriteString(kSys, "DefaultChipDir", S(edtDefaultFileDir->text()));
        ini->WriteBool(kSys, "ShowChipInfo", chkShowChipInfo->isChecked());
        ini->WriteBool(kSys, "ShowFltInfo", chkShowFilterInfo->isChecked());
        ini->WriteBool(kSys, "UncombineBeforeFlt", chkUncombineBeforeFlt->isChecked());
        ini->WriteBool(kSys, "AutoLoadProj", chkAutoLoadProj->isChecked());
        ini->WriteBool(kSys, "chkReDo", chkReDo->isChecked());
        ini->WriteInteger(kSys, "edtRedoTimes", edtRedoTimes->value());
        ini->WriteBool(kSys, "rdbUseProxy", rdbUseProxy->isChecked());
        ini->WriteBool(kSys, "rdbUseSysProxy", rdbUseSysProxy->isChecked());
        ini->WriteBool(kSys, "rdbNotUseProxy", rdbNotUseProxy->isChecked());
        ini->WriteString(kSys, "edtProxyIP", S(edtProxyIP->text()));
        ini->WriteString(kSys, "edtProxyPort", S(edtProxyPort->text()));
    }
    // The running program takes them at once.
    DefaultChipDir = S(edtDefaultFileDir->text());
    ShowChipInfo = chkShowChipInfo->isChecked();
    ShowFltInfo = chkShowFilterInfo->isChecked();
    ApplyUndoSettings();
}

}  // namespace qzd::gui
