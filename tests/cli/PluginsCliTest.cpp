// qzd-cli plugins, and plug-in filters run through qzd-cli filter. The shipped plug-ins are found in
// the build folder, so the settings entries name them as the program's own folder would.
#include <filesystem>
#include <fstream>
#include <set>

#include "cli/CliTestUtil.h"
#include "model/ChipStream.h"
#include "shell/IniFile.h"
#include "shell/TextFile.h"

namespace {

class PluginsCli : public qzd::test::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        qzd::WriteTextFile(File("qzd.ini"),
                           "[过滤插件]\r\n"
                           "和值=1.0&_&qzd&_&Com\\Flt\\DemoFilter.dll\r\n"
                           "脚本=1.0&_&qzd&_&Com\\Flt\\LuaFilter.dll\r\n"
                           "坏=0.1&_&nobody&_&Com\\Flt\\Gone.dll\r\n"
                           "[功能插件]\r\n"
                           "示例=1.0&_&qzd&_&Com\\Func\\DemoFunc.dll\r\n",
                           true);
        // 256 lines: the first four positions free, the rest 0.
        qzd::WriteTextFile(File("in.txt"), "(0123)(0123)(0123)(0123)0000\r\n", true);
    }
    qzd::test::CliRun Filter(const std::string& set, const std::vector<std::string>& more = {}) {
        std::vector<std::string> args{"--json"};
        args.insert(args.end(), more.begin(), more.end());
        for (const char* a : {"filter", "--in"}) args.push_back(a);
        args.push_back(File("in.txt"));
        args.push_back("-o");
        args.push_back(File("kept.bin"));
        args.push_back("--set");
        args.push_back(set);
        return Run(args);
    }
};

TEST_F(PluginsCli, ListsBothSectionsWithWhetherEachLibraryLoads) {
    auto r = Run({"--json", "plugins"});
    ASSERT_EQ(r.rc, 0) << r.err;
    auto j = r.Json();
    ASSERT_EQ(j["filters"].size(), 3u);
    EXPECT_EQ(j["filters"][0]["name"], "和值");
    EXPECT_EQ(j["filters"][0]["pluginName"], "示例和值过滤");
    EXPECT_EQ(j["filters"][0]["loaded"], true);
    EXPECT_EQ(j["filters"][1]["pluginName"], "Lua脚本过滤");
    EXPECT_EQ(j["filters"][2]["loaded"], false);
    EXPECT_EQ(j["filters"][2]["message"].get<std::string>().rfind("过滤插件没有成功装入!\r\n", 0), 0u);
    ASSERT_EQ(j["functions"].size(), 1u);
    EXPECT_EQ(j["functions"][0]["pluginName"], "示例功能插件");
}

TEST_F(PluginsCli, PluginFiltersRunLikeAnyKind) {
    const struct {
        const char* set;
        int after;
    } cases[] = {
        {"和值=0~2", 15},  // goal sum of the four free positions at most 2
        {"脚本=function filter(line) return line[1] ~= 3 end", 64},
        // ";" separates lines; a true answer is one failure: kept are the lines with at least
        // three 0s among the free positions (7 zeros or more in all): 12 + 1.
        {"脚本=function filter(line);  return line['进0球个数'] < 7;end", 13},
    };
    for (const auto& c : cases) {
        auto r = Filter(c.set);
        ASSERT_EQ(r.rc, 0) << c.set << "\n" << r.err;
        EXPECT_EQ(r.Json()["after"], c.after) << c.set;
    }
}

TEST_F(PluginsCli, BrokenPluginsAreReportedAndTheRunDecidesThroughTheQuestion) {
    // A library that does not load: its message, then a harmless filter.
    auto gone = Filter("坏=anything");
    EXPECT_EQ(gone.rc, 0) << gone.err;
    EXPECT_NE(gone.err.find("过滤插件没有成功装入!"), std::string::npos);
    EXPECT_EQ(gone.Json()["after"], 256);

    // An endless script: its message, then the question; --no ends the run, --yes skips the filter.
    const std::string endless = "脚本=function filter(line) while true do end end";
    auto no = Filter(endless, {"--no"});
    EXPECT_EQ(no.rc, 1);
    EXPECT_NE(no.err.find("对不起，脚本第 1 行：运行超过指令上限（100 万条），已被中止！"), std::string::npos) << no.err;
    auto yes = Filter(endless, {"--yes"});
    ASSERT_EQ(yes.rc, 0) << yes.err;
    EXPECT_EQ(yes.Json()["after"], 256);
}

// Scripts that hung or aborted the program: each now ends, refused at the preparation with its
// message (--yes skips the filter, every line kept).
TEST_F(PluginsCli, HostileScriptsEndWithTheirMessage) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"function filter(line) local s=string.rep(\"\",1<<50) return 0 end",
         "对不起，脚本第 1 行：生成的字符串太长（上限 1 MB），已被中止！"},
        {"function filter(line) string.find(string.rep('a', 5000), string.rep('a*', 20) .. 'b') return 0 end",
         "对不起，脚本第 1 行：字符串匹配太复杂（字符串或模式太长），已被中止！"},
        {"local s = string.rep('x', 1 << 20) while true do local u = s:upper() end", "对不起，脚本第 1 行：运行超时（上限 1 秒），已被中止！"},
        {"function filter(line) rawset(line,\"text\",nil) setmetatable(line,{__newindex=function() error(\"x\") end}) "
         "return 0 end",
         "对不起，脚本出错：cannot change a protected metatable"},
        {"setmetatable(_ENV,{__index=function() while true do end end})", "对不起，脚本没有定义函数 filter(line)！"},
    };
    for (const auto& c : cases) {
        auto r = Filter(std::string("脚本=") + c.script, {"--yes"});
        ASSERT_EQ(r.rc, 0) << c.script << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << "\n" << r.err;
        EXPECT_EQ(r.Json()["after"], 256) << c.script;
        EXPECT_EQ(r.Json()["skipped"][0], "脚本") << c.script;
    }
}

// A script that fails on some lines only (not on the lines the preparation tries): the run counts
// them and asks. --yes keeps them and the message names the filter and the count; --no stops the
// run and writes nothing.
TEST_F(PluginsCli, LinesAScriptCannotAnswerAreCountedNamedAndDecidedByTheQuestion) {
    // Four of the 256 lines start 330: the script errs on them and removes the lines with line[4] == 3.
    const std::string set =
        "脚本=function filter(line) if line[1] == 3 and line[2] == 3 and line[3] == 0 then error('坏行') end "
        "return line[4] == 3 end";
    auto yes = Filter(set, {"--yes"});
    ASSERT_EQ(yes.rc, 0) << yes.err;
    const auto j = yes.Json();
    EXPECT_EQ(j["after"], 256 - 64 + 1);  // the unanswered line 3303 is kept
    EXPECT_EQ(j["filters"][0]["unanswered"], 4);
    const std::string msg = j["message"];
    EXPECT_NE(msg.find("「脚本」有 4 注无法判断，已按通过处理（对不起，脚本第 1 行：坏行）。"), std::string::npos) << msg;

    std::filesystem::remove(File("kept.bin"));
    auto no = Filter(set, {"--no"});
    EXPECT_EQ(no.rc, 1);
    EXPECT_NE(no.err.find("对不起，有的注过滤插件无法判断，过滤操作被取消！"), std::string::npos) << no.err;
    EXPECT_NE(no.err.find("「脚本」有 4 注无法判断"), std::string::npos) << no.err;
    EXPECT_FALSE(std::filesystem::exists(File("kept.bin")));

    auto unasked = Filter(set);
    EXPECT_EQ(unasked.rc, 1);
    EXPECT_NE(unasked.err.find("忽略并继续吗？"), std::string::npos) << unasked.err;
}

}  // namespace

// A new application folder (no settings file yet) starts with the plug-ins that come with the
// program registered; a later start leaves the sections as the user keeps them.
class ShippedPluginsCli : public qzd::test::CliTest {
protected:
    static bool MatchInfoBuilt() {
        return std::filesystem::exists(std::filesystem::path(QZD_CLI_PATH).parent_path().parent_path() / "MatchInfo.so");
    }
    static std::vector<std::string> Names(const nlohmann::json& list) {
        std::vector<std::string> names;
        for (const auto& e : list) names.push_back(e["name"]);
        return names;
    }
};

TEST_F(ShippedPluginsCli, FirstStartRegistersThemAndARemovedOneStaysRemoved) {
    auto r = Run({"--json", "plugins"});
    ASSERT_EQ(r.rc, 0) << r.err;
    auto j = r.Json();
    ASSERT_EQ(Names(j["filters"]), std::vector<std::string>{"Lua脚本过滤"});
    EXPECT_EQ(j["filters"][0]["loaded"], true);
    EXPECT_EQ(j["filters"][0]["library"], "Com\\Flt\\LuaFilter.dll");
    if (MatchInfoBuilt()) {
        EXPECT_EQ(Names(j["functions"]), std::vector<std::string>{"比赛信息维护"});
        EXPECT_EQ(j["functions"][0]["loaded"], true);
    }

    // The user removes the script filter in the manager (the section is written without it).
    qzd::TExtIniFile ini(File("qzd.ini"));
    ini.EraseSection("过滤插件");
    ASSERT_TRUE(ini.Save());
    r = Run({"--json", "plugins"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(r.Json()["filters"].empty());
}

TEST_F(ShippedPluginsCli, AnExistingSettingsFileGetsNoRegistration) {
    ASSERT_TRUE(qzd::WriteTextFile(File("qzd.ini"), "[SYSTEM]\r\nAutoLoadProj=0\r\n", true));
    auto r = Run({"--json", "plugins"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(r.Json()["filters"].empty());
    EXPECT_TRUE(r.Json()["functions"].empty());
}

// The script example of the README, as written there, on a new application folder.
TEST_F(ShippedPluginsCli, TheReadmeScriptExampleRuns) {
    std::ifstream readme(std::string(QZD_TEST_SOURCE_DIR) + "/../README.md");
    ASSERT_TRUE(readme.good());
    const std::string head = "qzd-cli filter --in IN -o KEPT --set '";
    std::string set;
    for (std::string line; std::getline(readme, line);) {
        const size_t at = line.find(head + "Lua");
        if (at == std::string::npos) continue;
        const size_t from = at + head.size();
        set = line.substr(from, line.find('\'', from) - from);
        break;
    }
    ASSERT_FALSE(set.empty()) << "no script example in the README";
    ASSERT_TRUE(qzd::WriteTextFile(File("in.txt"), "(0123)(0123)(0123)(0123)0000\r\n", true));
    auto r = Run({"--json", "filter", "--in", File("in.txt"), "-o", File("kept.bin"), "--set", set});
    ASSERT_EQ(r.rc, 0) << set << "\n" << r.err;
    EXPECT_EQ(r.Json()["after"], 256 - 64) << set;  // a true answer removes the line: those starting 3 go
    EXPECT_TRUE(r.Json()["skipped"].empty()) << r.out;
}
