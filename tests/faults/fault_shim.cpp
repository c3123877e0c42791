// Preloaded into a test program: makes chosen libc calls fail, come up short or stop, on files whose path
// holds a given text. Dormant until a test arms it through kvl_fault_arm.
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/aio_abi.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "fault_modes.h"

namespace {

struct Armed {
    std::string call;
    std::string pathPart;
    int mode = 0;
    int error = 0;
    int skip = 0;
    int fired = 0;
    int strikesLeft = -1; // -1: until disarmed
};

// A few faults at once, such as a refused copy_file_range and then a failing write.
constexpr int MostFaults = 4;
// Made before the shim arms itself from the environment at load.
Armed faults[MostFaults] __attribute__((init_priority(101)));
int armedCount = 0;
bool active = false;
void (*hook)() = nullptr;

template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

std::string pathOf(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    ssize_t length = readlink(link, target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

// The copies of a run are made on several threads at once: each count is taken by one call only. Recursive,
// for a hook that makes calls of its own.
pthread_mutex_t strikeLock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;

struct Held {
    Held() { pthread_mutex_lock(&strikeLock); }
    ~Held() { pthread_mutex_unlock(&strikeLock); }
};

// The fault that strikes this call, if any; counts down the calls each lets through first.
const Armed* strike(const char* call, const std::string& path) {
    Held held;
    for (int i = 0; i < armedCount; ++i) {
        Armed& fault = faults[i];
        if (fault.call != call || path.find(fault.pathPart) == std::string::npos)
            continue;
        if (fault.skip > 0) {
            --fault.skip;
            continue;
        }
        if (fault.strikesLeft == 0)
            continue;
        if (fault.strikesLeft > 0)
            --fault.strikesLeft;
        // Read by a test's thread while a run's second thread may strike.
        __atomic_add_fetch(&fault.fired, 1, __ATOMIC_SEQ_CST);
        if (fault.mode == kvl_fault_hook && hook)
            hook();
        if (fault.mode == kvl_fault_kill)
            raise(SIGKILL);
        return &fault;
    }
    return nullptr;
}

int failWith(int error) {
    errno = error;
    return -1;
}

ssize_t stopAfter(ssize_t moved) {
    raise(SIGSTOP);
    return moved;
}

// Outside the lock of the strikes, so that the process's other threads go on meanwhile. The file is written
// whole before it is given its name, so that a test never reads it half written.
ssize_t pausedAfter(ssize_t moved, const Armed& fault) {
    const char* file = std::getenv("KVL_FAULT_PAUSE");
    if (!file || __atomic_load_n(&fault.fired, __ATOMIC_SEQ_CST) != 1)
        return moved;
    const std::string written = std::string(file) + ".written";
    if (std::FILE* out = std::fopen(written.c_str(), "w")) {
        std::fprintf(out, "%ld\n", static_cast<long>(syscall(SYS_gettid)));
        std::fclose(out);
        std::rename(written.c_str(), file);
    }
    const struct timespec step = {0, 1000 * 1000};
    while (access(file, F_OK) == 0)
        nanosleep(&step, nullptr);
    return moved;
}

ssize_t flipped(ssize_t got, void* bytes) {
    if (got > 0)
        *static_cast<unsigned char*>(bytes) ^= 0xFF;
    return got;
}

ssize_t preadStruck(int fd, void* bytes, size_t length, off_t offset) {
    static auto real = next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    const Armed* fault = active ? strike("pread", pathOf(fd)) : nullptr;
    if (fault && fault->mode == kvl_fault_fail)
        return failWith(fault->error);
    if (fault && fault->mode == kvl_fault_flip)
        return flipped(real(fd, bytes, length, offset), bytes);
    return real(fd, bytes, length, offset);
}

// The kernel's asynchronous reads count as preads: each is struck when it is sent, a hook running before it
// goes to the device, and what a flip or a failure does is done to its event when it is answered.
struct SentRead {
    const iocb* read = nullptr;
    const Armed* fault = nullptr;
};
constexpr int MostSentReads = 256;
SentRead sentReads[MostSentReads];

void strikeSent(long count, iocb** reads) {
    for (long i = 0; i < count; ++i) {
        if (reads[i]->aio_lio_opcode != IOCB_CMD_PREAD)
            continue;
        const Armed* fault = strike("pread", pathOf(static_cast<int>(reads[i]->aio_fildes)));
        if (!fault || (fault->mode != kvl_fault_fail && fault->mode != kvl_fault_flip))
            continue;
        Held held;
        for (SentRead& sent : sentReads)
            if (sent.read == nullptr) {
                sent = {reads[i], fault};
                break;
            }
    }
}

void strikeAnswered(long count, io_event* events) {
    Held held;
    for (long i = 0; i < count; ++i)
        for (SentRead& sent : sentReads) {
            if (sent.read == nullptr || reinterpret_cast<std::uint64_t>(sent.read) != events[i].obj)
                continue;
            if (sent.fault->mode == kvl_fault_fail)
                events[i].res = -sent.fault->error;
            else if (events[i].res > 0)
                *reinterpret_cast<unsigned char*>(sent.read->aio_buf) ^= 0xFF;
            sent = {};
        }
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void kvl_fault_arm(const char* call, const char* pathPart, int mode,
                                                          int error, int skip) {
    if (!active)
        armedCount = 0;
    if (armedCount < MostFaults)
        faults[armedCount++] = Armed{call, pathPart, mode, error, skip};
    active = true;
}

// The fault armed last strikes that many calls, then lets them go.
__attribute__((visibility("default"))) void kvl_fault_strike_times(int times) {
    if (armedCount > 0)
        faults[armedCount - 1].strikesLeft = times;
}

__attribute__((visibility("default"))) void kvl_fault_set_hook(void (*called)()) {
    hook = called;
}

__attribute__((visibility("default"))) void kvl_fault_disarm() {
    active = false;
}

__attribute__((visibility("default"))) int kvl_fault_fired(const char* call) {
    int count = 0;
    for (int i = 0; i < armedCount; ++i)
        if (faults[i].call == call)
            count += __atomic_load_n(&faults[i].fired, __ATOMIC_SEQ_CST);
    return count;
}

ssize_t write(int fd, const void* bytes, size_t length) {
    static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    const Armed* fault = active ? strike("write", pathOf(fd)) : nullptr;
    if (fault && fault->mode == kvl_fault_short && length > 1)
        return real(fd, bytes, length / 2);
    if (fault && fault->mode == kvl_fault_stop)
        return stopAfter(real(fd, bytes, length / 2));
    if (fault && fault->mode == kvl_fault_fail)
        return failWith(fault->error);
    return real(fd, bytes, length);
}

ssize_t read(int fd, void* bytes, size_t length) {
    static auto real = next<ssize_t (*)(int, void*, size_t)>("read");
    const Armed* fault = active ? strike("read", pathOf(fd)) : nullptr;
    if (fault && fault->mode == kvl_fault_end)
        return 0;
    if (fault && fault->mode == kvl_fault_fail)
        return failWith(fault->error);
    if (fault && fault->mode == kvl_fault_flip)
        return flipped(real(fd, bytes, length), bytes);
    return real(fd, bytes, length);
}

// pread and pread64 are one call on 64-bit Linux, under either name.
ssize_t pread(int fd, void* bytes, size_t length, off_t offset) {
    return preadStruck(fd, bytes, length, offset);
}

ssize_t pread64(int fd, void* bytes, size_t length, off_t offset) {
    return preadStruck(fd, bytes, length, offset);
}

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t length,
                        unsigned int flags) {
    static auto real =
        next<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned int)>("copy_file_range");
    // Matched by either end, so that a test can strike the copy of one source into an unnamed file.
    const Armed* fault = active ? strike("copy_file_range", pathOf(in) + '\n' + pathOf(out)) : nullptr;
    if (fault && fault->mode == kvl_fault_short && length > 1)
        return real(in, inOffset, out, outOffset, length / 2, flags);
    if (fault && fault->mode == kvl_fault_stop)
        return stopAfter(real(in, inOffset, out, outOffset, length / 2, flags));
    if (fault && fault->mode == kvl_fault_end)
        return 0;
    if (fault && fault->mode == kvl_fault_fail)
        return failWith(fault->error);
    if (fault && fault->mode == kvl_fault_pause)
        return pausedAfter(real(in, inOffset, out, outOffset, length, flags), *fault);
    return real(in, inOffset, out, outOffset, length, flags);
}

// An unnamed file (O_TMPFILE) is matched by the text "O_TMPFILE", anything else by its name.
int openat(int folder, const char* name, int flags, ...) {
    static auto real = next<int (*)(int, const char*, int, ...)>("openat");
    mode_t mode = 0;
    bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
    if ((flags & O_CREAT) != 0 || unnamed) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    const Armed* fault =
        active ? strike("openat", unnamed ? std::string("O_TMPFILE") : std::string(name)) : nullptr;
    if (fault && fault->mode == kvl_fault_fail)
        return failWith(fault->error);
    return real(folder, name, flags, mode);
}

// openat2 has no libc wrapper here and is called through syscall: it is matched as an openat, by its name.
long syscall(long number, ...) {
    static auto real = next<long (*)(long, ...)>("syscall");
    long arguments[6];
    va_list list;
    va_start(list, number);
    for (long& argument : arguments)
        argument = va_arg(list, long);
    va_end(list);
    if (number == SYS_openat2 && active) {
        const Armed* fault = strike("openat", std::string(reinterpret_cast<const char*>(arguments[1])));
        if (fault && fault->mode == kvl_fault_fail)
            return failWith(fault->error);
    }
    if (active && number == SYS_io_submit && arguments[1] > 0)
        strikeSent(arguments[1], reinterpret_cast<iocb**>(arguments[2]));
    long result =
        real(number, arguments[0], arguments[1], arguments[2], arguments[3], arguments[4], arguments[5]);
    if (active && number == SYS_io_getevents && result > 0)
        strikeAnswered(result, reinterpret_cast<io_event*>(arguments[3]));
    return result;
}

// A link from a descriptor (AT_EMPTY_PATH) is matched by the text "AT_EMPTY_PATH", any other by its new name.
int linkat(int oldFolder, const char* oldName, int newFolder, const char* newName, int flags) {
    static auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    bool fromDescriptor = (flags & AT_EMPTY_PATH) != 0;
    const Armed* fault =
        active ? strike("linkat", fromDescriptor ? std::string("AT_EMPTY_PATH") : std::string(newName))
               : nullptr;
    if (fault && fault->mode == kvl_fault_fail)
        return failWith(fault->error);
    if (fault && fault->mode == kvl_fault_stop)
        return static_cast<int>(stopAfter(real(oldFolder, oldName, newFolder, newName, flags)));
    return real(oldFolder, oldName, newFolder, newName, flags);
}

int renameat(int oldFolder, const char* oldName, int newFolder, const char* newName) {
    static auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    const Armed* fault = active ? strike("renameat", newName) : nullptr;
    if (fault && fault->mode == kvl_fault_fail)
        return failWith(fault->error);
    return real(oldFolder, oldName, newFolder, newName);
}

int futimens(int fd, const struct timespec times[2]) {
    static auto real = next<int (*)(int, const struct timespec[2])>("futimens");
    const Armed* fault = active ? strike("futimens", pathOf(fd)) : nullptr;
    if (fault && fault->mode == kvl_fault_fail)
        return failWith(fault->error);
    return real(fd, times);
}

int sync_file_range(int fd, off64_t offset, off64_t length, unsigned int flags) {
    static auto real = next<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range");
    const Armed* fault = active ? strike("sync_file_range", pathOf(fd)) : nullptr;
    if (fault && fault->mode == kvl_fault_fail)
        return failWith(fault->error);
    return real(fd, offset, length, flags);
}

int fdatasync(int fd) {
    static auto real = next<int (*)(int)>("fdatasync");
    const Armed* fault = active ? strike("fdatasync", pathOf(fd)) : nullptr;
    if (fault && fault->mode == kvl_fault_fail)
        return failWith(fault->error);
    return real(fd);
}

} // extern "C"

// A program that cannot arm the shim itself, such as the command line run whole by its tests, is armed from
// its environment: KVL_FAULT="call:mode:error:skip:times:pathPart", where times 0 strikes until the end.
// KVL_FAULT_STRIKES names a file that is given the number of strikes when the program ends.
namespace {

// Plain data only: the end of the program may have run the destructors of the shim's strings already.
char strikesFile[4096];

__attribute__((constructor)) void armFromEnvironment() {
    const char* fault = std::getenv("KVL_FAULT");
    if (!fault)
        return;
    char call[32] = {};
    int mode = 0, error = 0, skip = 0, times = 0, consumed = 0;
    if (std::sscanf(fault, "%31[^:]:%d:%d:%d:%d:%n", call, &mode, &error, &skip, &times, &consumed) != 5 ||
        consumed == 0)
        return;
    kvl_fault_arm(call, fault + consumed, mode, error, skip);
    if (times > 0)
        faults[armedCount - 1].strikesLeft = times;
    if (const char* file = std::getenv("KVL_FAULT_STRIKES"))
        std::snprintf(strikesFile, sizeof strikesFile, "%s", file);
}

__attribute__((destructor)) void reportStrikes() {
    if (strikesFile[0] == '\0' || armedCount == 0)
        return;
    active = false;
    if (std::FILE* out = std::fopen(strikesFile, "w")) {
        std::fprintf(out, "%d\n", __atomic_load_n(&faults[0].fired, __ATOMIC_SEQ_CST));
        std::fclose(out);
    }
}

} // namespace
