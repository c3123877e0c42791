// Which file system a folder lies on, for the resolution of its times and what it can hold: the kernel's own
// drivers by their statfs magic, FUSE drivers by their mount in /proc/self/mountinfo.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "fs/fs.h"
#include "fs/posix/native.h"

namespace kvl::fs {

namespace {

// From linux/magic.h, which not every C library ships alike.
constexpr unsigned long MsdosMagic = 0x4d44;
constexpr unsigned long ExfatMagic = 0x2011bab0;
constexpr unsigned long NtfsMagic = 0x5346544e;
constexpr unsigned long FuseMagic = 0x65735546;

std::string hexadecimal(unsigned long value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", value);
    return text;
}

// mountinfo writes a blank, tab, newline and backslash in a field as a backslash and three octal digits.
std::string unescaped(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        bool octal =
            field[i] == '\\' && i + 3 < field.size() && field.find_first_not_of("01234567", i + 1) >= i + 4;
        if (octal) {
            out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// What a boot sector says the device or image holds, where it can be read.
std::string bootSectorKind(const std::string& source) {
    int fd = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    unsigned char sector[512] = {};
    ssize_t got = ::pread(fd, sector, sizeof sector, 0);
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof sector))
        return {};
    auto holds = [&sector](std::size_t offset, const char* text) {
        return std::memcmp(sector + offset, text, std::strlen(text)) == 0;
    };
    if (holds(3, "EXFAT   "))
        return "exfat";
    if (holds(3, "NTFS    "))
        return "ntfs";
    if (holds(54, "FAT1") || holds(82, "FAT32   "))
        return "vfat";
    return {};
}

// The type of the FUSE mount of device, as "fuse.<driver>"; a fuseblk mount names no driver, so what its
// device holds is added ("fuseblk.exfat").
std::string fuseMountName(dev_t device) {
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, numbers;
        fields >> id >> parent >> numbers;
        if (numbers != wanted)
            continue;
        std::string field;
        while (fields >> field && field != "-") {
        }
        std::string type, source;
        fields >> type >> source;
        if (type != "fuseblk")
            return type;
        std::string kind = bootSectorKind(unescaped(source));
        return kind.empty() ? type : type + "." + kind;
    }
    return "fuse";
}

} // namespace

namespace posix {

std::string fileSystemNameAt(int fd) {
    struct statfs facts {};
    if (::fstatfs(fd, &facts) != 0)
        return "unknown";
    auto magic = static_cast<unsigned long>(facts.f_type);
    switch (magic) {
    case MsdosMagic:
        return "msdos";
    case ExfatMagic:
        return "exfat";
    case NtfsMagic:
        return "ntfs3";
    case FuseMagic: {
        struct stat folder {};
        return ::fstat(fd, &folder) == 0 ? fuseMountName(folder.st_dev) : "fuse";
    }
    default:
        return hexadecimal(magic);
    }
}

FileSystemTraits traitsAt(int fd) {
    return fileSystemTraitsOf(fileSystemNameAt(fd));
}

} // namespace posix

std::string fileSystemName(const Folder& folder) {
    return folder.isOpen() ? posix::fileSystemNameAt(posix::descriptor(folder)) : "unknown";
}

} // namespace kvl::fs
