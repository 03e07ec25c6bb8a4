// The plug-in windows: the manager in both work types, the script editor, the plug-in rows and
// the function plug-in menu of the main window. With QZD_SCREENSHOT_DIR set, the windows are also
// saved as pictures there.
#include <QMenu>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "GuiTestHelp.h"
#include "filter/FilterFactory.h"
#include "main/MainWindow.h"
#include "model/LotteryGlobals.h"
#include "plugin/DllFilter.h"
#include "plugin/DllFltManageForm.h"
#include "plugin/LuaScriptEditForm.h"
#include "plugin/PluginHost.h"
#include "plugin/PluginLib.h"
#include "model/ChipStream.h"
#include "shell/AppPaths.h"
#include "shell/IniFile.h"

using qzd::gui::TfrmDllFltManage;
using qzd::gui::TfrmMain;

namespace {

QString Shipped(const char* folder, const char* base) { return QString::fromStdString(qzd::BuiltPlugin(folder, base)); }

void Shot(QWidget& w, const char* name) {
    const QByteArray dir = qgetenv("QZD_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QTest::qWait(50);
    w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

QStringList Column(QTableWidget* g, int col) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) out << g->item(r, col)->text();
    return out;
}

}  // namespace

class PluginManagerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TGuiTestEnv> env;
    std::unique_ptr<qzd::TExtIniFile> ini;

private slots:
    void initTestCase() {
        env = std::make_unique<TGuiTestEnv>();
        qzd::InitBeforeRun();  // the shared settings file the main window reads
    }
    void init() {
        env->messages.clear();
        ini = std::make_unique<qzd::TExtIniFile>(env->Path("plugins.ini").toStdString());
        ini->EraseSection("过滤插件");
        ini->EraseSection("功能插件");
    }

    // Filter plug-ins: add reads the library's own name, version and developer; delete, move and
    // 确定 write the section in grid order; a wrong file is refused with its message.
    void filterWorkTypeAddsMovesDeletesAndSaves() {
        ini->WriteString("过滤插件", "已有", "0.9&_&某人&_&Com\\Flt\\DemoOldFilter.dll");
        TfrmDllFltManage w;
        w.SetIni(ini.get());
        w.SetWorkType(0);
        w.show();  // showing loads the section again, as a user opens the window
        QCOMPARE(w.windowTitle(), QStringLiteral("过滤插件管理器"));
        QCOMPARE(w.lblNote->text(), QStringLiteral("注意：新添加的过滤插件在软件重新启动后生效。"));
        QVERIFY(w.sgrdDllFlt->isColumnHidden(3));
        QCOMPARE(Column(w.sgrdDllFlt, 0), QStringList{"已有"});

        QVERIFY(w.AddFile(Shipped("Flt", "DemoFilter")));
        QVERIFY(w.AddFile(Shipped("Flt", "LuaFilter")));
        QCOMPARE(Column(w.sgrdDllFlt, 0), (QStringList{"已有", "示例和值过滤", "Lua脚本过滤"}));
        QCOMPARE(Column(w.sgrdDllFlt, 1), (QStringList{"0.9", "1.0", "1.0"}));
        QCOMPARE(w.lblPath->text(), Shipped("Flt", "LuaFilter"));

        QVERIFY(!w.AddFile(Shipped("Func", "DemoFunc")));
        QCOMPARE(env->Last(), QStringLiteral("对不起，您所选择的不是正确的过滤插件文件！"));
        QVERIFY(!w.AddFile(env->Path("nothing.so")));
        QCOMPARE(env->Last(), QStringLiteral("过滤插件没有成功装入!\r\n") + env->Path("nothing.so"));
        QCOMPARE(w.sgrdDllFlt->rowCount(), 3);

        w.MoveRow(-1);  // Lua up
        w.sgrdDllFlt->selectRow(0);
        w.MoveRow(-1);  // nothing above the first row
        w.DeleteRow();  // 已有
        QCOMPARE(Column(w.sgrdDllFlt, 0), (QStringList{"Lua脚本过滤", "示例和值过滤"}));
        Shot(w, "PluginManagerFilters");
        w.btnOk->click();

        qzd::TExtIniFile back(env->Path("plugins.ini").toStdString());
        std::vector<std::string> keys;
        back.ReadIdents("过滤插件", keys);
        QCOMPARE(keys.size(), size_t(2));
        QCOMPARE(QString::fromStdString(keys[0]), QStringLiteral("Lua脚本过滤"));
        QCOMPARE(QString::fromStdString(back.ReadString("过滤插件", "示例和值过滤")),
                 QStringLiteral("1.0&_&qzd&_&") + Shipped("Flt", "DemoFilter"));
    }

    void cancelLeavesTheSettingsAsTheyWere() {
        ini->WriteString("功能插件", "旧功能", "1&_&a&_&Com\\Func\\DemoFunc.dll");
        TfrmDllFltManage w;
        w.SetIni(ini.get());
        w.SetWorkType(1);
        w.show();
        QVERIFY(w.AddFile(Shipped("Func", "DemoFunc")));
        QCOMPARE(Column(w.sgrdDllFlt, 0), (QStringList{"旧功能", "示例功能插件"}));
        Shot(w, "PluginManagerFunctions");
        w.btnCancel->click();
        qzd::TExtIniFile back(env->Path("plugins.ini").toStdString());
        std::vector<std::string> keys;
        back.ReadIdents("功能插件", keys);
        QCOMPARE(keys.size(), size_t(1));
    }

    // The script editor checks and tries the script through the plug-in; 确定 takes only a script
    // that loads.
    void scriptEditorChecksTriesAndRefusesABrokenScript() {
        qzd::TFilterFactory fac;
        auto* f = dynamic_cast<qzd::TDllFilterBase*>(fac.Add("脚本", qzd::BuiltPlugin("Flt", "LuaFilter")));
        QVERIFY(f && f->IsScript());
        qzd::gui::TfrmLuaScriptEdit dlg(*f, "Lua脚本过滤", "");
        dlg.show();
        QVERIFY(dlg.edtScript->toPlainText().contains("function filter(line)"));  // the template
        QVERIFY(dlg.Check());
        QCOMPARE(dlg.lblResult->text(), QStringLiteral("恭喜，脚本语法检查通过！"));
        dlg.edtLine->setText("33333333");
        QVERIFY(dlg.Trial());
        QCOMPARE(dlg.lblResult->text(), QStringLiteral("33333333：失败次数 1"));
        Shot(dlg, "LuaScriptEditor");

        dlg.edtScript->setPlainText("function filter(line) os.execute('ls') end");
        QVERIFY(dlg.Check());  // compiles; the sandbox stops it when it runs
        QVERIFY(!dlg.Trial());
        QCOMPARE(dlg.lblResult->text(), QStringLiteral("对不起，脚本第 1 行：试图索引 nil 值（全局变量 'os'）"));

        dlg.edtScript->setPlainText("function filter(line)");
        dlg.btnOk->click();
        QVERIFY(dlg.isVisible());  // not taken
        QCOMPARE(dlg.lblResult->text(),
                 QStringLiteral("对不起，脚本第 1 行：语法错误，缺少 'end'（在脚本末尾）"));
    }

    // Script code runs on the worker behind the progress window, never on the window thread: the
    // window stays live while a slow script runs, and its 取消 stops the script, in the editor's
    // trial and in the filter run's preparation (the script's top level).
    void slowScriptsRunBehindTheProgressWindowAndCancel() {
        const QString slow = QStringLiteral(
            "local s = string.rep('x', 1 << 20) while true do local u = s:upper() end\n"
            "function filter(line) return 0 end");
        int pressed = 0;
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, [&pressed] {
            auto* p = qzd::gui::TfrmProgress::Running() ? qzd::gui::TfrmProgress::frmProgress() : nullptr;
            if (p && p->isVisible() && p->btnCancel->isEnabled()) {
                ++pressed;
                p->btnCancel->click();
            }
        });
        press.start(50);

        qzd::TFilterFactory fac;
        auto* f = dynamic_cast<qzd::TDllFilterBase*>(fac.Add("脚本", qzd::BuiltPlugin("Flt", "LuaFilter")));
        QVERIFY(f);
        {
            qzd::gui::TfrmLuaScriptEdit dlg(*f, "Lua脚本过滤", slow);
            dlg.show();
            QVERIFY(!dlg.Trial());
            QCOMPARE(dlg.lblResult->text(), QStringLiteral("对不起，脚本运行已被取消！"));
            QCOMPARE(pressed, 1);
        }

        qzd::SysIni->WriteString("过滤插件", "脚本", "1.0&_&qzd&_&Com\\Flt\\LuaFilter.dll");
        TfrmMain w;
        qzd::SysIni->EraseSection("过滤插件");
        w.show();
        qzd::ResultChips->Clear();
        qzd::ResultChips->Add("(01)(01)000000");
        w.AssignResult(1, true);
        w.dllRows[0].chk->setChecked(true);
        w.dllRows[0].edt->setText(slow);
        env->messages.clear();
        w.FilterExecute();
        QCOMPARE(pressed, 2);
        QCOMPARE(env->messages, QStringList{QStringLiteral("过滤操作被取消！")});
        press.stop();
    }

    // The main window: one row per registered filter plug-in with the library found in the build
    // folder, the row button opening the script editor, and the function plug-in menu.
    void mainWindowBuildsRowsAndTheFunctionMenu() {
        qzd::SysIni->WriteString("过滤插件", "脚本", "1.0&_&qzd&_&Com\\Flt\\LuaFilter.dll");
        qzd::SysIni->WriteString("功能插件", "示例", "1.0&_&qzd&_&Com\\Func\\DemoFunc.dll");
        qzd::SysIni->WriteString("功能插件", "残缺", "1.0");
        TfrmMain w;
        qzd::SysIni->EraseSection("过滤插件");
        qzd::SysIni->EraseSection("功能插件");
        w.show();
        QCOMPARE(w.dllRows.size(), size_t(1));
        QCOMPARE(w.dllRows[0].btn->toolTip(), QStringLiteral("脚本&_&") + Shipped("Flt", "LuaFilter"));

        auto* menu = w.findChild<QMenu*>("mnuDllApp");
        QVERIFY(menu);
        QStringList captions;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) captions << a->text();
        QCOMPARE(captions, (QStringList{"功能插件管理", "示例"}));

        QTimer::singleShot(0, [] {
            auto* dlg = qobject_cast<qzd::gui::TfrmLuaScriptEdit*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->edtScript->setPlainText("function filter(line) return line[1] == 3 end");
            dlg->btnOk->click();
        });
        QTest::mouseClick(w.dllRows[0].btn, Qt::LeftButton);
        QCOMPARE(w.dllRows[0].edt->text(), QStringLiteral("function filter(line) return line[1] == 3 end"));
        w.pgcFilter->setCurrentIndex(w.pgcFilter->count() - 1);  // 过滤插件
        w.dllRows[0].chk->setChecked(true);
        Shot(w, "MainWindowPluginPage");
    }

    // A function plug-in works on the expanded result set through the main result file; the
    // undo command can take the set back.
    void functionPluginRunsOnTheExpandedResultSet() {
        TfrmMain w;
        qzd::ResultChips->Clear();
        qzd::ResultChips->Add("(01)(01)000000");  // one compound record, four lines
        w.AssignResult(1, true);
        qzd::gui::RunApp(w, Shipped("Func", "DemoFunc"));
        QCOMPARE(qzd::ResultChips->RecordCount, 4);
        QVERIFY(w.actUndo->isEnabled());
        QFile out(QString::fromStdString(qzd::GetAbsolutePath("~DemoFunc.txt")));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), QByteArray("4\n"));

        qzd::gui::RunApp(w, Shipped("Flt", "DemoFilter"));  // no RunApp
        QCOMPARE(env->Last(), QStringLiteral("过滤模块没有成功装入，文件被破坏或丢失!\r\n") + Shipped("Flt", "DemoFilter"));
    }
};

QTEST_MAIN(PluginManagerTest)
#include "PluginManagerTest.moc"
