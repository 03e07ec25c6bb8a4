// qzd-cli plugins, and plug-in filters run through qzd-cli filter. The shipped plug-ins are found in
// the build folder, so the settings entries name them as the program's own folder would.
#include <set>

#include "cli/CliTestUtil.h"
#include "model/ChipStream.h"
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
    EXPECT_NE(no.err.find("对不起，脚本运行超过指令上限，已被中止！"), std::string::npos) << no.err;
    auto yes = Filter(endless, {"--yes"});
    ASSERT_EQ(yes.rc, 0) << yes.err;
    EXPECT_EQ(yes.Json()["after"], 256);
}

}  // namespace
