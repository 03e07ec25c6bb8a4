// The settings window: what it loads, what each control writes, what the running program takes
// at once, the enabling rules, the buttons, the folder chooser and the pages of other features.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "GuiTestHelp.h"
#include "main/FeatureHooks.h"
#include "model/LotteryGlobals.h"
#include "model/UnDoList.h"
#include "net/DataServer.h"
#include "shell/ConfigForm.h"
#include "shell/IniFile.h"
#include "shell/ShowFile.h"

using namespace qzd::gui;

namespace {

// A page of another feature: counts how often the window applies it.
int gPageApplied = 0;
class TCountingPage : public TConfigPage {
public:
    using TConfigPage::TConfigPage;
    QString Caption() const override { return QStringLiteral("测试页"); }
    void Apply() override {
        ++gPageApplied;
        qzd::SysIni->WriteString("TestPage", "applied", std::to_string(gPageApplied));
    }
};
const TConfigPageRegistrar regPage("zz-test-page", [](QWidget* parent) { return new TCountingPage(parent); });

QByteArray FileBytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::string Sys(const char* key) { return qzd::SysIni->ReadString("SYSTEM", key); }

void Click(QWidget& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(name);
    QVERIFY2(b, name);
    b->click();
}

}  // namespace

class ConfigFormTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TGuiTestEnv> env;

    void FreshIni() {
        qzd::SysIni->SetText("");
        qzd::SysIni->Save();
    }

private slots:
    void initTestCase() {
        env = std::make_unique<TGuiTestEnv>();
        qzd::InitBeforeRun();
        qzd::CreateResultSets();
    }
    void cleanupTestCase() {
        FolderDialogHook() = nullptr;
        env.reset();
    }
    void init() {
        FreshIni();
        env->messages.clear();
    }

    // Each control writes its own key, and the switches the program holds in memory change at once.
    void eachControlIsWrittenAndApplied() {
        struct Case {
            const char* what;
            std::function<void(TfrmConfig&)> change;
            const char* key;
            std::string stored;
            std::function<bool()> running;  // the running program took it (null: read where used)
        };
        const std::string dir = env->Path("plans").toStdString();
        QDir().mkpath(QString::fromStdString(dir));
        const std::vector<Case> cases = {
            {"show exceed", [](TfrmConfig& d) { d.chkShowExceed->setChecked(false); }, "chkShowExceed", "0", nullptr},
            {"auto update", [](TfrmConfig& d) { d.chkAutoUpdateInfo->setChecked(true); }, "autoupdate", "1", nullptr},
            {"chip report", [](TfrmConfig& d) { d.chkShowChipInfo->setChecked(false); }, "ShowChipInfo", "0",
             [] { return !qzd::ShowChipInfo; }},
            {"filter report", [](TfrmConfig& d) { d.chkShowFilterInfo->setChecked(false); }, "ShowFltInfo", "0",
             [] { return !qzd::ShowFltInfo; }},
            {"uncombine", [](TfrmConfig& d) { d.chkUncombineBeforeFlt->setChecked(true); }, "UncombineBeforeFlt", "1", nullptr},
            {"last scheme", [](TfrmConfig& d) { d.chkAutoLoadProj->setChecked(false); }, "AutoLoadProj", "0", nullptr},
            {"undo off", [](TfrmConfig& d) { d.chkReDo->setChecked(false); }, "chkReDo", "0",
             [] { return !qzd::UnDoList->Enabled; }},
            {"undo depth", [](TfrmConfig& d) { d.edtRedoTimes->setValue(12); }, "edtRedoTimes", "12",
             [] { return qzd::UnDoList->MaxRecord() == 12; }},
            {"folder without slash", [&](TfrmConfig& d) { d.edtDefaultFileDir->setText(QString::fromStdString(dir)); },
             "DefaultChipDir", dir + "/", [&] { return qzd::DefaultChipDir == dir + "/"; }},
            {"empty folder", [](TfrmConfig& d) { d.edtDefaultFileDir->setText("  "); }, "DefaultChipDir",
             qzd::GetAbsolutePath("User/"), [] { return qzd::DefaultChipDir == qzd::GetAbsolutePath("User/"); }},
            {"no proxy", [](TfrmConfig& d) { d.rdbNotUseProxy->setChecked(true); }, "rdbNotUseProxy", "1", nullptr},
            {"proxy host", [](TfrmConfig& d) { d.edtProxyIP->setText(" 10.1.2.3 "); }, "edtProxyIP", "10.1.2.3", nullptr},
            {"proxy port", [](TfrmConfig& d) { d.edtProxyPort->setText("8080"); }, "edtProxyPort", "8080", nullptr},
            {"data server", [](TfrmConfig& d) { d.edtDatUrl->setText(" http://127.0.0.1:8123/qzd "); }, "daturl",
             "http://127.0.0.1:8123/qzd",
             [] { return qzd::DataServerBase(*qzd::SysIni) == "http://127.0.0.1:8123/qzd/"; }},
            {"clear before import", [](TfrmConfig& d) { d.cbxClearFlt4Load->setCurrentIndex(2); }, "ClearFlt4Load", "2", nullptr},
        };
        for (const Case& c : cases) {
            FreshIni();
            qzd::ApplyUndoSettings();
            TfrmConfig dlg;
            c.change(dlg);
            Click(dlg, "btnApply");
            QVERIFY2(Sys(c.key) == c.stored, c.what);
            if (c.running) QVERIFY2(c.running(), c.what);
        }
        FreshIni();
        qzd::ApplyUndoSettings();
    }

    // What the window shows from the file: defaults of a fresh file, stored values, and texts
    // that are not 1/0 or not numbers read as the default.
    void loadsStoredValuesAndDefaults() {
        {
            TfrmConfig d;
            QVERIFY(d.chkShowExceed->isChecked());
            QVERIFY(!d.chkAutoUpdateInfo->isChecked());  // the box's own state, not the start-up default
            QVERIFY(d.chkShowChipInfo->isChecked());
            QVERIFY(d.chkShowFilterInfo->isChecked());
            QVERIFY(!d.chkUncombineBeforeFlt->isChecked());
            QVERIFY(d.chkAutoLoadProj->isChecked());
            QVERIFY(d.chkReDo->isChecked());
            QCOMPARE(d.edtRedoTimes->value(), 5);
            QVERIFY(d.rdbUseSysProxy->isChecked());
            QCOMPARE(d.edtDefaultFileDir->text(), QString::fromStdString(qzd::GetAbsolutePath("User/")));
            QCOMPARE(d.cbxClearFlt4Load->currentIndex(), 0);
            QVERIFY(d.cbxClearFlt4Load->isHidden());
            QCOMPARE(d.pgcConfig->currentIndex(), 0);
        }
        auto& ini = *qzd::SysIni;
        ini.WriteString("SYSTEM", "autoupdate", "1");
        ini.WriteString("SYSTEM", "chkShowExceed", "yes");  // not 1/0: the default (ticked)
        ini.WriteString("SYSTEM", "ShowChipInfo", "0");
        ini.WriteString("SYSTEM", "edtRedoTimes", "abc");   // not a number: 5
        ini.WriteString("SYSTEM", "ClearFlt4Load", "7");    // no such choice: ask
        ini.WriteString("SYSTEM", "rdbUseProxy", "1");
        ini.WriteString("SYSTEM", "rdbUseSysProxy", "0");
        ini.WriteString("SYSTEM", "edtProxyIP", "proxy.lan");
        ini.WriteString("SYSTEM", "pageConfig", "2");
        TfrmConfig d;
        QVERIFY(d.chkAutoUpdateInfo->isChecked());
        QVERIFY(d.chkShowExceed->isChecked());
        QVERIFY(!d.chkShowChipInfo->isChecked());
        QCOMPARE(d.edtRedoTimes->value(), 5);
        QCOMPARE(d.cbxClearFlt4Load->currentIndex(), 0);
        QVERIFY(d.rdbUseProxy->isChecked());
        QCOMPARE(d.edtProxyIP->text(), QStringLiteral("proxy.lan"));
        QCOMPARE(d.pgcConfig->currentIndex(), 2);  // the tab last shown
        ini.WriteString("SYSTEM", "pageConfig", "99");
        TfrmConfig clamped;
        QCOMPARE(clamped.pgcConfig->currentIndex(), clamped.pgcConfig->count() - 1);
    }

    void undoDepthAndProxyBoxesFollowTheirSwitches() {
        TfrmConfig d;
        QVERIFY(d.edtRedoTimes->isEnabled());
        d.chkReDo->setChecked(false);
        QVERIFY(!d.edtRedoTimes->isEnabled());
        QVERIFY(!d.edtProxyIP->isEnabled() && !d.edtProxyPort->isEnabled());
        d.rdbUseProxy->setChecked(true);
        QVERIFY(d.edtProxyIP->isEnabled() && d.edtProxyPort->isEnabled());
        d.rdbNotUseProxy->setChecked(true);
        QVERIFY(!d.edtProxyIP->isEnabled() && !d.edtProxyPort->isEnabled());
        QCOMPARE(d.edtRedoTimes->minimum(), 1);
        QCOMPARE(d.edtRedoTimes->maximum(), 100);
    }

    // 取 消 writes nothing; 确 定 writes and closes; every page of another feature is a tab after
    // the three and is applied with the window, inside the one write of the file.
    void buttonsAndRegisteredPages() {
        gPageApplied = 0;
        const std::string file = qzd::SysIni->FileName();
        qzd::SysIni->WriteString("SYSTEM", "ShowFltInfo", "1");
        const QByteArray before = FileBytes(file);
        {
            TfrmConfig d;
            // The program's own pages (the online services) are registered as well as the test's.
            QCOMPARE(d.pgcConfig->count(), 3 + int(ConfigPageFactories().size()));
            QCOMPARE(d.pgcConfig->tabText(0), QStringLiteral(" 常规设置 "));
            QCOMPARE(d.pgcConfig->tabText(1), QStringLiteral(" 投注设置 "));
            QCOMPARE(d.pgcConfig->tabText(2), QStringLiteral(" 网络配置 "));
            QStringList extra;
            for (int i = 3; i < d.pgcConfig->count(); ++i) extra << d.pgcConfig->tabText(i);
            QVERIFY2(extra.contains(QStringLiteral("测试页")), qPrintable(extra.join(',')));
            d.chkShowFilterInfo->setChecked(false);
            d.show();
            Click(d, "btnCancel");
            QCOMPARE(d.result(), int(QDialog::Rejected));
        }
        QCOMPARE(FileBytes(file), before);
        QCOMPARE(gPageApplied, 0);

        TfrmConfig d;
        d.chkShowFilterInfo->setChecked(false);
        d.show();
        Click(d, "btnOk");
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!d.isVisible());
        QCOMPARE(Sys("ShowFltInfo"), std::string("0"));
        QCOMPARE(gPageApplied, 1);
        QCOMPARE(qzd::SysIni->ReadString("TestPage", "applied"), std::string("1"));
        QVERIFY(FileBytes(file).contains("[TestPage]"));  // on disk with the rest
    }

    // The folder chooser behind "选择": a chosen folder fills the box, a folder that is not there
    // is refused with the system's message, cancelling leaves the box alone.
    void folderChooser() {
        TfrmConfig d;
        QString askedTitle, askedDir;
        const QString good = env->Path("chosen");
        QDir().mkpath(good);
        QString answer = good;
        FolderDialogHook() = [&](const QString& title, const QString& dir) {
            askedTitle = title;
            askedDir = dir;
            return answer;
        };
        d.edtDefaultFileDir->setText(env->Path("no-such-folder"));
        Click(d, "btnSelectDir");
        QCOMPARE(askedTitle, QStringLiteral("选择目录"));
        QCOMPARE(askedDir, QString::fromStdString(qzd::AppDir()));  // a missing start folder: the program's
        QCOMPARE(d.edtDefaultFileDir->text(), good + "/");

        answer = env->Path("gone");
        Click(d, "btnSelectDir");
        QCOMPARE(askedDir, good + "/");
        QCOMPARE(env->Last(), QString("\"%1\" is an invalid path").arg(answer));
        QCOMPARE(d.edtDefaultFileDir->text(), good + "/");

        answer.clear();
        Click(d, "btnSelectDir");
        QCOMPARE(d.edtDefaultFileDir->text(), good + "/");
        FolderDialogHook() = nullptr;
    }

    void systemInformation() {
        TfrmConfig d;
        QVERIFY(d.lblScreen->text().contains(QStringLiteral(" × ")));
        QVERIFY(d.lblPhysMemory->text().endsWith(" MB"));
        QVERIFY(d.lblPhysMemory->text().section(' ', 0, 0).toInt() > 0);
        QVERIFY(d.lblAvailMemory->text().endsWith(" MB"));
    }
};

QTEST_MAIN(ConfigFormTest)
#include "ConfigFormTest.moc"
