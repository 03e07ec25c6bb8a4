/*
 * Tests Lua filter scripts, where filter(line) returns the line's failure count. line holds the
 * eight codes by index, plus text, id and indicator values by name. TrialLuaScript loads a script,
 * runs filter once on a given line, and returns "" with the count, or else a user message.
 * CheckLuaScript runs only the top level. Together the tests cover the sandbox, each resource
 * limit, Chinese messages placed at the script's line, and the LuaFilter plug-in through
 * TFilterFactory, RunFilter, cancel and the editor hook.
 */
#include <cstring>
#include <filesystem>
#include <regex>

#include "PluginTestUtil.h"
#include "filter/ExecuteFilter.h"
#include "filter/FilterFactory.h"
#include "model/ChipStream.h"
#include "plugin/DllFilter.h"
#include "plugin/LuaScript.h"
#include "shell/Encoding.h"

namespace qzd::test {
namespace {

// The codes of "11111000" sum to 5, which is not over 5 and gives 0; "33000000" sums to 6 and
// gives 1.
constexpr const char* kSumScript = R"(
function filter(line)
  local s = 0
  for i = 1, 8 do s = s + line[i] end
  if s > 5 then return 1 end
  return 0
end
)";

// Worked values: line[1] + line[8] on "30000002" is 3 + 2 = 5. The sum indicator on "33330000" is
// 12. "00000012" has six zeros, so the test is true. A true answer counts as 1, while nil and
// false count as 0.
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
        // Starts at -1 so that a run which never sets the count fails the check.
        int failures = -1;
        EXPECT_EQ(TrialLuaScript(script, c.line, failures), "") << c.body;
        EXPECT_EQ(failures, c.failures) << c.body;
    }
}

TEST(LuaScript, SandboxRefusesFilesProcessesModulesAndLoaders) {
    // Each body reaches for a library, loader or runtime function that the script's environment
    // does not offer.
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
        // The call fails at the first use of the missing name, before any effect, which the file
        // check below confirms for os.execute.
        const std::string msg = TrialLuaScript(script, "00000000", failures);
        // Told as a value the script cannot reach: "对不起，脚本第 1 行：试图调用 nil 值（全局变量 'load'）".
        EXPECT_EQ(msg.rfind("对不起，脚本第 1 行：试图", 0), 0u) << body << " -> " << msg;
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/qzd_lua_escape"));
}

// Expected message prefixes, each naming the limit it reports; Says matches them with or without a
// script line.
constexpr const char* kMsgInstructions = "对不起，脚本运行超过指令上限（100 万条），已被中止！";
constexpr const char* kMsgTime = "对不起，脚本运行超时（上限 1 秒），已被中止！";
constexpr const char* kMsgMemory = "对不起，脚本使用的内存超过上限（64 MB），已被中止！";
constexpr const char* kMsgString = "对不起，脚本生成的字符串太长（上限 1 MB），已被中止！";
constexpr const char* kMsgMatch = "对不起，脚本字符串匹配太复杂（字符串或模式太长），已被中止！";
constexpr const char* kMsgTable = "对不起，脚本表操作范围太大（上限 262144 项），已被中止！";
constexpr const char* kMsgTableLen = "对不起，脚本不能对定义了 __len 的表使用 table 库函数！";
constexpr const char* kMsgFinalizer = "对不起，脚本不能使用 __gc 元方法！";
constexpr const char* kMsgScriptError = "对不起，脚本出错：";

// Whether msg is the expected message (a prefix), told with or without the script's line:
// "对不起，脚本第 3 行：运行超过…" says "对不起，脚本运行超过…". Any error at a line is a script error.
bool Says(const std::string& msg, const std::string& expected) {
    if (msg.rfind(expected, 0) == 0) return true;
    // Static, so the pattern is compiled once. m.suffix() is the text after the line part, and
    // "对不起，脚本" is put back in front of it for the prefix test.
    static const std::regex atLine("^对不起，脚本第 [0-9]+ 行：");
    std::smatch m;
    if (!std::regex_search(msg, m, atLine)) return false;
    return expected == kMsgScriptError || ("对不起，脚本" + m.suffix().str()).rfind(expected, 0) == 0;
}

// Scripts that would hang the program, exhaust it or abort it: each ends with its message. The
// ones marked top also run as the script's top level (the preparation of a filter).
TEST(LuaScript, HostileScriptsEndWithTheMessageOfTheLimitTheyHit) {
    const struct {
        const char* body;
        const char* message;  // a prefix for script errors
    } cases[] = {
        {"while true do end", kMsgInstructions},
        {"local s, t = string.rep('x', 1 << 20), {} for i = 1, 1e9 do t[i] = s .. i end", kMsgMemory},
        // C work the instruction count does not see.
        {"local s = string.rep('', 1 << 50)", kMsgString},
        {"local s = ('ab'):rep(1 << 30)", kMsgString},
        {"local s = string.rep('x', 10, string.rep('y', 1 << 19))", kMsgString},
        {"local s = string.rep('x', 1 << 20) s = s .. s", kMsgString},
        {"local s = string.rep('x', 1 << 20):upper() .. string.rep('y', 100)", kMsgString},
        {"local s = string.rep('x', 1 << 20) while true do local u = s:upper() end", kMsgTime},
        {"local s = string.rep('a', 140) while true do s:find('a-a-b') end", kMsgTime},
        {"string.find(string.rep('a', 5000), string.rep('a*', 20) .. 'b')", kMsgMatch},
        {"local s = string.rep('a', 1 << 20) s:find(string.rep('a', 1 << 19) .. 'b', 1, true)", kMsgMatch},
        {"string.gsub(string.rep('a', 3000), '(a*)*b', '')", kMsgMatch},
        {"for w in string.gmatch(string.rep('a', 3000), '[ab]*[ab]*[ab]*c') do end", kMsgMatch},
        {"string.match(string.rep('(', 3000), '%b()%b()%b()')", kMsgMatch},
        {"string.format('%099999d', 1)", kMsgScriptError},
        {"local t = setmetatable({}, {__index = tostring}) table.concat(t, '', 1, 1 << 50)", kMsgTable},
        {"local t = setmetatable({}, {__index = rawlen, __newindex = rawlen}) table.move(t, 1, 1 << 50, 2)", kMsgTable},
        {"table.unpack({}, 1, 1e8)", kMsgTable},
        {"local t = setmetatable({}, {__len = function() return 1 << 50 end}) table.insert(t, 1, 0)", kMsgTableLen},
        {"local t = setmetatable({}, {__len = function() return 1 << 40 end}) table.sort(t)", kMsgTableLen},
        // Finalizers run with the instruction count off.
        {"setmetatable({}, {__gc = function() while true do end end})", kMsgFinalizer},
        // Errors around the host's own accesses: inside protected calls, so no abort.
        {"setmetatable(_ENV, {__index = function() while true do end end}) local y = x", kMsgInstructions},
        {"error(setmetatable({}, {__tostring = function() while true do end end}))", kMsgScriptError},
        {"error(string.rep('长', 100000))", kMsgScriptError},
    };
    for (const auto& c : cases) {
        // With top, the body is run while the script loads; without top, the body runs only when
        // filter is called on the line.
        for (const bool top : {false, true}) {
            const std::string script = top ? std::string(c.body) + "\nfunction filter(line) return 0 end"
                                           : std::string("function filter(line) ") + c.body + "\nreturn 0 end";
            int failures = 0;
            const std::string msg = TrialLuaScript(script, "00000000", failures);
            EXPECT_TRUE(Says(msg, c.message)) << (top ? "top: " : "filter: ") << c.body << " -> " << msg;
            // Utf8Length counts characters, so even an error raised with a 100000-character text
            // yields a message of at most 300 characters.
            EXPECT_LE(Utf8Length(msg), 300u) << c.body;
        }
    }
}

// The host writes the line into its table for every call and reads the script's answer: a script
// that takes the table apart or locks up its environment gets a message, never an abort.
TEST(LuaScript, TheLineTableAndTheEnvironmentCannotTurnOnTheHost) {
    // first or second is "" for a run that must succeed with a nonnegative count, or else the
    // message prefix that a negative result must carry.
    const struct {
        const char* script;
        const char* first;   // message of the first call ("" = ran)
        const char* second;  // message of the second call on another line
    } cases[] = {
        {"function filter(line) rawset(line, 'text', nil) setmetatable(line, {__newindex = function() error('x') end}) "
         "return 0 end",
         kMsgScriptError, kMsgScriptError},
        {"function filter(line) rawset(line, 'text', nil) rawset(line, 'id', 'x') return 0 end", "", ""},
        {"function filter(line) return getmetatable(line) == 'locked' end", "", ""},
        {"setmetatable(_ENV, {__index = function() while true do end end})", "对不起，脚本没有定义函数 filter(line)！", ""},
        {"setmetatable(_ENV, {__index = function() while true do end end, __newindex = function() error('y') end}) "
         "rawset(_ENV, 'filter', function(line) return line['进球和值'] end)",
         "", ""},
    };
    for (const auto& c : cases) {
        TLuaScript s;
        std::string msg = s.Load(c.script);
        // A script that Load refuses has nothing to run, so its message is checked against the
        // first call's entry. This covers the hostile _ENV that leaves filter unfound without
        // hanging.
        if (!s.Loaded()) {
            EXPECT_EQ(msg, c.first) << c.script;
            continue;
        }
        // Both lines run on the same state one after another, so whatever the first call did to
        // the line table or the environment is in place for the second.
        const TBinChipD a{0, 0, 0, 0, 0, 0, 0, 0}, b{1, 2, 3, 0, 1, 2, 3, 0};
        std::string m1, m2;
        const int n1 = s.Run(a, m1);
        const int n2 = s.Run(b, m2);
        EXPECT_TRUE(*c.first ? n1 < 0 && Says(m1, c.first) : n1 >= 0) << c.script << " -> " << m1;
        EXPECT_TRUE(*c.second ? n2 < 0 && Says(m2, c.second) : n2 >= 0) << c.script << " -> " << m2;
    }
}

TEST(LuaScript, ALongScriptStopsWhenTheUserCancels) {
    int polls = 0;
    // Answers cancel from the fourth poll on; polls is reset before the second use.
    const auto cancelSoon = [&polls] { return ++polls > 3; };
    int failures = 0;
    EXPECT_EQ(TrialLuaScript("function filter(line) while true do end end", "00000000", failures, cancelSoon),
              "对不起，脚本运行已被取消！");
    polls = 0;
    EXPECT_EQ(CheckLuaScript("while true do end", cancelSoon), "对不起，脚本运行已被取消！");
    // One byte over kMaxScriptLen is refused by size alone.
    EXPECT_EQ(CheckLuaScript(std::string(TLuaScript::kMaxScriptLen + 1, ' ')), "对不起，脚本太长（上限 1 MB）！");
}

// What a script may still do within the limits: the guards refuse only what exceeds them.
TEST(LuaScript, WorkWithinTheLimitsIsNotRefused) {
    // Worked sizes: rep of 'ab' 1000 times with ',' is 2000 + 999 = 2999. Concatenating 1 to 65536
    // takes 9 + 180 + 2700 + 36000 + 277685 = 316574 digits plus 65535 commas, which is 382109.
    // The __index case builds '123' from keys 1 to 3.
    const char* bodies[] = {
        "local s = string.rep('ab', 1000, ',') if #s ~= 2999 then error('rep') end",
        "if not line.text:find('^[0-3]+$') then error('find') end",
        "local n = 0 for c in line.text:gmatch('%d') do n = n + 1 end if n ~= 8 then error('gmatch') end",
        "if (line.text:gsub('0', 'x')) ~= 'xxxxxxxx' then error('gsub') end",
        "local t = {} for i = 1, 1000 do t[i] = i end table.sort(t, function(a, b) return a > b end) "
        "if table.concat(t, ',', 1, 3) ~= '1000,999,998' then error('table') end",
        "local t = {} for i = 1, 65536 do t[i] = i end if #table.concat(t, ',') ~= 382109 then error('concat') end",
        "local t = setmetatable({}, {__index = function(_, k) return k end}) if table.concat(t, '', 1, 3) ~= '123' then "
        "error('concat') end",
        "local mt = {__lt = function(a, b) return a.v < b.v end} setmetatable({v = 1}, mt)",
    };
    for (const char* body : bodies) {
        int failures = -1;
        EXPECT_EQ(TrialLuaScript(std::string("function filter(line) ") + body + "\nreturn 0 end", "00000000", failures), "")
            << body;
        EXPECT_EQ(failures, 0) << body;
    }
}

TEST(LuaScript, ScriptsThatAreNoFilterSayWhy) {
    // Covers an unfinished function, no filter defined, a precompiled chunk, a negative or
    // non-number answer, and an unknown indicator name; each is told by its message prefix.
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
        EXPECT_TRUE(Says(msg, c.prefix)) << c.script << " -> " << msg;
    }
}

// What the user reads when a script fails: in Chinese, at the script's line; a Lua text the
// system does not know stays as Lua wrote it after the line.
TEST(LuaScript, ErrorsAreToldInChineseAtTheirLine) {
    // Messages are compared in full. An error value that is not a string carries no line and is
    // told as a plain script error.
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"function filter(line)\n  return 0\n", "对不起，脚本第 3 行：语法错误，缺少 'end' 来结束第 1 行的 'function'（在脚本末尾）"},
        {"function filter(line)\n  return = 1\nend", "对不起，脚本第 2 行：语法错误，无法识别的符号（在 '=' 附近）"},
        {"function filter(line)\n  local s = 'abc\nend", "对不起，脚本第 2 行：语法错误，字符串没有结束（在 ''abc' 附近）"},
        {"function filter(line)\n  return foo(line)\nend", "对不起，脚本第 2 行：试图调用 nil 值（全局变量 'foo'）"},
        {"function filter(line)\n  local t\n  return t.x\nend", "对不起，脚本第 3 行：试图索引 nil 值（局部变量 't'）"},
        {"local t = {}\nfunction filter(line)\n  return t.a.b\nend", "对不起，脚本第 3 行：试图索引 nil 值（字段 'a'）"},
        {"function filter(line)\n  return line[9] + 1\nend", "对不起，脚本第 2 行：试图对 nil 值做算术运算（整数下标）"},
        {"function filter(line)\n  return line.text < 1\nend", "对不起，脚本第 2 行：试图比较 string 值与 number 值"},
        {"function filter(line)\n\n  while true do end\nend", "对不起，脚本第 3 行：运行超过指令上限（100 万条），已被中止！"},
        {"function filter(line)\n  error('坏行')\nend", "对不起，脚本第 2 行：坏行"},
        {"function filter(line)\n  return line['没有这个指标']\nend", "对不起，脚本第 2 行：没有名为 '没有这个指标' 的指标"},
        {"function filter(line)\n  return math.floor('x')\nend",
         "对不起，脚本第 2 行：bad argument #1 to 'floor' (number expected, got string)"},
        {"function filter(line)\n  error({})\nend", "对不起，脚本出错：error"},
    };
    for (const auto& c : cases) {
        int failures = 0;
        EXPECT_EQ(TrialLuaScript(c.script, "00000000", failures), c.message) << c.script;
    }
}

class LuaPluginTest : public PluginTest {};

// For LuaFilter, the condition text is the script itself. CheckScript and TrialScript reach the
// same checks through the plug-in interface.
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
    EXPECT_EQ(f.CheckScript("function filter(line) return 0"), "对不起，脚本第 1 行：语法错误，缺少 'end'（在脚本末尾）");
    EXPECT_EQ(f.TrialScript(kSumScript, "33000000", failures), "");
    EXPECT_EQ(failures, 1);
}

TEST_F(LuaPluginTest, EndlessScriptIsRefusedWithItsMessageAndTheRunGoesOn) {
    TFilterFactory fac;
    // The endless script hits the instruction limit during the preparation trial. Its message is
    // shown once, and answering yes to the one question lets Prepare succeed.
    fac.Add("脚本", ShippedFilter("LuaFilter"))->FilterStr = "function filter(line) while true do end end";
    int asked = 0;
    EXPECT_TRUE(fac.Prepare([&](const std::string&) { return ++asked, true; }));
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "对不起，脚本第 1 行：运行超过指令上限（100 万条），已被中止！");
}

// Lines the script cannot answer (its error, a limit hit on that line) pass the filter; the run
// counts them, names the filter, the count and the reason, and asks: yes keeps them, no stops the
// run with the result set as before.
TEST_F(LuaPluginTest, ARunCountsTheLinesTheScriptCouldNotAnswerAndAsks) {
    // The pattern expands to 4^4 = 256 lines. The script fails every line whose 4th code is 3,
    // removing 64 of them. When error hits all four 330x lines, 3303 also passes, so After is 193.
    // The loop fault hits only 3300, so 3303 is still removed and After is 192.
    const struct {
        const char* fault;  // on the lines 330x (4 of the 256)
        int count;
        const char* reason;
    } faults[] = {
        {"error('坏行')", 4, "对不起，脚本第 1 行：坏行"},
        {"if line[4] == 0 then while true do end end", 1, "对不起，脚本第 1 行：运行超过指令上限（100 万条），已被中止！"},
    };
    for (const auto& f : faults) {
        for (const bool yes : {true, false}) {
            TFilterFactory fac;
            fac.Add("脚本", ShippedFilter("LuaFilter"))->FilterStr =
                std::string("function filter(line) if line[1] == 3 and line[2] == 3 and line[3] == 0 then ") + f.fault +
                " end return line[4] == 3 end";
            TChipStream result, removed;
            result.Add("(0123)(0123)(0123)(0123)0000");
            std::vector<std::string> asked;
            TFilterRunHooks hooks;
            // The comma operator records the question and answers with this round's yes.
            hooks.Ask = [&](const std::string& q) { return asked.push_back(q), yes; };
            const TFilterRunResult r = RunFilter(fac, result, removed, NullProgress(), hooks);
            const std::string note = "「脚本」有 " + std::to_string(f.count) + " 注无法判断，已按通过处理（" + f.reason + "）。";
            ASSERT_EQ(asked.size(), 1u) << f.fault;
            EXPECT_EQ(asked[0], note + "\r\n忽略并继续吗？");
            EXPECT_EQ(fac.Get(0)->NoAnswerCount, f.count);
            if (yes) {
                EXPECT_FALSE(r.Cancelled);
                EXPECT_EQ(r.After, 256 - 64 + (f.count == 4 ? 1 : 0)) << f.fault;  // 3303 kept when unanswered
                EXPECT_EQ(r.Message.substr(r.Message.size() - note.size()), note);
            } else {
                EXPECT_TRUE(r.Cancelled);
                EXPECT_EQ(r.Message, std::string(kMsgFltNoAnswerStopped) + "\r\n" + note);
                EXPECT_EQ(result.LineTotal, 256);
                EXPECT_EQ(removed.LineTotal, 0);
            }
        }
    }
}

// The host hands the plug-in its cancel question: a script's top level stops when the user
// cancels, and the run ends as cancelled, without the plug-in's message or the question.
TEST_F(LuaPluginTest, CancelStopsALongScriptInThePreparation) {
    TFilterFactory fac;
    fac.Add("脚本", ShippedFilter("LuaFilter"))->FilterStr = "while true do end";
    TChipStream result, removed;
    result.Add("(0123)(0123)(0123)(0123)0000");
    int asked = 0;
    TFilterRunHooks hooks;
    hooks.Ask = [&](const std::string&) { return ++asked, true; };
    // The flag is set before the run and cleared after it, so the top-level loop stops in
    // preparation and later tests start uncancelled. The result keeps all 256 lines.
    UserCancelFlag().store(true);
    const TFilterRunResult r = RunFilter(fac, result, removed, NullProgress(), hooks);
    UserCancelFlag().store(false);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(r.Message, kMsgFltCancelled);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(result.LineTotal, 256);
}

TEST_F(LuaPluginTest, OpenGoesThroughTheHostsScriptEditor) {
    TFilterFactory fac;
    auto& f = dynamic_cast<TDllFilterBase&>(*fac.Add("脚本", ShippedFilter("LuaFilter")));
    f.FilterStr = "function filter(line) return 0 end";
    std::string shown;
    // EditHook is static and stands in for the host's script editor. The returned text becomes
    // FilterStr; an empty optional is a cancel, and Open then returns false. It is reset at the
    // end.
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
