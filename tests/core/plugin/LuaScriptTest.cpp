#include <filesystem>

#include "PluginTestUtil.h"
#include "filter/FilterFactory.h"
#include "plugin/DllFilter.h"
#include "plugin/LuaScript.h"

namespace qzd::test {
namespace {

constexpr const char* kSumScript = R"(
function filter(line)
  local s = 0
  for i = 1, 8 do s = s + line[i] end
  if s > 5 then return 1 end
  return 0
end
)";

TEST(LuaScript, SeesCodesTextIdAndIndicatorsByName) {
    const struct {
        const char* body;
        const char* line;
        int failures;
    } cases[] = {
        {"return line[1] + line[8]", "30000002", 5},
        {"return line.text == '01230123'", "01230123", 1},
        {"return line.id", "00000012", 6},
        {"return line['进球和值']", "33330000", 12},
        {"return line['进0球个数'] >= 6", "00000012", 1},
        {"return nil", "00000000", 0},
        {"return false", "00000000", 0},
    };
    for (const auto& c : cases) {
        const std::string script = std::string("function filter(line) ") + c.body + " end";
        int failures = -1;
        EXPECT_EQ(TrialLuaScript(script, c.line, failures), "") << c.body;
        EXPECT_EQ(failures, c.failures) << c.body;
    }
}

TEST(LuaScript, SandboxRefusesFilesProcessesModulesAndLoaders) {
    const char* bodies[] = {
        "os.execute('touch /tmp/qzd_lua_escape')",
        "io.open('/etc/passwd')",
        "require('socket')",
        "load('return 1')",
        "dofile('/etc/passwd')",
        "string.dump(filter)",
        "package.loadlib('x', 'y')",
        "debug.getinfo(1)",
        "collectgarbage()",
        "pcall(print, 1)",
    };
    for (const char* body : bodies) {
        const std::string script = std::string("function filter(line) ") + body + " return 0 end";
        EXPECT_EQ(CheckLuaScript(script), "") << body;  // compiles: the names are only looked up when run
        int failures = 0;
        const std::string msg = TrialLuaScript(script, "00000000", failures);
        EXPECT_EQ(msg.rfind("对不起，脚本出错：", 0), 0u) << body << " -> " << msg;
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/qzd_lua_escape"));
}

TEST(LuaScript, EndlessLoopsAndHugeAllocationsEndWithAMessage) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"function filter(line) while true do end end", "对不起，脚本运行超过指令上限，已被中止！"},
        {"while true do end function filter(line) return 0 end", "对不起，脚本运行超过指令上限，已被中止！"},
        {"function filter(line) local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 1000) .. i end end",
         "对不起，脚本使用的内存太多！"},
    };
    for (const auto& c : cases) {
        int failures = 0;
        std::string msg = CheckLuaScript(c.script);
        if (msg.empty()) msg = TrialLuaScript(c.script, "00000000", failures);
        EXPECT_EQ(msg, c.message) << c.script;
    }
}

TEST(LuaScript, ScriptsThatAreNoFilterSayWhy) {
    const struct {
        const char* script;
        const char* prefix;
    } cases[] = {
        {"function filter(line) return 0", "对不起，脚本出错："},
        {"x = 1", "对不起，脚本没有定义函数 filter(line)！"},
        {"\x1bLua", "对不起，脚本出错："},  // precompiled chunks are refused
        {"function filter(line) return -1 end", "对不起，脚本的 filter 函数应返回失败次数（非负数）！"},
        {"function filter(line) return {} end", "对不起，脚本的 filter 函数应返回失败次数（非负数）！"},
        {"function filter(line) return line['没有这个指标'] end", "对不起，脚本出错："},
    };
    for (const auto& c : cases) {
        int failures = 0;
        const std::string msg = TrialLuaScript(c.script, "00000000", failures);
        EXPECT_EQ(msg.rfind(c.prefix, 0), 0u) << c.script << " -> " << msg;
    }
}

class LuaPluginTest : public PluginTest {};

TEST_F(LuaPluginTest, RunsThroughThePluginInterfaceLikeAnyOther) {
    TFilterFactory fac;
    auto& f = dynamic_cast<TDllFilterBase&>(*fac.Add("脚本", ShippedFilter("LuaFilter")));
    EXPECT_TRUE(f.IsScript());
    f.FilterStr = kSumScript;
    ASSERT_TRUE(fac.Prepare(nullptr));
    SetCurLineText("11111000");
    EXPECT_EQ(f.Execute(CurLine().TextView()), 0);
    SetCurLineText("33000000");
    EXPECT_EQ(f.Execute(CurLine().TextView()), 1);

    int failures = 0;
    EXPECT_EQ(f.CheckScript("function filter(line) return 0"), std::string("对不起，脚本出错：") +
                                                                   "script:1: 'end' expected near <eof>");
    EXPECT_EQ(f.TrialScript(kSumScript, "33000000", failures), "");
    EXPECT_EQ(failures, 1);
}

TEST_F(LuaPluginTest, EndlessScriptIsRefusedWithItsMessageAndTheRunGoesOn) {
    TFilterFactory fac;
    fac.Add("脚本", ShippedFilter("LuaFilter"))->FilterStr = "function filter(line) while true do end end";
    int asked = 0;
    EXPECT_TRUE(fac.Prepare([&](const std::string&) { return ++asked, true; }));
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "对不起，脚本运行超过指令上限，已被中止！");
}

TEST_F(LuaPluginTest, OpenGoesThroughTheHostsScriptEditor) {
    TFilterFactory fac;
    auto& f = dynamic_cast<TDllFilterBase&>(*fac.Add("脚本", ShippedFilter("LuaFilter")));
    f.FilterStr = "function filter(line) return 0 end";
    std::string shown;
    TDllFilterBase::EditHook() = [&](TDllFilterBase& who, const std::string& caption, const std::string& script) {
        EXPECT_EQ(&who, &f);
        EXPECT_EQ(caption, "Lua脚本过滤");
        shown = script;
        return std::optional<std::string>("-- 和值\nfunction filter(line) return 1 end");
    };
    EXPECT_TRUE(f.Open());
    EXPECT_EQ(shown, "function filter(line) return 0 end");
    EXPECT_EQ(f.FilterStr, "-- 和值\nfunction filter(line) return 1 end");

    TDllFilterBase::EditHook() = [](TDllFilterBase&, const std::string&, const std::string&) {
        return std::optional<std::string>();
    };
    EXPECT_FALSE(f.Open());
    TDllFilterBase::EditHook() = nullptr;
}

}  // namespace
}  // namespace qzd::test
