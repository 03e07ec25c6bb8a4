/*
 * Turns Lua's error text into the user's Chinese message. LuaErrorMessage strips the leading
 * "script:N: " position, translates the rest with Syntax or Runtime depending on how the script
 * failed, and puts kSorry and the line number in front. Text that no pattern recognises keeps
 * Lua's wording. AtScriptLine adds a line number to a sandbox message only when that message
 * already starts with kSorry.
 */
#include "plugin/LuaErrorText.h"

#include <cstdlib>
#include <regex>
#include <utility>

#include "shell/Encoding.h"

namespace qzd {

namespace {

// Every message built here starts with this prefix, and AtScriptLine checks for it before
// inserting a line.
constexpr const char* kSorry = "对不起，脚本";

// "script:12: rest" (the chunk name the host gives every script) split into line and rest.
int SplitPosition(std::string& text) {
    // The match is anchored at the start, e.g. "script:12: attempt…" gives 12 and leaves
    // "attempt…". Without a match it returns 0 and the text is left as it is.
    static const std::regex pos(R"(^script:(\d+): )");
    std::smatch m;
    if (!std::regex_search(text, m, pos)) return 0;
    const int line = std::atoi(m[1].str().c_str());
    text.erase(0, m.length(0));
    return line;
}

std::string Near(const std::string& token) {
    // Lua reports the end of input as <eof>, with or without quotes. Any other token is placed
    // inside the "near" wording.
    return token == "<eof>" || token == "'<eof>'" ? std::string("（在脚本末尾）") : "（在 " + token + " 附近）";
}

// Where Lua names the value: " (global 'f')" -> "（全局变量 'f'）".
std::string Described(const std::string& what) {
    static const std::pair<const char*, const char*> kinds[] = {
        {"global", "全局变量"}, {"local", "局部变量"}, {"field", "字段"},
        {"method", "方法"},     {"upvalue", "上值"},   {"constant", "常量"}};
    // The whole string must match, including the leading space, e.g. " (field 'x')" gives
    // m[1]="field" and m[2]="'x'". A kind not in the list is returned unchanged.
    static const std::regex desc(R"(^ \((\w+) ('.*')\)$)");
    std::smatch m;
    if (what.empty() || !std::regex_match(what, m, desc)) return what;
    if (m[2] == "'integer index'") return "（整数下标）";  // line[9]: Lua has no name for it
    for (const auto& [en, zh] : kinds)
        if (m[1] == en) return std::string("（") + zh + " " + m[2].str() + "）";
    return what;
}

std::string Syntax(const std::string& rest) {
    static const std::regex closes(R"(^(.+) expected \(to close (.+) at line (\d+)\) near (.+)$)");
    static const std::regex expected(R"(^(.+) expected near (.+)$)");
    static const std::regex nearTo(R"(^(.+) near (.+)$)");
    static const std::pair<const char*, const char*> kinds[] = {
        {"unexpected symbol", "无法识别的符号"},
        {"unfinished string", "字符串没有结束"},
        {"unfinished long string", "长字符串没有结束"},
        {"unfinished long comment", "长注释没有结束"},
        {"malformed number", "数字格式不对"},
    };
    // Only text is compiled (a precompiled chunk can break the virtual machine).
    if (rest.rfind("attempt to load a binary chunk", 0) == 0) return "只能装入文本形式的脚本，不能装入预编译的代码";
    std::smatch m;
    if (std::regex_match(rest, m, closes))
        return "语法错误，缺少 " + m[1].str() + " 来结束第 " + m[3].str() + " 行的 " + m[2].str() + Near(m[4]);
    if (std::regex_match(rest, m, expected)) return "语法错误，缺少 " + m[1].str() + Near(m[2]);
    // A "near" message of a kind not listed falls through to the generic prefix with Lua's own
    // text.
    if (std::regex_match(rest, m, nearTo))
        for (const auto& [en, zh] : kinds)
            if (m[1] == en) return std::string("语法错误，") + zh + Near(m[2]);
    return "语法错误，" + rest;
}

std::string Runtime(const std::string& rest) {
    struct TKind {
        std::regex Pattern;  // group 1: the type of the value; group 2: where Lua names it
        const char* Before;
        const char* After;
    };
    // Group 2 is passed to Described. In the compare-two pattern group 2 is always empty, so
    // nothing is added. Example: "attempt to index a nil value (field 'x')" becomes "试图索引 nil 值（字段
    // 'x'）".
    static const TKind kinds[] = {
        {std::regex(R"(^attempt to call an? (\w+) value(.*)$)"), "试图调用 ", " 值"},
        {std::regex(R"(^attempt to index an? (\w+) value(.*)$)"), "试图索引 ", " 值"},
        {std::regex(R"(^attempt to perform arithmetic on an? (\w+) value(.*)$)"), "试图对 ", " 值做算术运算"},
        {std::regex(R"(^attempt to concatenate an? (\w+) value(.*)$)"), "试图连接 ", " 值"},
        {std::regex(R"(^attempt to compare two (\w+) values()$)"), "试图比较两个 ", " 值"},
    };
    std::smatch m;
    for (const TKind& k : kinds)
        if (std::regex_match(rest, m, k.Pattern)) return k.Before + m[1].str() + k.After + Described(m[2]);
    static const std::regex compare(R"(^attempt to compare (\w+) with (\w+)$)");
    // The mixed-type comparison names no value, e.g. "attempt to compare number with nil" becomes
    // "试图比较 number 值与 nil 值".
    if (std::regex_match(rest, m, compare)) return "试图比较 " + m[1].str() + " 值与 " + m[2].str() + " 值";
    return rest;
}

}  // namespace

std::string LuaErrorMessage(const std::string& luaText, bool syntax) {
    std::string rest = luaText;
    const int line = SplitPosition(rest);
    // The text is translated first and then given to QuoteForMessage with the limit 200.
    const std::string text = QuoteForMessage(syntax ? Syntax(rest) : Runtime(rest), 200);
    if (line <= 0) return std::string(kSorry) + "出错：" + text;
    return std::string(kSorry) + "第 " + std::to_string(line) + " 行：" + text;
}

std::string AtScriptLine(const std::string& message, int line) {
    const std::string sorry = kSorry;
    if (line <= 0 || message.rfind(sorry, 0) != 0) return message;
    return sorry + "第 " + std::to_string(line) + " 行：" + message.substr(sorry.size());
}

}  // namespace qzd
