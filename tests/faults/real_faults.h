// Real faults that root can cause inside its own test process, each undone when its guard goes.
#pragma once

#include <string>
#include <vector>

namespace kvl::test::faults {

// A mount namespace of this process alone, so that its mounts vanish with it and touch nothing else.
bool enterPrivateMountNamespace();

// A tmpfs of the given size mounted on an existing empty folder.
class TinyTmpfs {
public:
    TinyTmpfs(std::string folder, const std::string& size);
    ~TinyTmpfs();
    TinyTmpfs(const TinyTmpfs&) = delete;
    TinyTmpfs& operator=(const TinyTmpfs&) = delete;
    bool mounted() const { return mounted_; }
    bool resize(const std::string& size);

private:
    std::string folder_;
    bool mounted_ = false;
};

// The folder bound onto itself, read-only until writable() is called.
class ReadOnlyBind {
public:
    explicit ReadOnlyBind(std::string folder);
    ~ReadOnlyBind();
    ReadOnlyBind(const ReadOnlyBind&) = delete;
    ReadOnlyBind& operator=(const ReadOnlyBind&) = delete;
    bool mounted() const { return mounted_; }
    bool writable();

private:
    std::string folder_;
    bool mounted_ = false;
};

// One folder mounted on another, so that it is reached by a second name, while this lives.
class BindMount {
public:
    BindMount(const std::string& folder, std::string onto);
    ~BindMount();
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;
    bool mounted() const { return mounted_; }

private:
    std::string onto_;
    bool mounted_ = false;
};

// Root without the capabilities that override file permissions, while it lives (still uid 0).
class WithoutFileCapabilities {
public:
    WithoutFileCapabilities();
    ~WithoutFileCapabilities();
    WithoutFileCapabilities(const WithoutFileCapabilities&) = delete;
    WithoutFileCapabilities& operator=(const WithoutFileCapabilities&) = delete;
    bool dropped() const { return dropped_; }
    void restore();

private:
    bool dropped_ = false;
};

// The immutable flag (chattr +i) on a file or folder, cleared again at the end or by clear().
class Immutable {
public:
    explicit Immutable(std::string path);
    ~Immutable();
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool set() const { return set_; }
    void clear();

private:
    std::string path_;
    bool set_ = false;
};

// No descriptor left to open: a soft limit at the highest one open, and every gap below it filled.
class OpenFileLimit {
public:
    OpenFileLimit();
    ~OpenFileLimit();
    OpenFileLimit(const OpenFileLimit&) = delete;
    OpenFileLimit& operator=(const OpenFileLimit&) = delete;
    void lift();

private:
    unsigned long saved_ = 0;
    std::vector<int> fillers_;
    bool lifted_ = false;
};

} // namespace kvl::test::faults
