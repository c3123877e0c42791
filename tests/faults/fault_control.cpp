#include "faults/fault_control.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace kvl::test::faults {

namespace {

template <typename Function> Function shimFunction(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

} // namespace

bool shimLoaded() {
    return shimFunction<void (*)()>("kvl_fault_disarm") != nullptr;
}

void preloadShim(int argc, char** argv) {
    (void)argc;
    if (shimLoaded())
        return;
    // A sanitizer runtime insists on coming first; the shim does not need it.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    std::string options = sanitizer ? std::string(sanitizer) + ":" : std::string();
    setenv("ASAN_OPTIONS", (options + "verify_asan_link_order=0").c_str(), 1);
    setenv("LD_PRELOAD", KVL_FAULT_SHIM, 1);
    execv("/proc/self/exe", argv);
    std::abort();
}

void arm(const std::string& call, const std::string& pathPart, int mode, int error, int skip) {
    shimFunction<void (*)(const char*, const char*, int, int, int)>("kvl_fault_arm")(
        call.c_str(), pathPart.c_str(), mode, error, skip);
}

void setHook(void (*hook)()) {
    shimFunction<void (*)(void (*)())>("kvl_fault_set_hook")(hook);
}

void disarm() {
    shimFunction<void (*)()>("kvl_fault_disarm")();
}

int fired(const std::string& call) {
    return shimFunction<int (*)(const char*)>("kvl_fault_fired")(call.c_str());
}

} // namespace kvl::test::faults
