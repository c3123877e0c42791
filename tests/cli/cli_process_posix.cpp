/*
 * Runs the program in a forked child and gathers what it wrote and how it ended. The constructor
 * makes a temporary folder and forks; the child sets up its streams, limits and environment and
 * then becomes the program. The parent may wait for the program to stop itself and send it signals
 * before finish() reaps it and reads the output back, from files or from a pseudo-terminal. ended_
 * records that the child has been reaped, so that it is neither waited for again nor killed by the
 * destructor.
 */
#include "cli/cli_process.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

extern char** environ;

namespace kvl::test {

namespace {

// A file that is not there reads as empty, as "out" does when outputTo sent the output elsewhere.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The test's own environment with the call's variables put in, each replacing one of the same name.
std::vector<std::string> environmentOf(const CliCall& call) {
    std::vector<std::string> added = call.environment;
    if (call.withFaultShim) {
        added.push_back(std::string("LD_PRELOAD=") + KVL_FAULT_SHIM_PATH);
        // A sanitizer runtime insists on coming first; the shim does not need it.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        added.push_back(std::string("ASAN_OPTIONS=") + (sanitizer ? std::string(sanitizer) + ":" : "") +
                        "verify_asan_link_order=0");
    }
    auto replaced = [&](std::string_view entry) {
        // The '=' belongs to the compared name, so a given KVL_FAULT=... does not push out an
        // inherited KVL_FAULT_PAUSE=...
        std::string_view name = entry.substr(0, entry.find('=') + 1);
        return std::any_of(added.begin(), added.end(),
                           [&](const std::string& a) { return a.starts_with(name); });
    };
    std::vector<std::string> out;
    for (char** entry = environ; *entry; ++entry)
        if (!replaced(*entry))
            out.emplace_back(*entry);
    out.insert(out.end(), added.begin(), added.end());
    return out;
}

// The pointers lead into the given strings, which must outlive them unchanged. The null at the end
// is how execve finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& text : texts)
        out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

// Runs in the child and never returns. Status 126 means that the set-up failed, 127 that the
// program could not be started. _exit leaves the exit handlers and unwritten buffers copied from
// the test process alone.
[[noreturn]] void startChild(const CliCall& call, const std::string& folder, int terminal) {
    // A given path must exist already, as it is opened without O_CREAT; the program's own file is
    // made.
    auto opened = [](const std::string& given, const std::string& own) {
        return given.empty() ? ::open(own.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                             : ::open(given.c_str(), O_WRONLY);
    };
    int out = opened(call.outputTo, folder + "/out");
    int err = terminal >= 0 ? terminal : opened(call.errorTo, folder + "/err");
    int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
        ::_exit(126);
    // Comes after the streams are opened, so a relative outputTo or errorTo counts from the test's
    // own folder.
    if (!call.workingFolder.empty() && ::chdir(call.workingFolder.c_str()) != 0)
        ::_exit(126);
    if (call.addressSpaceLimit != 0) {
        const rlimit limit{call.addressSpaceLimit, call.addressSpaceLimit};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(126);
    }
    // Out of the bounding set, the capabilities are gone for good once the program is started, root or not.
    if (call.withoutFileCapabilities)
        for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0)
                ::_exit(126);
    std::vector<std::string> arguments{KVL_CLI_PROGRAM};
    arguments.insert(arguments.end(), call.arguments.begin(), call.arguments.end());
    std::vector<std::string> environment = environmentOf(call);
    ::execve(KVL_CLI_PROGRAM, pointers(arguments).data(), pointers(environment).data());
    ::_exit(127);
}

} // namespace

CliProcess::CliProcess(const CliCall& call) {
    // mkdtemp writes the real name over the X's, so the string must be writable and holds the
    // folder's path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "kvl-cli-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("no temporary folder for the program's output");
    folder_ = pattern;
    int child = -1;
    winsize size{24, call.terminalColumns, 0, 0};
    if (call.errorOnTerminal && ::openpty(&terminal_, &child, nullptr, nullptr, &size) != 0)
        throw std::runtime_error("no pseudo-terminal");
    pid_ = ::fork();
    if (pid_ == 0) {
        ::setsid();
        startChild(call, folder_, child);
    }
    // While the parent kept this side open, reading the terminal would not report that the program
    // had closed it.
    if (child >= 0)
        ::close(child);
}

CliProcess::~CliProcess() {
    // Once reaped, the process number may belong to another process, so only a child not yet
    // reaped is killed.
    if (!ended_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0)
        ::close(terminal_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

// WUNTRACED makes waitpid report a stop as well as an end. A stopped program needs SIGCONT before
// finish(), which would otherwise wait for ever. If it ended instead, it is reaped here, and its
// status is kept for finish().
bool CliProcess::waitUntilStopped() {
    int status = 0;
    if (::waitpid(pid_, &status, WUNTRACED) != pid_)
        return false;
    if (WIFSTOPPED(status))
        return true;
    ended_ = true;
    waitStatus_ = status;
    return false;
}

void CliProcess::sendSignal(int signal) {
    ::kill(pid_, signal);
}

// A terminal's output must be read while the program runs, or the program blocks once its buffer is full.
void CliProcess::readTerminal(bool untilEnd) {
    char buffer[4096];
    for (;;) {
        pollfd ready{terminal_, POLLIN, 0};
        // While the program runs, only what is already there is taken; at the end, up to 100 ms
        // are allowed for each further piece.
        if (::poll(&ready, 1, untilEnd ? 100 : 0) <= 0)
            return;
        ssize_t got = ::read(terminal_, buffer, sizeof buffer);
        if (got <= 0) // EIO once the program has closed its side
            return;
        terminalText_.append(buffer, static_cast<std::size_t>(got));
    }
}

CliResult CliProcess::finish() {
    while (!ended_) {
        if (terminal_ >= 0)
            readTerminal(false);
        int status = 0;
        rusage usage{};
        // With a terminal the wait must not block, so that reading and waiting take turns every 10
        // ms. Files cannot fill up like that, so there it waits until the end.
        pid_t ended = ::wait4(pid_, &status, terminal_ >= 0 ? WNOHANG : 0, &usage);
        if (ended == pid_) {
            ended_ = true;
            waitStatus_ = status;
            peakMemoryKiB_ = usage.ru_maxrss;
        } else if (ended == 0) {
            ::usleep(10'000);
        } else if (errno != EINTR) {
            ADD_FAILURE() << "lost the program's process";
            break;
        }
    }
    // The program's last words may have come between the last reading and its end.
    if (terminal_ >= 0)
        readTerminal(true);
    CliResult result;
    result.out = readWhole(folder_ + "/out");
    result.err = terminal_ >= 0 ? terminalText_ : readWhole(folder_ + "/err");
    result.peakMemoryKiB = peakMemoryKiB_;
    if (WIFEXITED(waitStatus_))
        result.status = WEXITSTATUS(waitStatus_);
    else if (WIFSIGNALED(waitStatus_))
        result.signal = WTERMSIG(waitStatus_);
    return result;
}

// The result holds copies of the output, so it outlives the folder, which goes with the process
// object.
CliResult runCli(const CliCall& call) {
    CliProcess process(call);
    return process.finish();
}

} // namespace kvl::test
