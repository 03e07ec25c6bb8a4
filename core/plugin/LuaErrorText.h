#pragma once
// The errors of a filter script as the user reads them: in Chinese, with the script's line.
// Lua reports "script:12: attempt to call a nil value (global 'f')"; the user sees
// "对不起，脚本第 12 行：试图调用 nil 值（全局变量 'f'）". The common kinds (syntax errors, calling,
// indexing, arithmetic on, joining and comparing wrong values) are translated; any other text
// keeps Lua's words after the Chinese line prefix.
#include <string>

namespace qzd {

// The message of Lua's error text; syntax when the script did not compile.
std::string LuaErrorMessage(const std::string& luaText, bool syntax);
// A sandbox message ("对不起，脚本运行超过指令上限…") told at the script's line ("对不起，脚本第 3 行：
// 运行超过指令上限…"); line 0 leaves it as it is.
std::string AtScriptLine(const std::string& message, int line);

}  // namespace qzd
