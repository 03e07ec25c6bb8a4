/*
 * Implements the settings dialog. The constructor builds three fixed tabs, adds pages from the
 * registered factories, reads screen and memory figures, and then fills the controls from SYSTEM.
 * Apply saves, and OK saves and closes only when the save succeeds. SaveConfig first validates the
 * data-server address, then writes every control and the registered pages inside one TIniBatch,
 * and finally pushes the default folder, report switches and undo settings into the running
 * program. RefreshEnabled keeps the redo count and proxy fields enabled only while their deciding
 * box or radio button is chosen.
 */
#include "shell/ConfigForm.h"

#include <QFile>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "main/FeatureHooks.h"
#include "model/LotteryGlobals.h"
#include "net/DataServer.h"
#include "shell/AppPaths.h"
#include "shell/Encoding.h"
#include "shell/Help.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"
#include "shell/ShowFile.h"

namespace qzd::gui {

namespace {
// Section name for every key this dialog reads and writes.
const char* kSys = "SYSTEM";

QCheckBox* Check(const QString& text, const char* name) {
    auto* c = new QCheckBox(text);
    c->setObjectName(name);
    return c;
}

QPushButton* Button(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    // Auto-default is off so that pressing Enter in a field does not press one of these buttons by
    // itself.
    b->setAutoDefault(false);
    return b;
}

// Physical and available memory in MB (rounded) from the kernel's counters.
void MemoryMb(int& total, int& avail) {
    total = avail = 0;
    QFile f("/proc/meminfo");
    if (!f.open(QIODevice::ReadOnly)) return;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // Returns -1 when the line does not start with the key; otherwise it returns the first
        // number after the key, so "MemTotal:  16318464 kB" gives 16318464.
        auto kb = [&](const char* key) { return line.startsWith(key) ? line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong() : -1; };
        // Converts kB to bytes, adds half a MB and divides, which rounds to the nearest MB: 1536
        // kB gives (1572864+524288)/1048576 = 2 MB.
        if (long long v = kb("MemTotal:"); v >= 0) total = static_cast<int>((v * 1024 + 524288) / 1048576);
        if (long long v = kb("MemAvailable:"); v >= 0) avail = static_cast<int>((v * 1024 + 524288) / 1048576);
    }
}

// The default folder as the program uses it: with a trailing '/', the User folder when empty.
std::string NormalDefaultDir(const QString& typed) {
    // Trims the text; empty text gives the absolute User/ path, and otherwise a slash is added
    // when missing, so "/home/a/bets" becomes "/home/a/bets/".
    const std::string dir = Trim(S(typed));
    return dir.empty() ? GetAbsolutePath("User/") : IncludeTrailingSlash(dir);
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
    // The tab order matters, because the current tab is stored as an index in pageConfig.
    pgcConfig->addTab(BuildGeneralTab(), QStringLiteral(" 常规设置 "));
    pgcConfig->addTab(BuildChipTab(), QStringLiteral(" 投注设置 "));
    // The network tab is kept so that SaveConfig can bring it forward when the address is refused.
    pgcConfig->addTab(tabNetwork_ = BuildNetworkTab(), QStringLiteral(" 网络配置 "));
    // Registered pages follow the three built-in tabs; they must exist before LoadConfig clamps
    // the saved tab index against the tab count.
    AddRegisteredPages();

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* btnApply = Button(QStringLiteral("应 用"), "btnApply");
    auto* btnOk = Button(QStringLiteral("确 定"), "btnOk");
    auto* btnCancel = Button(QStringLiteral("取 消"), "btnCancel");
    for (auto* b : {btnApply, btnOk, btnCancel}) row->addWidget(b);
    row->addWidget(MakeHelpButton(this));
    lay->addLayout(row);

    // Apply saves without closing. OK closes only on a successful save, so a refused address keeps
    // the dialog open for correction.
    connect(btnApply, &QPushButton::clicked, this, [this] { SaveConfig(); });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (SaveConfig()) accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    GetSysInfo();
    LoadConfig();
    resize(520, 380);
}

QWidget* TfrmBaseConfig::BuildGeneralTab() {
    auto* tab = new QWidget;
    auto* f = new QFormLayout(tab);
    lblScreen = new QLabel;
    lblScreen->setObjectName("lblScreen");
    auto* btnDisplay = Button(QStringLiteral("设置"), "btnDisplay");
    auto* screenRow = new QHBoxLayout;
    screenRow->addWidget(lblScreen);
    screenRow->addWidget(btnDisplay);
    screenRow->addStretch(1);
    f->addRow(QStringLiteral("屏幕分辨率："), screenRow);
    lblPhysMemory = new QLabel;
    lblPhysMemory->setObjectName("lblPhysMemory");
    lblAvailMemory = new QLabel;
    lblAvailMemory->setObjectName("lblAvailMemory");
    f->addRow(QStringLiteral("物理内存："), lblPhysMemory);
    f->addRow(QStringLiteral("可用内存："), lblAvailMemory);
    chkShowExceed = Check(QStringLiteral("显示过期彩票期号"), "chkShowExceed");
    chkAutoUpdateInfo = Check(QStringLiteral("自动检测软件升级信息"), "chkAutoUpdateInfo");
    f->addRow(chkShowExceed);
    f->addRow(chkAutoUpdateInfo);
    // Starts the desktop's own display-settings program.
    connect(btnDisplay, &QPushButton::clicked, this, [] { StartDesktopProgram(DisplaySettingsPrograms()); });
    return tab;
}

QWidget* TfrmBaseConfig::BuildChipTab() {
    auto* tab = new QWidget;
    auto* f = new QFormLayout(tab);
    edtDefaultFileDir = new QLineEdit;
    edtDefaultFileDir->setObjectName("edtDefaultFileDir");
    auto* btnDir = Button(QStringLiteral("选择"), "btnSelectDir");
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(edtDefaultFileDir, 1);
    dirRow->addWidget(btnDir);
    f->addRow(QStringLiteral("默认目录："), dirRow);
    chkShowChipInfo = Check(QStringLiteral("投注完毕后显示投注结果信息"), "chkShowChipInfo");
    chkShowFilterInfo = Check(QStringLiteral("过滤完毕后显示过滤结果信息"), "chkShowFilterInfo");
    chkUncombineBeforeFlt = Check(QStringLiteral("执行过滤操作前进行复式分解"), "chkUncombineBeforeFlt");
    chkAutoLoadProj = Check(QStringLiteral("软件启动时自动调出上一次投注方案"), "chkAutoLoadProj");
    for (auto* c : {chkShowChipInfo, chkShowFilterInfo, chkUncombineBeforeFlt, chkAutoLoadProj}) f->addRow(c);
    chkReDo = Check(QStringLiteral("允许恢复投注结果次数"), "chkReDo");
    edtRedoTimes = new QSpinBox;
    edtRedoTimes->setObjectName("edtRedoTimes");
    // Values are limited to 1 to 100, so a stored value outside that range is clamped by the spin
    // box.
    edtRedoTimes->setRange(1, 100);
    auto* redoRow = new QHBoxLayout;
    redoRow->addWidget(chkReDo);
    redoRow->addWidget(edtRedoTimes);
    redoRow->addStretch(1);
    f->addRow(redoRow);
    // Whether importing a result file into a filter page first clears it; asked each time unless
    // set in the file, so the box stays out of sight.
    cbxClearFlt4Load = new QComboBox;
    cbxClearFlt4Load->setObjectName("cbxClearFlt4Load");
    cbxClearFlt4Load->addItems({QStringLiteral("提示"), QStringLiteral("是"), QStringLiteral("否")});
    // The hidden box is still loaded and saved with the others.
    cbxClearFlt4Load->hide();
    f->addRow(cbxClearFlt4Load);

    connect(btnDir, &QPushButton::clicked, this, [this] {
        const QString d = ChooseFolder(this, QStringLiteral("选择目录"), edtDefaultFileDir->text());
        // An empty result means the chooser was cancelled, and the field keeps its text.
        if (!d.isEmpty()) edtDefaultFileDir->setText(d);
    });
    // Keeps the redo count enabled only while its box is ticked.
    connect(chkReDo, &QCheckBox::toggled, this, [this] { RefreshEnabled(); });
    return tab;
}

QWidget* TfrmBaseConfig::BuildNetworkTab() {
    auto* tab = new QWidget;
    auto* f = new QFormLayout(tab);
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
    f->addRow(rdbUseSysProxy);
    f->addRow(rdbNotUseProxy);
    f->addRow(rdbUseProxy);
    f->addRow(QStringLiteral("地址："), edtProxyIP);
    f->addRow(QStringLiteral("端口："), edtProxyPort);
    auto* proxyNote = new QLabel(QStringLiteral("代理设置在软件下次启动时生效。"));
    proxyNote->setStyleSheet("color:#606060");
    f->addRow(proxyNote);
    edtDatUrl = new QLineEdit;
    edtDatUrl->setObjectName("edtDatUrl");
    edtDatUrl->setPlaceholderText(QStringLiteral("http:// 或 https:// 开头的地址"));
    f->addRow(QStringLiteral("数据服务器："), edtDatUrl);
    auto* datNote = new QLabel(QStringLiteral("开奖、对阵、赔率等数据从这里下载；留空则不连接任何数据服务器。"));
    datNote->setWordWrap(true);
    datNote->setStyleSheet("color:#606060");
    f->addRow(datNote);
    // Only this radio button is watched: choosing either other mode unticks it, so the signal
    // fires for every change that matters.
    connect(rdbUseProxy, &QRadioButton::toggled, this, [this] { RefreshEnabled(); });
    return tab;
}

void TfrmBaseConfig::AddRegisteredPages() {
    for (const TConfigPageFactory& make : ConfigPageFactories()) {
        // A null factory, or a factory that returns null, adds no page.
        TConfigPage* page = make ? make(pgcConfig) : nullptr;
        if (!page) continue;
        Pages.push_back(page);
        // The tab caption comes from the page itself.
        pgcConfig->addTab(page, page->Caption());
    }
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
    lblPhysMemory->setText(QString("%1 MB").arg(total));
    lblAvailMemory->setText(QString("%1 MB").arg(avail));
}

void TfrmBaseConfig::LoadConfig() {
    TExtIniFile* ini = SysIni;
    if (!ini) return;
    // The saved tab index is clamped to the existing tabs: 7 with four tabs gives 3, and a
    // negative value gives 0.
    pgcConfig->setCurrentIndex(std::clamp(ini->ReadInteger(kSys, "pageConfig", 0), 0, pgcConfig->count() - 1));
    chkShowExceed->setChecked(ini->ReadBool(kSys, "chkShowExceed", true));
    // The box's own initial state (unticked) is the default here.
    chkAutoUpdateInfo->setChecked(ini->ReadBool(kSys, "autoupdate", false));
    edtDefaultFileDir->setText(Q(ini->ReadString(kSys, "DefaultChipDir", GetAbsolutePath("User/"))));
    chkShowChipInfo->setChecked(ini->ReadBool(kSys, "ShowChipInfo", true));
    chkShowFilterInfo->setChecked(ini->ReadBool(kSys, "ShowFltInfo", true));
    chkUncombineBeforeFlt->setChecked(ini->ReadBool(kSys, "UncombineBeforeFlt", false));
    chkAutoLoadProj->setChecked(ini->ReadBool(kSys, "AutoLoadProj", true));
    chkReDo->setChecked(ini->ReadBool(kSys, "chkReDo", true));
    edtRedoTimes->setValue(ini->ReadInteger(kSys, "edtRedoTimes", 5));
    const int clear = ini->ReadInteger(kSys, "ClearFlt4Load", 0);
    // Only indexes 0 to 2 exist in the box.
    cbxClearFlt4Load->setCurrentIndex(clear >= 0 && clear <= 2 ? clear : 0);  // anything else: ask
    // These radio buttons share one tab and exclude each other, so if both stored flags are true,
    // the later call leaves rdbNotUseProxy chosen.
    rdbUseProxy->setChecked(ini->ReadBool(kSys, "rdbUseProxy", false));
    rdbNotUseProxy->setChecked(ini->ReadBool(kSys, "rdbNotUseProxy", false));
    // The system-proxy flag is read only when neither other mode was stored as chosen.
    if (!rdbUseProxy->isChecked() && !rdbNotUseProxy->isChecked())
        rdbUseSysProxy->setChecked(ini->ReadBool(kSys, "rdbUseSysProxy", true));
    if (!rdbUseProxy->isChecked() && !rdbNotUseProxy->isChecked() && !rdbUseSysProxy->isChecked())
        rdbUseSysProxy->setChecked(true);  // one mode is always chosen
    edtProxyIP->setText(Q(ini->ReadString(kSys, "edtProxyIP")));
    edtProxyPort->setText(Q(ini->ReadString(kSys, "edtProxyPort")));
    edtDatUrl->setText(Q(ini->ReadString(kSys, "daturl")));
    // Called after the boxes are set, because setting them programmatically here may not change
    // the enabled states of the fields.
    RefreshEnabled();
}

bool TfrmBaseConfig::SaveConfig() {
    TExtIniFile* ini = SysIni;
    if (!ini) return false;
    // A non-empty reason from CheckServerAddress refuses the save before anything is written; the
    // network tab is shown with the field selected.
    if (const std::string why = CheckServerAddress(S(edtDatUrl->text())); !why.empty()) {
        pgcConfig->setCurrentWidget(tabNetwork_);
        edtDatUrl->setFocus();
        edtDatUrl->selectAll();
        ShowWarn(Q(why), this);
        return false;
    }
    const std::string defaultDir = NormalDefaultDir(edtDefaultFileDir->text());
    // The normalised folder is shown back, so the field matches what is stored.
    edtDefaultFileDir->setText(Q(defaultDir));
    {
        TIniBatch batch(ini);  // one write of the file for all settings, the pages' included
        ini->WriteInteger(kSys, "pageConfig", pgcConfig->currentIndex());
        ini->WriteBool(kSys, "chkShowExceed", chkShowExceed->isChecked());
        ini->WriteBool(kSys, "autoupdate", chkAutoUpdateInfo->isChecked());
        ini->WriteString(kSys, "DefaultChipDir", defaultDir);
        ini->WriteBool(kSys, "ShowChipInfo", chkShowChipInfo->isChecked());
        ini->WriteBool(kSys, "ShowFltInfo", chkShowFilterInfo->isChecked());
        ini->WriteBool(kSys, "UncombineBeforeFlt", chkUncombineBeforeFlt->isChecked());
        ini->WriteBool(kSys, "AutoLoadProj", chkAutoLoadProj->isChecked());
        ini->WriteBool(kSys, "chkReDo", chkReDo->isChecked());
        ini->WriteInteger(kSys, "edtRedoTimes", edtRedoTimes->value());
        ini->WriteInteger(kSys, "ClearFlt4Load", cbxClearFlt4Load->currentIndex());
        ini->WriteBool(kSys, "rdbUseProxy", rdbUseProxy->isChecked());
        ini->WriteBool(kSys, "rdbUseSysProxy", rdbUseSysProxy->isChecked());
        ini->WriteBool(kSys, "rdbNotUseProxy", rdbNotUseProxy->isChecked());
        ini->WriteString(kSys, "edtProxyIP", Trim(S(edtProxyIP->text())));
        ini->WriteString(kSys, "edtProxyPort", Trim(S(edtProxyPort->text())));
        ini->WriteString(kSys, "daturl", Trim(S(edtDatUrl->text())));
        // Page Apply calls run inside the batch scope, so their writes share the single save made
        // when the batch ends.
        for (TConfigPage* page : Pages) page->Apply();
    }
    // The running program takes these at once.
    DefaultChipDir = defaultDir;
    ShowChipInfo = chkShowChipInfo->isChecked();
    ShowFltInfo = chkShowFilterInfo->isChecked();
    ApplyUndoSettings();
    return true;
}

}  // namespace qzd::gui
