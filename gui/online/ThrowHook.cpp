// The throw hook of the desktop app: every C++ throw of the program passes here first, so that
// the stack of the throw can be kept for the exception dialog; it forwards to the runtime's own
// function at once. Only the app and its tests carry it (a program built with a sanitizer's
// runtime linked in keeps that runtime's own hook). Kept in its own unit: the runtime's header
// declares the same function, so the two calls are declared here (net/ExceptionReport.h).
#include <dlfcn.h>

#include <typeinfo>

namespace qzd {
bool ThrowTrackingEnabled();
void RecordThrowStack(const std::type_info* type);
}  // namespace qzd

extern "C" {

using TCxaThrow = void (*)(void*, std::type_info*, void (*)(void*));

[[noreturn]] void __cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
    if (qzd::ThrowTrackingEnabled()) qzd::RecordThrowStack(type);
    static const TCxaThrow real = reinterpret_cast<TCxaThrow>(::dlsym(RTLD_NEXT, "__cxa_throw"));
    real(object, type, destroy);
    __builtin_unreachable();
}

}  // extern "C"
