#pragma once
// A filter condition written as a Lua script, run in a sandbox.
//
// The script defines a function `filter(line)` and answers the line's failure count (a number;
// true counts as 1, false or nil as 0). `line[1]` .. `line[8]` are the codes of the eight
// positions, `line.text` the codes as text, `line.id` the line id, and any indicator is read by
// its name: `line["进球和值"]`, `line["0的个数"]` (the whole line). The line table's metatable is
// locked.
//
// The script sees only the base functions that touch nothing outside it (no load, dofile,
// require, print, collectgarbage, pcall) and the string (without dump), table, math and utf8
// libraries: no io, os, package or debug. Each call (the top-level chunk too) is bounded:
//  - at most kInstructionLimit instructions and kTimeLimitMs of wall-clock time;
//  - the state's memory is capped at kMemoryLimit, and no string may grow beyond kMaxStringLen;
//  - the library functions whose C work does not count as instructions are guarded: string.rep
//    refuses results over the string cap, find/match/gmatch/gsub refuse subject and pattern
//    pairs whose worst-case matching work exceeds kMaxMatchWork, the table functions refuse
//    ranges over kMaxTableSpan and tables with __len, and setmetatable refuses __gc (finalizers
//    run with the instruction count off);
//  - the host's cancel question is polled while the script runs.
// Every limit ends the call with a message naming it; the host never touches the script's
// values outside a protected call, so nothing a script does can abort the process.
#include <cstdint>
#include <functional>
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
    static constexpr int kTimeLimitMs = 1000;
    static constexpr size_t kMemoryLimit = 64u << 20;
    static constexpr size_t kMaxStringLen = 1u << 20;
    static constexpr size_t kMaxScriptLen = 1u << 20;
    static constexpr double kMaxMatchWork = 2e7;
    static constexpr int64_t kMaxTableSpan = 1 << 18;

    // Why the sandbox stopped a call (None: the script's own error or none).
    enum class TStop { None, Instructions, Time, Cancel, String, Match, Table, TableLen, Finalizer };

    TLuaScript();
    ~TLuaScript();
    TLuaScript(const TLuaScript&) = delete;
    TLuaScript& operator=(const TLuaScript&) = delete;

    // The user's cancel request, polled while a script runs (default: the process-wide cancel flag).
    void SetCancelCheck(std::function<bool()> check) { cancel_ = std::move(check); }

    // Compiles and runs the script's top level; "" when it defines `filter`, else a message.
    std::string Load(std::string_view script);
    bool Loaded() const { return loaded_; }
    // The failure count of the line (code form); -1 with message set when the script failed.
    int Run(const TBinChipD& line, std::string& message);

    // Used by the sandbox's C functions (hook, guards).
    [[noreturn]] void Stop(lua_State* L, TStop why);
    void CheckDeadline(lua_State* L);
    static TLuaScript& Of(lua_State* L);

private:
    static void* Alloc(void* ud, void* ptr, size_t osize, size_t nsize);
    static void CountHook(lua_State* L, lua_Debug* ar);
    static int LoadProtected(lua_State* L);
    static int RunProtected(lua_State* L);
    void Reset();
    void StartCall();
    void EndCall();
    bool PastDeadline();
    std::string ErrorText(int status);

    lua_State* L_ = nullptr;
    bool loaded_ = false;
    size_t used_ = 0;
    int64_t budget_ = 0;
    int64_t deadlineNs_ = 0;  // steady clock; 0 outside a call
    bool inCall_ = false;
    TStop stop_ = TStop::None;
    int stopLine_ = 0;     // the script's line where the sandbox stopped it, 0 when unknown
    bool syntax_ = false;  // the last error came from compiling the script
    std::function<bool()> cancel_;
    int lineRef_ = -1;    // the reused line table
    int filterRef_ = -1;  // the script's filter function
    // What the protected calls work on.
    std::string_view script_;
    const TBinChipD* line_ = nullptr;
};

// The whole check of a script's text: "" when it loads and defines `filter`, else the message.
std::string CheckLuaScript(std::string_view script, const std::function<bool()>& cancel = {});
// Runs the script on one line given as 8 code characters; "" and failures set, else the message.
std::string TrialLuaScript(std::string_view script, std::string_view line, int& failures,
                           const std::function<bool()>& cancel = {});

}  // namespace qzd
