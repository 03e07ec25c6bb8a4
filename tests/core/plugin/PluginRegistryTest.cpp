/*
 * Tests the registry kept in qzd.ini. Each plug-in kind has its own section, and an entry's value
 * is "version&_&author&_&library". Reading, writing, per-library information, menu items and
 * running function or maintenance libraries are covered. Failures come back as message constants
 * followed by the path. RunDllApp and RunMatchInfo also send their failure messages to the
 * fixture's sink.
 */
#include <filesystem>

#include "PluginTestUtil.h"
#include "model/ChipStream.h"
#include "plugin/DllFunc.h"
#include "plugin/PluginRegistry.h"
#include "shell/IniFile.h"

namespace qzd::test {
namespace {

class PluginRegistryTest : public PluginTest {};

TEST_F(PluginRegistryTest, EntriesAreReadInOrderUpToTheFirstWithoutLibrary) {
    TExtIniFile ini(app / "qzd.ini");
    // "乙" has no library part, so reading stops there and the complete "丙" is never reached.
    ini.WriteString("功能插件", "甲", "1.0&_&开发商&_&Com\\Func\\A.dll");
    ini.WriteString("功能插件", "乙", "1.0&_&开发商");
    ini.WriteString("功能插件", "丙", "1.0&_&开发商&_&Com\\Func\\C.dll");
    const auto entries = ReadPluginEntries(ini, pkFunction);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, "甲");
    EXPECT_EQ(entries[0].Author, "开发商");
    EXPECT_EQ(entries[0].Library, "Com\\Func\\A.dll");
    // The filter section was never written, so nothing is read for pkFilter.
    EXPECT_TRUE(ReadPluginEntries(ini, pkFilter).empty());
}

TEST_F(PluginRegistryTest, WritingReplacesTheSectionAndStoresLibrariesOfTheAppFolderRelative) {
    TExtIniFile ini(app / "qzd.ini");
    ini.WriteString("过滤插件", "旧", "1&_&a&_&x.so");
    // The nameless entry is dropped and "旧" is replaced. The library under the application folder
    // is stored relative with forward slashes, while "/opt/x.so" stays absolute, leaving two
    // entries.
    WritePluginEntries(ini, pkFilter,
                       {{"新", "2.0", "乙", app / "Com/Flt/New.so"}, {"", "1", "a", "ignored.so"}, {"外", "1", "b", "/opt/x.so"}});
    TExtIniFile back(app / "qzd.ini");
    const auto entries = ReadPluginEntries(back, pkFilter);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Name, "新");
    EXPECT_EQ(entries[0].Library, "Com/Flt/New.so");
    EXPECT_EQ(entries[1].Library, "/opt/x.so");
}

TEST_F(PluginRegistryTest, LibraryInformationOrTheReasonThereIsNone) {
    std::string msg;
    TPluginEntry e = LoadDllFltInfo(ShippedFilter("DemoFilter"), pkFilter, msg);
    EXPECT_EQ(msg, "");
    EXPECT_EQ(e.Name, "示例和值过滤");
    EXPECT_EQ(e.Version, "1.0");
    EXPECT_EQ(e.Author, "qzd");

    e = LoadDllFltInfo(ShippedFunc("DemoFunc"), pkFunction, msg);
    EXPECT_EQ(msg, "");
    EXPECT_EQ(e.Name, "示例功能插件");

    // A function plug-in asked for as a filter gives kMsgNotFltPlugin. A missing file gives
    // kMsgFltPluginLoadFailed plus its path.
    LoadDllFltInfo(ShippedFunc("DemoFunc"), pkFilter, msg);
    EXPECT_EQ(msg, kMsgNotFltPlugin);
    LoadDllFltInfo(app / "nothing.so", pkFilter, msg);
    EXPECT_EQ(msg, kMsgFltPluginLoadFailed + (app / "nothing.so"));
}

TEST_F(PluginRegistryTest, FunctionMenuItemsGetAbsoluteLibrariesAndStopAtABrokenValue) {
    TExtIniFile ini(app / "qzd.ini");
    // "示例" resolves to the shipped build-folder library because the scratch folder lacks it. "残缺"
    // carries only a version, so "之后" is never listed.
    ini.WriteString("功能插件", "示例", "1.0&_&qzd&_&Com\\Func\\DemoFunc.dll");
    ini.WriteString("功能插件", "外部", "1.0&_&qzd&_&/opt/tool.so");
    ini.WriteString("功能插件", "残缺", "1.0");
    ini.WriteString("功能插件", "之后", "1.0&_&qzd&_&Com\\Func\\After.dll");
    const auto items = DllAppMenuItems(ini);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Caption, "示例");
    EXPECT_EQ(items[0].Library, ShippedFunc("DemoFunc"));
    EXPECT_EQ(items[1].Library, "/opt/tool.so");
}

TEST_F(PluginRegistryTest, RunAppGetsTheResultFileAndMissingEntryGivesTheMessage) {
    TChipStream chips;
    // Two records go into the file, so DemoFunc reports 2 in `status` and writes "2\n" to
    // ~DemoFunc.txt in the application folder.
    chips.AddBin(MasksOfId(5));
    chips.AddBin(MasksOfId(77));
    const std::string file = app / "~CurTZ.tmp";
    ASSERT_TRUE(chips.SaveToBinFile(file));
    int status = 0;
    EXPECT_EQ(RunDllApp(ShippedFunc("DemoFunc"), file, nullptr, &status), "");
    EXPECT_EQ(status, 2);
    EXPECT_EQ(ReadBytes(app / "~DemoFunc.txt"), "2\n");

    const std::string noRunApp = ShippedFilter("DemoFilter");
    // A library without the run entry and a missing file give the same message. The earlier
    // successful run sent none, so the sink holds exactly two.
    EXPECT_EQ(RunDllApp(noRunApp, file, nullptr), kMsgAppLoadFailed + noRunApp);
    EXPECT_EQ(RunDllApp(app / "gone.so", file, nullptr), kMsgAppLoadFailed + (app / "gone.so"));
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(PluginRegistryTest, MissingMaintenanceLibraryGivesTheFunctionFileMessage) {
    // The maintenance library uses the function-file message, and one message reaches the sink.
    EXPECT_EQ(RunMatchInfo(app / "MatchInfo.so", "db", nullptr), kMsgFuncLoadFailed + (app / "MatchInfo.so"));
    ASSERT_EQ(messages.size(), 1u);
}

}  // namespace
}  // namespace qzd::test
