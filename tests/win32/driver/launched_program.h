// The real program, copied into a folder of its own (its AppPath there, so that its default project and help
// file are the test's) and started in a job: everything it starts, such as the help viewer, goes with it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <windows.h>

namespace kvl::driver {

class LaunchedProgram {
public:
    // Copies the files named (the executable first) into folder and starts the executable there.
    LaunchedProgram(const std::string& folder, const std::string& executable,
                    const std::vector<std::string>& besideIt = {});
    LaunchedProgram(const LaunchedProgram&) = delete;
    LaunchedProgram& operator=(const LaunchedProgram&) = delete;
    ~LaunchedProgram();

    bool started() const { return process_ != nullptr; }
    DWORD processId() const { return processId_; }
    HANDLE process() const { return process_; }
    // Whether it has ended, after waiting at most that long.
    bool ended(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) const;
    DWORD exitCode() const;
    // Every process of the job, the program included.
    std::vector<DWORD> processesOfJob() const;

private:
    HANDLE job_ = nullptr;
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
};

} // namespace kvl::driver
