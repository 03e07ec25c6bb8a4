// The throw hook: every C++ throw of the program passes here first, so that the stack of the
// throw can be kept for the exception dialog. It forwards to the runtime's own function at once.
// (Kept in its own unit: the runtime's header declares the same function.)
#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <typeinfo>

namespace qzd::detail {

std::atomic<bool> gTrackThrows{false};
thread_local void* tThrowStack[64];
thread_local int tThrowDepth = 0;
thread_local const std::type_info* tThrowType = nullptr;

}  // namespace qzd::detail

extern "C" {

using TCxaThrow = void (*)(void*, std::type_info*, void (*)(void*));

[[noreturn]] void __cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
    if (qzd::detail::gTrackThrows.load(std::memory_order_relaxed)) {
        qzd::detail::tThrowDepth = ::backtrace(qzd::detail::tThrowStack, 64);
        qzd::detail::tThrowType = type;
    }
    static const TCxaThrow real = reinterpret_cast<TCxaThrow>(::dlsym(RTLD_NEXT, "__cxa_throw"));
    real(object, type, destroy);
    __builtin_unreachable();
}

}  // extern "C"
