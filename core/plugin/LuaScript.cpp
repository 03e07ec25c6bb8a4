#include "plugin/LuaScript.h"

#include <lua.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "filter/LotFunc.h"
#include "plugin/LuaErrorText.h"
#include "shell/Encoding.h"
#include "shell/Progress.h"

namespace qzd {

namespace {

constexpr const char* kMsgNoFilterFunc = "对不起，脚本没有定义函数 filter(line)！";
constexpr const char* kMsgBadAnswer = "对不起，脚本的 filter 函数应返回失败次数（非负数）！";
constexpr const char* kMsgNoState = "对不起，脚本环境无法建立！";
// Instructions between two calls of the hook; the clock is read every kClockEvery calls (a read
// costs some 25 ns, next to the microseconds of a thousand instructions).
constexpr int kHookEvery = 1000;
constexpr int kClockEvery = 1;
// Allocations from this size on look at the clock: copying big strings is work that the
// instruction count does not see.
constexpr size_t kBigAlloc = 64u << 10;
// Guarded calls whose work may exceed this many steps look at the clock.
constexpr double kClockWork = 1e4;
// Header of a string object beyond its characters.
constexpr size_t kStringOverhead = 64;

std::string Text(std::string_view prefix, std::string_view limit, std::string_view suffix) {
    return std::string(prefix) + std::string(limit) + std::string(suffix);
}

std::string StopText(TLuaScript::TStop why) {
    using S = TLuaScript::TStop;
    switch (why) {
        case S::Instructions:
            return Text("对不起，脚本运行超过指令上限（", std::to_string(TLuaScript::kInstructionLimit / 10000) + " 万条",
                        "），已被中止！");
        case S::Time:
            return Text("对不起，脚本运行超时（上限 ", std::to_string(TLuaScript::kTimeLimitMs / 1000) + " 秒", "），已被中止！");
        case S::Cancel: return "对不起，脚本运行已被取消！";
        case S::String:
            return Text("对不起，脚本生成的字符串太长（上限 ", std::to_string(TLuaScript::kMaxStringLen >> 20) + " MB",
                        "），已被中止！");
        case S::Match: return "对不起，脚本字符串匹配太复杂（字符串或模式太长），已被中止！";
        case S::Table:
            return Text("对不起，脚本表操作范围太大（上限 ", std::to_string(TLuaScript::kMaxTableSpan) + " 项", "），已被中止！");
        case S::TableLen: return "对不起，脚本不能对定义了 __len 的表使用 table 库函数！";
        case S::Finalizer: return "对不起，脚本不能使用 __gc 元方法！";
        case S::None: break;
    }
    return {};
}

std::string MemoryText() {
    return Text("对不起，脚本使用的内存超过上限（", std::to_string(TLuaScript::kMemoryLimit >> 20) + " MB", "），已被中止！");
}

// The line of the script being run where the sandbox stops it (0 when no line of the script is
// on the stack): the innermost frame of the script's own chunk. Reads the call records only, so
// it is safe while an allocation is being refused.
int ScriptLine(lua_State* L) {
    lua_Debug ar;
    for (int level = 0; L && lua_getstack(L, level, &ar); ++level)
        if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0 && std::strcmp(ar.source, "=script") == 0)
            return ar.currentline;
    return 0;
}

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The globals a script may use; everything else of the base library stays out of reach.
// pcall and xpcall are left out on purpose: a script could catch the sandbox's errors with them
// and go on for ever.
constexpr const char* kSafeBase[] = {"assert",   "error",  "ipairs", "next",     "pairs",
                                     "rawequal", "rawget", "rawlen", "rawset",   "select",
                                     "tonumber", "tostring", "type", "getmetatable"};
constexpr const char* kSafeLibs[] = {"string", "table", "math", "utf8"};

// ---- guards around the library functions ---------------------------------------------------

// Calls the guarded function (upvalue 1) with the guard's arguments.
int CallGuarded(lua_State* L) {
    const int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, LUA_MULTRET);
    return lua_gettop(L);
}

int RepGuard(lua_State* L) {
    size_t l = 0, lsep = 0;
    luaL_checklstring(L, 1, &l);
    const lua_Integer n = luaL_checkinteger(L, 2);
    if (!lua_isnoneornil(L, 3)) luaL_checklstring(L, 3, &lsep);
    // An empty string repeated 2^50 times builds nothing and still loops 2^50 times.
    if (n > 0 && (static_cast<lua_Unsigned>(n) > TLuaScript::kMaxStringLen ||
                  static_cast<double>(n) * static_cast<double>(l + lsep) > TLuaScript::kMaxStringLen))
        TLuaScript::Of(L).Stop(L, TLuaScript::TStop::String);
    return CallGuarded(L);
}

// Past the end of the set that starts at p[i] == '[' (as the library reads it).
size_t SetEnd(std::string_view p, size_t i) {
    size_t j = i + 1;
    if (j < p.size() && p[j] == '^') ++j;
    do {
        if (j >= p.size()) return p.size();  // malformed: the library refuses it
        if (p[j++] == '%' && j < p.size()) ++j;
    } while (j < p.size() && p[j] != ']');
    return j + 1;
}

// An upper bound of the matcher's steps for a subject of ls bytes: every start position, for
// each one every way the variable-length items can split the subject, each step reading at most
// the whole pattern.
double MatchWork(size_t ls, std::string_view p) {
    const double n = static_cast<double>(ls) + 1.0;
    double work = n * (static_cast<double>(p.size()) + 1.0);
    size_t i = 0;
    while (i < p.size()) {
        size_t end = i + 1;
        const char c = p[i];
        if (c == '%') {
            if (i + 1 >= p.size()) break;
            const char d = p[i + 1];
            if (d == 'b' || (d >= '0' && d <= '9')) {  // a balance or back reference scans the subject
                work *= n;
                i += d == 'b' ? 4 : 2;
                continue;
            }
            if (d == 'f') {
                i = (i + 2 < p.size() && p[i + 2] == '[') ? SetEnd(p, i + 2) : i + 2;
                continue;
            }
            end = i + 2;
        } else if (c == '[') {
            end = SetEnd(p, i);
        } else if (c == '(' || c == ')') {
            i += 1;
            continue;
        }
        if (end < p.size()) {
            const char q = p[end];
            if (q == '*' || q == '+' || q == '-') {
                work *= n;
                ++end;
            } else if (q == '?') {
                work *= 2;
                ++end;
            }
        }
        i = end;
    }
    return work;
}

// find, match, gmatch and gsub: the library's matcher backtracks without a bound and counts no
// instructions, so a subject and pattern whose worst case is too much work are refused.
// Upvalue 2: true for find, whose fourth argument asks for a plain search.
int MatchGuard(lua_State* L) {
    size_t ls = 0, lp = 0;
    luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    const bool plain = lua_toboolean(L, lua_upvalueindex(2)) && lua_toboolean(L, 4);
    const double work = plain ? (static_cast<double>(ls) + 1.0) * (static_cast<double>(lp) + 1.0)
                              : MatchWork(ls, std::string_view(p, lp));
    TLuaScript& self = TLuaScript::Of(L);
    if (work > TLuaScript::kMaxMatchWork) self.Stop(L, TLuaScript::TStop::Match);
    // A loop of matches each just under the cap runs few instructions between two hook calls:
    // the costly ones look at the clock themselves.
    if (work > kClockWork) self.CheckDeadline(L);
    return CallGuarded(L);
}

bool OverSpan(lua_Integer first, lua_Integer last) {
    return last >= first &&
           static_cast<lua_Unsigned>(last) - static_cast<lua_Unsigned>(first) >= static_cast<lua_Unsigned>(TLuaScript::kMaxTableSpan);
}

// The table functions loop in C over a length or a range, reading through metamethods that may
// be C functions: lengths that a script computes (__len) are refused, raw lengths and explicit
// ranges are capped. Upvalues 2 and 3: the argument positions of the range (0 for none).
int TableGuard(lua_State* L) {
    TLuaScript& self = TLuaScript::Of(L);
    self.CheckDeadline(L);
    if (lua_type(L, 1) == LUA_TTABLE) {
        if (luaL_getmetafield(L, 1, "__len") != LUA_TNIL) self.Stop(L, TLuaScript::TStop::TableLen);
        if (static_cast<lua_Unsigned>(lua_rawlen(L, 1)) > static_cast<lua_Unsigned>(TLuaScript::kMaxTableSpan))
            self.Stop(L, TLuaScript::TStop::Table);
    }
    const int firstArg = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
    const int lastArg = static_cast<int>(lua_tointeger(L, lua_upvalueindex(3)));
    int hasLast = 0, hasFirst = 0;
    const lua_Integer last = firstArg > 0 ? lua_tointegerx(L, lastArg, &hasLast) : 0;
    if (hasLast) {
        lua_Integer first = lua_tointegerx(L, firstArg, &hasFirst);
        if (!hasFirst) first = 1;
        if (OverSpan(first, last)) self.Stop(L, TLuaScript::TStop::Table);
    }
    return CallGuarded(L);
}

// Finalizers run with the hook switched off: a looping __gc would hang the program.
int SetMetatableGuard(lua_State* L) {
    if (lua_type(L, 2) == LUA_TTABLE) {
        lua_pushliteral(L, "__gc");
        const bool gc = lua_rawget(L, 2) != LUA_TNIL;
        lua_pop(L, 1);
        if (gc) TLuaScript::Of(L).Stop(L, TLuaScript::TStop::Finalizer);
    }
    return CallGuarded(L);
}

// Replaces lib[name] by guard with the original as upvalue 1 and the extra upvalues given.
void Guard(lua_State* L, int lib, const char* name, lua_CFunction guard, std::initializer_list<lua_Integer> extra = {}) {
    lua_getfield(L, lib, name);
    for (lua_Integer v : extra) lua_pushinteger(L, v);
    lua_pushcclosure(L, guard, 1 + static_cast<int>(extra.size()));
    lua_setfield(L, lib, name);
}

void OpenLibraries(lua_State* L) {
    luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
    luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
    luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
    luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
    luaL_requiref(L, LUA_UTF8LIBNAME, luaopen_utf8, 1);
    lua_settop(L, 0);
    // The string library is also what the strings' metatable reaches: the guards serve s:rep() too.
    lua_getglobal(L, LUA_STRLIBNAME);
    const int str = lua_gettop(L);
    // string.dump is the way from a function back to loadable bytes.
    lua_pushnil(L);
    lua_setfield(L, str, "dump");
    Guard(L, str, "rep", &RepGuard);
    Guard(L, str, "find", &MatchGuard, {1});
    for (const char* name : {"match", "gmatch", "gsub"}) Guard(L, str, name, &MatchGuard, {0});
    lua_getglobal(L, LUA_TABLIBNAME);
    const int tab = lua_gettop(L);
    Guard(L, tab, "concat", &TableGuard, {3, 4});
    Guard(L, tab, "unpack", &TableGuard, {2, 3});
    Guard(L, tab, "move", &TableGuard, {2, 3});
    for (const char* name : {"insert", "remove", "sort"}) Guard(L, tab, name, &TableGuard, {0, 0});
    lua_settop(L, 0);
}

// line[name] for a name that is not a field: the indicator of that name over the whole line.
int LineIndex(lua_State* L) {
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    const char* name = lua_tostring(L, 2);
    const int id = TLotFunc::GetFltIdByName(name);
    if (id <= 0 || id > 500) return luaL_error(L, "没有名为 '%s' 的指标", name);
    lua_pushliteral(L, "id");
    lua_rawget(L, 1);
    const int lineId = static_cast<int>(lua_tointeger(L, -1));
    const int16_t* table = WholeLineTable(id);
    if (!table) return luaL_error(L, "指标 '%s' 需要选定号码，不能按整注读取", name);
    lua_pushinteger(L, table[lineId & 0xFFFF]);
    return 1;
}

void RawSetField(lua_State* L, int table, const char* key) {
    table = lua_absindex(L, table);
    lua_pushstring(L, key);
    lua_insert(L, -2);
    lua_rawset(L, table);
}

}  // namespace

TLuaScript::TLuaScript() { Reset(); }

TLuaScript::~TLuaScript() {
    if (L_) lua_close(L_);
}

TLuaScript& TLuaScript::Of(lua_State* L) { return **static_cast<TLuaScript**>(lua_getextraspace(L)); }

void TLuaScript::Stop(lua_State* L, TStop why) {
    stop_ = why;
    stopLine_ = ScriptLine(L);
    lua_pushliteral(L, "qzd: stopped");
    lua_error(L);
    __builtin_unreachable();
}

void* TLuaScript::Alloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* self = static_cast<TLuaScript*>(ud);
    const size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        self->used_ -= old;
        std::free(ptr);
        return nullptr;
    }
    // Lua counts on shrinking never failing; a refused growth raises "not enough memory".
    if (nsize > old) {
        // No line here: Lua retries a refused growth after a full collection, so this runs
        // again and again near the cap, and looking up the line each time costs seconds.
        if (self->used_ - old + nsize > kMemoryLimit) return nullptr;
        if (!ptr && osize == LUA_TSTRING && nsize > kMaxStringLen + kStringOverhead) {
            self->stop_ = TStop::String;
            if (self->inCall_) self->stopLine_ = ScriptLine(self->L_);
            return nullptr;
        }
        if (nsize - old >= kBigAlloc && self->PastDeadline()) {
            self->stop_ = TStop::Time;
            self->stopLine_ = ScriptLine(self->L_);
            return nullptr;
        }
    }
    void* p = std::realloc(ptr, nsize);
    if (p) self->used_ = self->used_ - old + nsize;
    return p;
}

bool TLuaScript::PastDeadline() { return inCall_ && NowNs() > deadlineNs_; }

void TLuaScript::CheckDeadline(lua_State* L) {
    if (PastDeadline()) Stop(L, TStop::Time);
}

void TLuaScript::CountHook(lua_State* L, lua_Debug*) {
    TLuaScript& self = Of(L);
    if (!self.inCall_) return;
    self.budget_ -= kHookEvery;
    if (self.budget_ <= 0) self.Stop(L, TStop::Instructions);
    if (self.cancel_ ? self.cancel_() : UserCancelFlag().load(std::memory_order_relaxed)) self.Stop(L, TStop::Cancel);
    if ((self.budget_ / kHookEvery) % kClockEvery == 0 && self.PastDeadline()) self.Stop(L, TStop::Time);
}

void TLuaScript::StartCall() {
    budget_ = kInstructionLimit;
    deadlineNs_ = NowNs() + int64_t{kTimeLimitMs} * 1'000'000;
    inCall_ = true;
}

void TLuaScript::EndCall() { inCall_ = false; }

void TLuaScript::Reset() {
    if (L_) lua_close(L_);
    used_ = 0;
    loaded_ = false;
    inCall_ = false;
    filterRef_ = lineRef_ = -1;
    L_ = lua_newstate(&TLuaScript::Alloc, this);
    if (!L_) return;
    *static_cast<TLuaScript**>(lua_getextraspace(L_)) = this;
    lua_sethook(L_, &TLuaScript::CountHook, LUA_MASKCOUNT, kHookEvery);
}

std::string TLuaScript::ErrorText(int status) {
    // Read without converting: a conversion allocates, and this runs outside any protected call.
    std::string msg = "error";
    if (lua_type(L_, -1) == LUA_TSTRING) {
        size_t len = 0;
        const char* s = lua_tolstring(L_, -1, &len);
        msg.assign(s, len);
    } else if (lua_type(L_, -1) == LUA_TNUMBER) {
        msg = std::to_string(lua_tonumber(L_, -1));
    }
    lua_settop(L_, 0);
    const TStop why = std::exchange(stop_, TStop::None);
    const int line = std::exchange(stopLine_, 0);
    const bool syntax = std::exchange(syntax_, false);
    // The user's own cancel is told without a line: where the script was then says nothing.
    if (why == TStop::Cancel) return StopText(why);
    if (why != TStop::None) return AtScriptLine(StopText(why), line);
    if (status == LUA_ERRMEM || msg == "not enough memory") return AtScriptLine(MemoryText(), line);
    return LuaErrorMessage(msg, syntax);
}

// Runs inside lua_pcall: the libraries, the sandbox, the script's top level, the line table.
int TLuaScript::LoadProtected(lua_State* L) {
    TLuaScript& self = Of(L);
    OpenLibraries(L);
    // The sandbox: a fresh table of the safe globals becomes the chunk's only environment.
    lua_newtable(L);
    const int env = lua_gettop(L);
    for (const char* name : kSafeBase) {
        lua_getglobal(L, name);
        lua_setfield(L, env, name);
    }
    lua_getglobal(L, "setmetatable");
    lua_pushcclosure(L, &SetMetatableGuard, 1);
    lua_setfield(L, env, "setmetatable");
    for (const char* name : kSafeLibs) {
        lua_getglobal(L, name);
        lua_setfield(L, env, name);
    }
    // Text only: precompiled chunks can break the virtual machine.
    if (luaL_loadbufferx(L, self.script_.data(), self.script_.size(), "=script", "t") != LUA_OK) {
        self.syntax_ = true;
        return lua_error(L);
    }
    lua_pushvalue(L, env);
    lua_setupvalue(L, -2, 1);  // _ENV of the main chunk
    self.StartCall();
    lua_call(L, 0, 0);
    self.EndCall();
    // Raw: the script may have given its environment a metatable.
    lua_pushliteral(L, "filter");
    if (lua_rawget(L, env) != LUA_TFUNCTION) {
        lua_pushboolean(L, 0);
        return 1;
    }
    self.filterRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    // One line table for every call, with the indicator look-up behind it and its metatable locked.
    lua_createtable(L, kPosCount, 2);
    lua_newtable(L);
    lua_pushcfunction(L, &LineIndex);
    lua_setfield(L, -2, "__index");
    lua_pushliteral(L, "locked");
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    self.lineRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushboolean(L, 1);
    return 1;
}

std::string TLuaScript::Load(std::string_view script) {
    Reset();
    if (!L_) return kMsgNoState;
    if (script.size() > kMaxScriptLen)
        return "对不起，脚本太长（上限 " + std::to_string(kMaxScriptLen >> 20) + " MB）！";
    script_ = script;
    stop_ = TStop::None;
    lua_pushcfunction(L_, &TLuaScript::LoadProtected);
    const int status = lua_pcall(L_, 0, 1, 0);
    EndCall();
    script_ = {};
    if (status != LUA_OK) return ErrorText(status);
    const bool defined = lua_toboolean(L_, -1);
    lua_settop(L_, 0);
    if (!defined) return kMsgNoFilterFunc;
    loaded_ = true;
    return {};
}

// Runs inside lua_pcall: fills the line table and calls filter(line); answers the count, -1
// when the answer is no count.
int TLuaScript::RunProtected(lua_State* L) {
    TLuaScript& self = Of(L);
    const TBinChipD& line = *self.line_;
    lua_rawgeti(L, LUA_REGISTRYINDEX, self.filterRef_);
    lua_rawgeti(L, LUA_REGISTRYINDEX, self.lineRef_);
    char text[kPosCount];
    for (int i = 0; i < kPosCount; ++i) {
        lua_pushinteger(L, line[i]);
        lua_rawseti(L, -2, i + 1);
        text[i] = static_cast<char>('0' + (line[i] & 3));
    }
    lua_pushlstring(L, text, kPosCount);
    RawSetField(L, -2, "text");
    lua_pushinteger(L, LineIdOf(line));
    RawSetField(L, -2, "id");
    self.StartCall();
    lua_call(L, 1, 1);
    self.EndCall();
    lua_Integer n = 0;
    if (lua_isboolean(L, -1)) {
        n = lua_toboolean(L, -1) ? 1 : 0;
    } else if (lua_isnil(L, -1)) {
        n = 0;
    } else if (lua_type(L, -1) == LUA_TNUMBER || lua_type(L, -1) == LUA_TSTRING) {
        int isNum = 0;
        const lua_Number v = lua_tonumberx(L, -1, &isNum);
        n = (!isNum || !(v >= 0) || v > 1e6) ? -1 : static_cast<lua_Integer>(v);
    } else {
        n = -1;
    }
    lua_pushinteger(L, n);
    return 1;
}

int TLuaScript::Run(const TBinChipD& line, std::string& message) {
    if (!loaded_) {
        message = kMsgNoFilterFunc;
        return -1;
    }
    line_ = &line;
    stop_ = TStop::None;
    lua_pushcfunction(L_, &TLuaScript::RunProtected);
    const int status = lua_pcall(L_, 0, 1, 0);
    EndCall();
    line_ = nullptr;
    if (status != LUA_OK) {
        message = ErrorText(status);
        return -1;
    }
    const int n = static_cast<int>(lua_tointeger(L_, -1));
    lua_settop(L_, 0);
    if (n < 0) message = kMsgBadAnswer;
    return n;
}

std::string CheckLuaScript(std::string_view script, const std::function<bool()>& cancel) {
    TLuaScript s;
    s.SetCancelCheck(cancel);
    return s.Load(script);
}

std::string TrialLuaScript(std::string_view script, std::string_view line, int& failures,
                           const std::function<bool()>& cancel) {
    failures = 0;
    TLuaScript s;
    s.SetCancelCheck(cancel);
    std::string msg = s.Load(script);
    if (!msg.empty()) return msg;
    TBinChipD d{};
    for (int i = 0; i < kPosCount; ++i) d[i] = (i < static_cast<int>(line.size()) && line[i] >= '0' && line[i] <= '3') ? line[i] - '0' : 0;
    const int n = s.Run(d, msg);
    if (n < 0) return msg;
    failures = n;
    return {};
}

}  // namespace qzd
