// The command line program run as a process of its own, as a script runs it: arguments, environment and
// working folder in; standard output, standard error and the exit status out.
#pragma once

#include <string>
#include <vector>

namespace kvl::test {

struct CliCall {
    std::vector<std::string> arguments;
    std::vector<std::string> environment = {}; // NAME=value, added to the test's own
    std::string workingFolder = {};            // empty: the test's own
    // Standard error on a terminal of its own (a pseudo-terminal), as in an interactive shell.
    bool errorOnTerminal = false;
    unsigned short terminalColumns = 80;
    // The fault shim preloaded, armed from KVL_FAULT in environment.
    bool withFaultShim = false;
    // Root without the capabilities that override file permissions, so that a mode stops it as any user.
    bool withoutFileCapabilities = false;
    // Where standard output or standard error go instead of files read back (a device node of the test's).
    std::string outputTo = {};
    std::string errorTo = {};
    // The program's address space in bytes (RLIMIT_AS); 0 leaves it as it is.
    unsigned long long addressSpaceLimit = 0;
};

struct CliResult {
    std::string out;
    std::string err;
    int status = -1;        // the exit status when the program exited
    int signal = 0;         // the signal that ended it otherwise
    long peakMemoryKiB = 0; // its largest resident set
};

class CliProcess {
public:
    explicit CliProcess(const CliCall& call);
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // Until the program has stopped itself (SIGSTOP, from the fault shim); false if it ended instead.
    bool waitUntilStopped();
    void sendSignal(int signal);
    int pid() const { return pid_; }
    // Waits for the end and collects what it wrote.
    CliResult finish();

private:
    void readTerminal(bool untilEnd);

    int pid_ = -1;
    std::string folder_; // holds the files that take standard output and standard error
    int terminal_ = -1;
    std::string terminalText_;
    bool ended_ = false;
    int waitStatus_ = 0;
    long peakMemoryKiB_ = 0;
};

CliResult runCli(const CliCall& call);

} // namespace kvl::test
