#pragma once
// A filter condition written as a Lua script, run in a sandbox.
//
// The script defines a function `filter(line)` and answers the line's failure count (a number;
// true counts as 1, false or nil as 0). `line[1]` .. `line[8]` are the codes of the eight
// positions, `line.text` the codes as text, `line.id` the line id, and any indicator is read by
// its name: `line["进球和值"]`, `line["0的个数"]` (the whole line).
//
// The script sees only the base functions that touch nothing outside it (no load, dofile,
// require, print, collectgarbage) and the string (without dump), table, math and utf8 libraries:
// no io, os, package or debug. Each call (the top-level chunk too) may execute at most
// kInstructionLimit instructions, and the script's memory is capped; either limit ends the call
// with a message instead of hanging or exhausting the program.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/LotteryDef.h"

struct lua_State;
struct lua_Debug;

namespace qzd {

class TLuaScript {
public:
    static constexpr int64_t kInstructionLimit = 1'000'000;
    static constexpr size_t kMemoryLimit = 64u << 20;

    TLuaScript();
    ~TLuaScript();
    TLuaScript(const TLuaScript&) = delete;
    TLuaScript& operator=(const TLuaScript&) = delete;

    // Compiles and runs the script's top level; "" when it defines `filter`, else a message.
    std::string Load(std::string_view script);
    bool Loaded() const { return loaded_; }
    // The failure count of the line (code form); -1 with message set when the script failed.
    int Run(const TBinChipD& line, std::string& message);

private:
    static void* Alloc(void* ud, void* ptr, size_t osize, size_t nsize);
    static void CountHook(lua_State* L, lua_Debug* ar);
    void Reset();
    void StartBudget();
    std::string ErrorText(int status);

    lua_State* L_ = nullptr;
    bool loaded_ = false;
    size_t used_ = 0;
    int64_t budget_ = 0;
    int lineRef_ = -1;    // the reused line table
    int filterRef_ = -1;  // the script's filter function
};

// The whole check of a script's text: "" when it loads and defines `filter`, else the message.
std::string CheckLuaScript(std::string_view script);
// Runs the script on one line given as 8 code characters; "" and failures set, else the message.
std::string TrialLuaScript(std::string_view script, std::string_view line, int& failures);

}  // namespace qzd
