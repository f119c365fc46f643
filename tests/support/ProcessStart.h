// SPDX-License-Identifier: MIT
// Starting a test program as the resident starts its viewer, with the platform's own calls and
// without Qt: the channel's end handed over, the environment entry set, the process tied to
// this one. Also a wait for a process's end and a kill, by process id.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/platform/ViewerChannel.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <map>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#endif

namespace vistela::testing {

#ifdef _WIN32
// The processes started here, kept open so that their status outlives them.
inline std::map<long, HANDLE>& StartedProcesses() {
    static std::map<long, HANDLE> started;
    return started;
}

inline HANDLE OpenStarted(long pid) {
    const auto found = StartedProcesses().find(pid);
    HANDLE process = nullptr;
    if (found != StartedProcesses().end()) {
        DuplicateHandle(GetCurrentProcess(), found->second, GetCurrentProcess(), &process, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
        return process;
    }
    return OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE,
                       static_cast<DWORD>(pid));
}
#endif

// Starts `program` with `arguments`; with a channel end, as the viewer. 0 when it cannot start.
inline long StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                         sys::ChannelHandle viewerEnd = sys::kNoChannel) {
    const bool viewer = viewerEnd != sys::kNoChannel;
#ifdef _WIN32
    std::string line = "\"" + program + "\"";
    for (const std::string& argument : arguments) line += " \"" + argument + "\"";
    std::wstring wide(line.begin(), line.end());  // the tests' paths and words are ASCII
    const std::string variable = sys::ViewerChannelVariable();
    const std::wstring name(variable.begin(), variable.end());
    if (viewer) {
        const std::string value = sys::ViewerChannelValue(viewerEnd);
        SetEnvironmentVariableW(name.c_str(), std::wstring(value.begin(), value.end()).c_str());
    }
    unsigned long flags = 0;
    if (viewer) sys::PrepareViewerCreation(viewerEnd, flags);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION created{};
    const BOOL started = CreateProcessW(nullptr, wide.data(), nullptr, nullptr, viewer, flags,
                                        nullptr, nullptr, &startup, &created);
    if (viewer) SetEnvironmentVariableW(name.c_str(), nullptr);
    if (!started) return 0;
    const bool tied = !viewer || sys::AdoptViewerProcess(&created);
    CloseHandle(created.hThread);
    if (!tied) {
        CloseHandle(created.hProcess);
        return 0;
    }
    StartedProcesses()[static_cast<long>(created.dwProcessId)] = created.hProcess;
    return static_cast<long>(created.dwProcessId);
#else
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (viewer) {
            sys::PrepareViewerChild(viewerEnd);
            setenv(sys::ViewerChannelVariable(), sys::ViewerChannelValue(viewerEnd).c_str(), 1);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid > 0 ? static_cast<long>(pid) : 0;
#endif
}

// Whether process `pid` has ended within `limit` (a process of this one's is reaped).
inline bool Ended(long pid, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
#ifdef _WIN32
    const HANDLE process = OpenStarted(pid);
    if (process == nullptr) return true;
    const DWORD waited = WaitForSingleObject(process, static_cast<DWORD>(limit.count()));
    CloseHandle(process);
    return waited == WAIT_OBJECT_0;
#else
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG);
        // Gone, or a zombie that no one has reaped yet: ended either way.
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string field;
        if (!stat || !(stat >> field >> field >> field) || field == "Z" || field == "X") {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
#endif
}

// The exit status of a process this one started, once it has ended; -1 if it has not in
// `limit`.
inline int ExitStatus(long pid, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
#ifdef _WIN32
    const HANDLE process = OpenStarted(pid);
    if (process == nullptr) return -1;
    DWORD status = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process, &status);
    }
    CloseHandle(process);
    return static_cast<int>(status);
#else
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (waitpid(static_cast<pid_t>(pid), &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
#endif
}

inline void Kill(long pid) {
#ifdef _WIN32
    const HANDLE process = OpenStarted(pid);
    if (process == nullptr) return;
    TerminateProcess(process, 9);
    CloseHandle(process);
#else
    kill(static_cast<pid_t>(pid), SIGKILL);
#endif
}

}  // namespace vistela::testing
