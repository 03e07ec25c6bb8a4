// Script filters: the input is a Lua source run in the sandbox, its top level and then filter(line)
// on a few lines. Whatever the source does, every call must end with an answer or a message, never
// abort, and never take much longer than the sandbox's deadline.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "FuzzUtil.h"
#include "plugin/LuaScript.h"

using namespace qzd;

namespace {

// The deadline plus what one bounded step may add to it (the sanitizers slow everything down).
constexpr auto kMaxCall = std::chrono::milliseconds(TLuaScript::kTimeLimitMs + 3000);

template <class F>
void Timed(const char* what, F&& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    const auto took = std::chrono::steady_clock::now() - start;
    if (took > kMaxCall) {
        std::fprintf(stderr, "script %s took %lld ms\n", what,
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string source = fuzz::WholeInput(data, size);
    TLuaScript script;
    std::string msg;
    Timed("top level", [&] { msg = script.Load(source); });
    if (!script.Loaded()) {
        if (msg.empty()) std::abort();  // a refused script always says why
        return 0;
    }
    static const TBinChipD kLines[] = {{0, 0, 0, 0, 0, 0, 0, 0}, {3, 1, 2, 0, 3, 3, 1, 2}, {3, 3, 3, 3, 3, 3, 3, 3}};
    for (const TBinChipD& line : kLines) {
        std::string why;
        int n = 0;
        Timed("filter(line)", [&] { n = script.Run(line, why); });
        if (n < 0 && why.empty()) std::abort();
    }
    return 0;
}
