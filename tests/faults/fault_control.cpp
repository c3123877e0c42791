/*
 * Drives the fault shim loaded into the test's own process and follows a thread the shim holds,
 * which may belong to another process. Arming, disarming and counting go through shim functions
 * looked up by name at run time and called unchecked, so preloadShim must have returned first. The
 * pause functions share only a file and /proc with the other side.
 */
#include "faults/fault_control.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace kvl::test::faults {

namespace {

template <typename Function> Function shimFunction(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// The other side works on its own time: a wait for the state it reaches, never for a time.
bool awaitState(const std::function<bool()>& reached) {
    // The check after the loop still catches a state reached during the last sleep.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(1)))
        if (reached())
            return true;
    return reached();
}

} // namespace

bool shimLoaded() {
    return shimFunction<void (*)()>("kvl_fault_disarm") != nullptr;
}

// The exec starts main anew with the same arguments, so anything done before this call is done
// again.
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

void arm(const std::string& call, const std::string& pathPart, int mode, int error, int skip, int times) {
    shimFunction<void (*)(const char*, const char*, int, int, int)>("kvl_fault_arm")(
        call.c_str(), pathPart.c_str(), mode, error, skip);
    // Has to follow the arming, since the count goes to the fault armed last. With skip 2 and
    // times 1, two matching calls pass, the third is struck and later ones pass again.
    if (times > 0)
        shimFunction<void (*)(int)>("kvl_fault_strike_times")(times);
}

void setHook(void (*hook)()) {
    shimFunction<void (*)(void (*)())>("kvl_fault_set_hook")(hook);
}

// The strike counts stay readable through fired() until the next arm(), which starts a fresh list
// after a disarm.
void disarm() {
    shimFunction<void (*)()>("kvl_fault_disarm")();
}

int fired(const std::string& call) {
    return shimFunction<int (*)(const char*)>("kvl_fault_fired")(call.c_str());
}

long pausedThread(const std::string& pauseFile) {
    long thread = 0;
    awaitState([&] { return static_cast<bool>(std::ifstream(pauseFile) >> thread); });
    return thread;
}

void resume(const std::string& pauseFile) {
    ::unlink(pauseFile.c_str());
}

// The given thread counts itself while it lives, so 1 means no other shares its name. A process
// without a task folder counts 0.
std::size_t threadsNamedAs(int pid, long thread) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
    auto nameOf = [&](const std::string& task) {
        std::string name;
        std::getline(std::ifstream(tasks + task + "/comm"), name);
        return name;
    };
    const std::string name = nameOf(std::to_string(thread));
    std::size_t threads = 0;
    if (DIR* folder = ::opendir(tasks.c_str())) {
        while (const dirent* entry = ::readdir(folder))
            threads += entry->d_name[0] != '.' && nameOf(entry->d_name) == name;
        ::closedir(folder);
    }
    return threads;
}

bool awaitThreadsNamedAsAtMost(int pid, long thread, std::size_t threads) {
    return awaitState([&] { return threadsNamedAs(pid, thread) <= threads; });
}

} // namespace kvl::test::faults
