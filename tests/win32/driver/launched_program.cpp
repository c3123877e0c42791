/*
 * Copies a program and its companion files into a folder, starts the copy there and ties its
 * lifetime to a job object. The constructor creates the job before the process, and the destructor
 * ends whatever the job still holds. When the start fails the process handle stays null, which is
 * how started() tells.
 */
#include "launched_program.h"

#include <vector>

#include "ui/win32/wide_text.h"

namespace kvl::driver {

namespace {

// A path without a separator comes back whole, because npos + 1 wraps to 0.
std::wstring fileNameOf(const std::wstring& path) {
    return path.substr(path.find_last_of(L"\\/") + 1);
}

HANDLE jobThatEndsItsProcesses() {
    HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // Closing the job's last handle ends its processes, so they go even if the test process dies
    // before the destructor runs.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return job;
}

} // namespace

LaunchedProgram::LaunchedProgram(const std::string& folder, const std::string& executable,
                                 const std::vector<std::string>& besideIt)
    : job_(jobThatEndsItsProcesses()) {
    const std::wstring programFolder = win32::wide(folder);
    const std::wstring program = programFolder + L"\\" + fileNameOf(win32::wide(executable));
    ::CopyFileW(win32::wide(executable).c_str(), program.c_str(), FALSE);
    for (const std::string& file : besideIt) {
        const std::wstring source = win32::wide(file);
        ::CopyFileW(source.c_str(), (programFolder + L"\\" + fileNameOf(source)).c_str(), FALSE);
    }
    // CreateProcessW may write into the command line, so it needs a modifiable string. The quotes
    // keep a path with spaces together as one argument.
    std::wstring line = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // Suspended until it is in the job, so that nothing it starts escapes the job.
    if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                          programFolder.c_str(), &startup, &started))
        return;
    ::AssignProcessToJobObject(job_, started.hProcess);
    ::ResumeThread(started.hThread);
    ::CloseHandle(started.hThread);
    process_ = started.hProcess;
    processId_ = started.dwProcessId;
    ::WaitForInputIdle(process_, 20000);
}

LaunchedProgram::~LaunchedProgram() {
    // Termination does not wait for the processes to be gone, hence the wait of up to five seconds
    // on the program itself.
    if (job_) {
        ::TerminateJobObject(job_, 1);
        ::CloseHandle(job_);
    }
    if (process_) {
        ::WaitForSingleObject(process_, 5000);
        ::CloseHandle(process_);
    }
}

bool LaunchedProgram::ended(std::chrono::milliseconds wait) const {
    return ::WaitForSingleObject(process_, static_cast<DWORD>(wait.count())) == WAIT_OBJECT_0;
}

DWORD LaunchedProgram::exitCode() const {
    // While the program runs this yields STILL_ACTIVE, 259, so the code means something only once
    // ended() is true.
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process_, &code);
    return code;
}

std::vector<DWORD> LaunchedProgram::processesOfJob() const {
    // The list structure already holds one id, so the buffer takes 65. A failed query gives an
    // empty list.
    constexpr std::size_t room = 64;
    std::vector<char> buffer(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) + room * sizeof(ULONG_PTR));
    auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
    if (!::QueryInformationJobObject(job_, JobObjectBasicProcessIdList, list,
                                     static_cast<DWORD>(buffer.size()), nullptr))
        return {};
    std::vector<DWORD> ids;
    for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i)
        ids.push_back(static_cast<DWORD>(list->ProcessIdList[i]));
    return ids;
}

} // namespace kvl::driver
