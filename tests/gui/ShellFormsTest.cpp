/*
 * Tests for the shell's forms: the save-file chooser, the one-write saving of window state and
 * settings to the ini file, conversion of file filters, and the settings window's defaults, apply
 * step and data-server check. initTestCase must run first, because every later slot reads the
 * environment and the globals it sets up (qzd::SysIni, qzd::UnDoList). A test can replace the file
 * dialog by assigning a lambda to FileDialogHook. It must reset the hook to nullptr before its
 * captured locals go away. CountReplacements watches the ini file's directory with inotify while a
 * save runs, so a test can assert how many times the file was replaced.
 */
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QtTest>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>

#include "GuiTestHelp.h"
#include "model/LotteryGlobals.h"
#include "model/UnDoList.h"
#include "net/DataServer.h"
#include "shell/Encoding.h"
#include "shell/ConfigForm.h"
#include "shell/FormBase.h"
#include "shell/IniFile.h"

using namespace qzd::gui;

namespace {
// Counts how often a file is replaced (the atomic writer renames a finished copy over it) while
// fn runs.
template <class F>
int CountReplacements(const std::string& file, F fn) {
    // IN_NONBLOCK lets the read loop below end with -1 once the queued events are used up, instead
    // of waiting for events that never come.
    const int fd = inotify_init1(IN_NONBLOCK);
    // The path is split at its last '/', so it must contain one. For "/tmp/t/qzd.ini" the
    // directory "/tmp/t" is watched and events are matched against "qzd.ini".
    const std::string dir = file.substr(0, file.rfind('/'));
    const std::string name = file.substr(file.rfind('/') + 1);
    // The watch is on the directory, not the file. A rename puts a new inode in place, and
    // IN_MOVED_TO is reported on the directory under the file's name.
    inotify_add_watch(fd, dir.c_str(), IN_MOVED_TO);  // every save renames a finished file over it
    fn();
    int count = 0;
    // The buffer is large enough for many records. alignas lets each record be read through an
    // inotify_event pointer.
    alignas(inotify_event) char buf[64 * 1024];
    // The loop stops when read returns 0 or -1. With the non-blocking descriptor that happens as
    // soon as no event is left in the queue.
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        for (char* p = buf; p < buf + n;) {
            auto* e = reinterpret_cast<inotify_event*>(p);
            // Only renames onto the watched name are counted. Events without a name have len 0,
            // and other files moved into the same directory are ignored.
            if (e->len && name == e->name) ++count;
            // Records have different lengths: each is the fixed header followed by len bytes of
            // padded name. With a 16-byte header and len 16, p advances 32 bytes.
            p += sizeof(inotify_event) + e->len;
        }
    close(fd);
    return count;
}
}  // namespace

// QtTest runs the private slots in the order they are declared. env lives from initTestCase to
// cleanupTestCase and is shared by every slot.
class ShellFormsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TGuiTestEnv> env;

private slots:
    // The environment is built before the two global set-up calls, and all of this runs once,
    // before any slot reads SysIni, UnDoList or the result sets.
    void initTestCase() {
        env = std::make_unique<TGuiTestEnv>();
        qzd::InitBeforeRun();
        qzd::CreateResultSets();
    }
    // The hook is cleared before env is reset, so no lambda that captured test state is still
    // installed when the environment goes away.
    void cleanupTestCase() {
        FileDialogHook() = nullptr;
        env.reset();
    }

    void saveDialogAddsTheExtensionAndAsksBeforeOverwriting() {
        const QString base = env->Path("plan");
        // The hook answers the dialog with the base path and no extension. The first check
        // therefore shows that ChooseSaveFile appends ".zcp" itself.
        FileDialogHook() = [&](bool, const QString&, const QString&, const QString&) { return base; };
        QCOMPARE(ChooseSaveFile(nullptr, "投注方案文件(*.zcp)|*.zcp", {}, "x", "zcp"), base + ".zcp");
        QFile f(base + ".zcp");
        // An empty file at the target path makes the next call ask the overwrite question.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // env->answer is the reply given to the message box. No makes ChooseSaveFile return an
        // empty string, and the message text is checked after that.
        env->answer = QMessageBox::No;
        QCOMPARE(ChooseSaveFile(nullptr, "投注方案文件(*.zcp)|*.zcp", {}, "x", "zcp"), QString());
        QVERIFY(env->Last().startsWith(QStringLiteral("该文件已经存在,确实要覆盖吗？")));
        // With Yes, the path of the existing file is returned.
        env->answer = QMessageBox::Yes;
        QCOMPARE(ChooseSaveFile(nullptr, "投注方案文件(*.zcp)|*.zcp", {}, "x", "zcp"), base + ".zcp");
        // Reset here because the lambda holds base by reference, and base goes out of scope when
        // this slot ends.
        FileDialogHook() = nullptr;
    }

    // A window's state and the settings window are each written to qzd.ini in one save.
    void windowStateIsSavedOnce() {
        // Six named pairs give twelve values. Even indices are ticked and each edit holds i*7, so
        // edtOption5 reads "35" and chkOption4 is ticked.
        TfrmBase dlg;
        for (int i = 0; i < 6; ++i) {
            auto* c = new QCheckBox(&dlg);
            c->setObjectName(QString("chkOption%1").arg(i));
            c->setChecked(i % 2 == 0);
            auto* e = new QLineEdit(&dlg);
            e->setObjectName(QString("edtOption%1").arg(i));
            e->setText(QString::number(i * 7));
        }
        const std::string ini = qzd::SysIni->FileName();
        // A count of exactly 1 shows that all twelve values reach the file in a single
        // replacement, not one write per value.
        QCOMPARE(CountReplacements(ini, [&] { SaveWinState(&dlg, "frmOptions"); }), 1);
        QVERIFY(qzd::SysIni->AutoSave());
        // A separate reader opens the file on disk, so the checks see what was written rather than
        // what SysIni holds in memory.
        qzd::TExtIniFile back(ini, false);
        QCOMPARE(back.ReadString("frmOptions", "edtOption5"), std::string("35"));
        QVERIFY(back.ReadBool("frmOptions", "chkOption4", false));
        TfrmConfig cfg;
        // The settings window's save must also replace the ini file exactly once.
        QCOMPARE(CountReplacements(ini, [&] { cfg.SaveConfig(); }), 1);
    }

    void dialogFilterForm() {
        // Each "name|patterns" pair becomes "name (patterns)". The ';' between patterns turns into
        // a space, the empty pattern after the trailing ';' is dropped, and pairs are joined by
        // ";;".
        QCOMPARE(ConvertFileFilter("投注结果文件(*.*)|*.txt;*.jsm;*.zsf;|投注结果文件(*.txt)|*.txt"),
                 QStringLiteral("投注结果文件(*.*) (*.txt *.jsm *.zsf);;投注结果文件(*.txt) (*.txt)"));
    }

    void settingsWindowDefaultsAndApply() {
        TfrmConfig dlg;
        // Fresh settings file: the defaults of the table; the update box starts unticked.
        QVERIFY(dlg.chkShowExceed->isChecked());
        QVERIFY(!dlg.chkAutoUpdateInfo->isChecked());
        QVERIFY(dlg.chkShowChipInfo->isChecked());
        QVERIFY(dlg.chkAutoLoadProj->isChecked());
        QCOMPARE(dlg.edtRedoTimes->value(), 5);
        // The system proxy is selected, so the manual proxy fields start disabled.
        QVERIFY(dlg.rdbUseSysProxy->isChecked());
        QVERIFY(!dlg.edtProxyIP->isEnabled());
        // Unticking the redo box disables its count. The box is ticked again before the count is
        // set to 9.
        dlg.chkReDo->setChecked(false);
        QVERIFY(!dlg.edtRedoTimes->isEnabled());
        dlg.chkReDo->setChecked(true);
        dlg.edtRedoTimes->setValue(9);
        dlg.chkShowFilterInfo->setChecked(false);
        // Choosing the manual proxy enables its fields, which lets the address be typed in.
        dlg.rdbUseProxy->setChecked(true);
        QVERIFY(dlg.edtProxyPort->isEnabled());
        dlg.edtProxyIP->setText("10.0.0.1");
        // SaveConfig updates the live globals (ShowFltInfo, the undo list's record limit) as well
        // as the SYSTEM section. An unticked box is stored as "0".
        dlg.SaveConfig();
        QVERIFY(!qzd::ShowFltInfo);
        QCOMPARE(qzd::UnDoList->MaxRecord(), 9);
        QCOMPARE(qzd::SysIni->ReadString("SYSTEM", "ShowFltInfo"), std::string("0"));
        QCOMPARE(qzd::SysIni->ReadString("SYSTEM", "edtProxyIP"), std::string("10.0.0.1"));
        QVERIFY(qzd::SysIni->ReadBool("SYSTEM", "rdbUseProxy", false));
        // A new window reads back what was saved. The box is ticked again and saved so that
        // ShowFltInfo is on again afterwards.
        TfrmConfig again;
        QVERIFY(again.rdbUseProxy->isChecked());
        QVERIFY(!again.chkShowFilterInfo->isChecked());
        again.chkShowFilterInfo->setChecked(true);
        again.SaveConfig();
        QVERIFY(qzd::ShowFltInfo);
    }

    // A data-server address that is no web address with a host is refused before anything is
    // written: the network page shows the field and the message says what is wanted.
    void settingsWindowRefusesABadDataServer() {
        // A valid address is stored first, so each refused case can be checked to have left it
        // unchanged.
        qzd::SysIni->WriteString("SYSTEM", "daturl", "http://data.example.com/");
        // taken tells whether SaveConfig accepts the text. Refused: no scheme, a scheme other than
        // http/https, an empty host, a space in the host, and a non-numeric port. Accepted:
        // surrounding blanks, which are trimmed while letter case is kept, an IPv6 host with a
        // port, and an empty field.
        const struct {
            const char* text;
            bool taken;
        } cases[] = {
            {"data.example.com", false},       {"ftp://data.example.com/", false}, {"https://", false},
            {"http:///path", false},           {"http://a b/", false},             {"http://host:port/", false},
            {"http://127.0.0.1:8080/", true},  {"  https://Data.Example.com  ", true},
            {"http://[::1]:80/qzd/", true},    {"", true},
        };
        for (const auto& c : cases) {
            TfrmConfig dlg;
            // The window starts on page 0, so a refusal can be seen to switch to the network page.
            dlg.pgcConfig->setCurrentIndex(0);
            dlg.edtDatUrl->setText(QString::fromUtf8(c.text));
            // The message log is cleared so an accepted case can be checked to have raised no
            // message.
            env->messages.clear();
            QCOMPARE(dlg.SaveConfig(), c.taken);
            if (c.taken) {
                QCOMPARE(qzd::SysIni->ReadString("SYSTEM", "daturl"), qzd::Trim(c.text));
                QVERIFY(env->messages.isEmpty());
                continue;
            }
            QCOMPARE(env->Last(), QString::fromUtf8(qzd::kMsgBadDataServer));
            // Tab captions have a blank on each side.
            QCOMPARE(dlg.pgcConfig->tabText(dlg.pgcConfig->currentIndex()), QStringLiteral(" 网络配置 "));
            QCOMPARE(qzd::SysIni->ReadString("SYSTEM", "daturl"), std::string("http://data.example.com/"));
        }
        // daturl is left empty, a value the empty case showed is accepted.
        qzd::SysIni->WriteString("SYSTEM", "daturl", "");
    }
};

QTEST_MAIN(ShellFormsTest)
#include "ShellFormsTest.moc"
