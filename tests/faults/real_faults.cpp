/*
 * Brings about real kernel refusals, with no call intercepted: full or read-only file systems,
 * missing capabilities, immutable files and exhausted descriptors. Each guard makes its change in
 * the constructor, records whether it took hold, and undoes it in the destructor; some can be
 * undone earlier, after which the destructor finds nothing left to do. The mount guards act in the
 * current mount namespace, so enterPrivateMountNamespace belongs before them.
 */
#include "faults/real_faults.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace kvl::test::faults {

namespace {

// Inside a chroot "/" is no mount point, so it cannot be made private as a whole: each mount this process
// sees is, one by one. The fifth field of a mountinfo line is the mount point.
bool makeEveryMountPrivate() {
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    bool any = false;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string field;
        // The last of the five reads stays in field: "41 29 0:38 / /work rw" leaves "/work".
        for (int i = 0; i < 5; ++i)
            fields >> field;
        any |= ::mount(nullptr, field.c_str(), nullptr, MS_PRIVATE, nullptr) == 0;
    }
    return any;
}

} // namespace

bool enterPrivateMountNamespace() {
    if (::unshare(CLONE_NEWNS) != 0)
        return false;
    // A new namespace starts as a copy whose shared mounts still pass changes on to the old one;
    // making them private keeps the tests' mounts inside.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 || makeEveryMountPrivate();
}

TinyTmpfs::TinyTmpfs(std::string folder, const std::string& size) : folder_(std::move(folder)) {
    mounted_ = ::mount("kvl-tiny", folder_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
}

TinyTmpfs::~TinyTmpfs() {
    // Detaching works even while files on the mount are still open, where a plain unmount would
    // fail as busy.
    if (mounted_)
        ::umount2(folder_.c_str(), MNT_DETACH);
}

// A remount keeps the files and changes only the limit, so a full file system can be given room in
// the middle of a test.
bool TinyTmpfs::resize(const std::string& size) {
    return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT, ("size=" + size).c_str()) == 0;
}

ReadOnlyBind::ReadOnlyBind(std::string folder) : folder_(std::move(folder)) {
    // Two steps, because the kernel ignores the read-only flag when a bind is first made. MS_BIND
    // on the remount limits the change to this mount and leaves the file system beneath it as it
    // was.
    mounted_ = ::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
               ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

ReadOnlyBind::~ReadOnlyBind() {
    if (mounted_)
        ::umount2(folder_.c_str(), MNT_DETACH);
}

BindMount::BindMount(const std::string& folder, std::string onto) : onto_(std::move(onto)) {
    mounted_ = ::mount(folder.c_str(), onto_.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

BindMount::~BindMount() {
    if (mounted_)
        ::umount2(onto_.c_str(), MNT_DETACH);
}

// Acts rather than asks: remounting without MS_RDONLY lifts the write protection. The bind itself
// stays, and the destructor still unmounts it.
bool ReadOnlyBind::writable() {
    return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND, nullptr) == 0;
}

namespace {

constexpr unsigned FileCapabilities =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool changeEffective(bool keep) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // Only the effective set changes. The permitted set keeps the capabilities, which is what
    // allows them to be raised again later. All three have numbers below 32, so the first data
    // word is enough.
    data[0].effective = keep ? data[0].effective | (data[0].permitted & FileCapabilities)
                             : data[0].effective & ~FileCapabilities;
    return ::syscall(SYS_capset, &header, data) == 0;
}

// result changes only once the kernel has accepted the new flags, so after a failed clear it still
// says the file is immutable and the destructor tries again.
void setImmutable(const std::string& path, bool on, bool& result) {
    // O_NONBLOCK keeps the open from hanging on a FIFO.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0)
            result = on;
    }
    ::close(fd);
}

int highestOpenDescriptor() {
    int highest = 2;
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return highest;
    while (dirent* entry = ::readdir(folder))
        highest = std::max(highest, std::atoi(entry->d_name));
    ::closedir(folder);
    return highest;
}

} // namespace

WithoutFileCapabilities::WithoutFileCapabilities() {
    dropped_ = changeEffective(false);
}

WithoutFileCapabilities::~WithoutFileCapabilities() {
    restore();
}

void WithoutFileCapabilities::restore() {
    // dropped_ stays set if raising fails, so that a later call can retry.
    if (dropped_ && changeEffective(true))
        dropped_ = false;
}

Immutable::Immutable(std::string path) : path_(std::move(path)) {
    setImmutable(path_, true, set_);
}

Immutable::~Immutable() {
    clear();
}

void Immutable::clear() {
    if (set_)
        setImmutable(path_, false, set_);
}

OpenFileLimit::OpenFileLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    saved_ = limit.rlim_cur;
    // The limit is one above the highest number in use. With 0 to 4 open, the listing itself takes
    // 5, so the limit is 6; once the listing is closed, one filler takes 5 and nothing more can be
    // opened.
    limit.rlim_cur = static_cast<rlim_t>(highestOpenDescriptor() + 1);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    // Fills gaps among the lower numbers too, and ends at the first refused open. The limit has to
    // be lowered before this, or the loop would run up to the old one.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        fillers_.push_back(fd);
}

OpenFileLimit::~OpenFileLimit() {
    lift();
}

void OpenFileLimit::lift() {
    if (lifted_)
        return;
    for (int fd : fillers_)
        ::close(fd);
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = saved_;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    lifted_ = true;
}

} // namespace kvl::test::faults
