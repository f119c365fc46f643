// SPDX-License-Identifier: MIT
// The viewer channel on Windows: a named pipe of a single instance whose one client is opened
// by the resident itself at once, then inherited by the viewer as a handle whose value the
// environment entry carries; a job of its own per viewer, closed with the resident.
#include "common/platform/ViewerChannel.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
// The headers after <windows.h> need it first.
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <string>

namespace vistela::sys {
namespace {

constexpr const char* kVariable = "VISTELA_VIEWER_CHANNEL";
constexpr const wchar_t* kWideVariable = L"VISTELA_VIEWER_CHANNEL";
constexpr DWORD kPipeBuffer = 64 * 1024;

HANDLE AsHandle(ChannelHandle end) {
    return reinterpret_cast<HANDLE>(end);
}

// A name no other pipe has: the pipe is made with FILE_FLAG_FIRST_PIPE_INSTANCE, so a name
// taken already fails the creation rather than joining someone else's pipe.
std::wstring NewPipeName() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    return L"\\\\.\\pipe\\vistela-viewer-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++counter) + L"-" + std::to_wstring(random()) +
           std::to_wstring(random());
}

// Each viewer's job, by the viewer's process id: closing it ends what is left in it.
std::mutex g_jobsLock;
std::map<DWORD, HANDLE>& Jobs() {
    static std::map<DWORD, HANDLE> jobs;
    return jobs;
}

DWORD ParentProcessId() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD parent = 0;
    const DWORD self = GetCurrentProcessId();
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == self) {
            parent = entry.th32ParentProcessID;
            break;
        }
    }
    CloseHandle(snapshot);
    return parent;
}

// The client end of a pipe whose server end is held by this process's parent.
bool ConnectedToParent(HANDLE end) {
    if (GetFileType(end) != FILE_TYPE_PIPE) return false;
    DWORD flags = 0;
    if (!GetNamedPipeInfo(end, &flags, nullptr, nullptr, nullptr) ||
        (flags & PIPE_SERVER_END) != 0 || (flags & PIPE_TYPE_MESSAGE) != 0) {
        return false;
    }
    ULONG server = 0;
    const DWORD parent = ParentProcessId();
    return GetNamedPipeServerProcessId(end, &server) && parent != 0 && server == parent;
}

// One overlapped transfer, waited for: both ends are opened for overlapped use, as Qt's local
// socket needs.
bool Transfer(HANDLE end, char* data, DWORD size, bool write, DWORD& done) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (overlapped.hEvent == nullptr) return false;
    BOOL ok = write ? WriteFile(end, data, size, nullptr, &overlapped)
                    : ReadFile(end, data, size, nullptr, &overlapped);
    if (ok || GetLastError() == ERROR_IO_PENDING) {
        ok = GetOverlappedResult(end, &overlapped, &done, TRUE);
    }
    const DWORD error = GetLastError();
    CloseHandle(overlapped.hEvent);
    SetLastError(error);
    return ok != FALSE;
}

}  // namespace

std::optional<ChannelPair> OpenViewerChannel() {
    const std::wstring name = NewPipeName();
    const HANDLE server = CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
        kPipeBuffer, kPipeBuffer, 0, nullptr);
    if (server == INVALID_HANDLE_VALUE) return std::nullopt;
    // Opened at once by this process. Had another process connected first, the pipe's only
    // instance would be taken and this open fail: the channel is then refused, never shared.
    // The viewer may not act under this process's identity.
    const HANDLE client = CreateFileW(
        name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
        FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (client == INVALID_HANDLE_VALUE) {
        CloseHandle(server);
        return std::nullopt;
    }
    ULONG clientProcess = 0;
    if (!GetNamedPipeClientProcessId(server, &clientProcess) ||
        clientProcess != GetCurrentProcessId()) {
        CloseHandle(client);
        CloseHandle(server);
        return std::nullopt;
    }
    return ChannelPair{reinterpret_cast<ChannelHandle>(server),
                       reinterpret_cast<ChannelHandle>(client)};
}

void PrepareViewerChild(ChannelHandle) {}

void PrepareViewerCreation(ChannelHandle viewerEnd, unsigned long& creationFlags) {
    // Inheritable for this creation alone: the resident closes its copy right after it. The
    // resident starts no other process meanwhile (all its starts are on its one thread).
    SetHandleInformation(AsHandle(viewerEnd), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    creationFlags |= CREATE_SUSPENDED;
}

bool AdoptViewerProcess(void* processInformation) {
    auto* created = static_cast<PROCESS_INFORMATION*>(processInformation);
    if (created == nullptr || created->hProcess == nullptr) return false;
    // Not inheritable: a later viewer must not keep this one's job open.
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    const bool tied =
        job != nullptr &&
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) &&
        AssignProcessToJobObject(job, created->hProcess);
    if (!tied) {
        if (job != nullptr) CloseHandle(job);
        TerminateProcess(created->hProcess, 1);
        return false;
    }
    {
        std::lock_guard lock(g_jobsLock);
        Jobs()[created->dwProcessId] = job;
    }
    ResumeThread(created->hThread);
    return true;
}

const char* ViewerChannelVariable() {
    return kVariable;
}

std::string ViewerChannelValue(ChannelHandle viewerEnd) {
    // Handles are the same value in the process that inherits them.
    return std::to_string(static_cast<unsigned long long>(viewerEnd));
}

std::optional<ChannelHandle> TakeViewerChannel() {
    wchar_t value[32];
    const DWORD length = GetEnvironmentVariableW(kWideVariable, value, 32);
    SetEnvironmentVariableW(kWideVariable, nullptr);
    _wputenv(L"VISTELA_VIEWER_CHANNEL=");  // the C runtime's own copy of the environment
    if (length == 0 || length >= 32) return std::nullopt;
    std::string digits;
    for (DWORD i = 0; i < length; ++i) {
        if (value[i] < L'0' || value[i] > L'9') return std::nullopt;
        digits += static_cast<char>(value[i]);
    }
    unsigned long long number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number == 0) {
        return std::nullopt;
    }
    const auto channel = static_cast<ChannelHandle>(number);
    if (!ConnectedToParent(AsHandle(channel))) return std::nullopt;
    // The engine's helpers get none of it.
    SetHandleInformation(AsHandle(channel), HANDLE_FLAG_INHERIT, 0);
    return channel;
}

void CloseChannel(ChannelHandle end) {
    if (end != kNoChannel && end != 0) CloseHandle(AsHandle(end));
}

void EndViewerGroup(long viewerPid) {
    HANDLE job = nullptr;
    {
        std::lock_guard lock(g_jobsLock);
        const auto found = Jobs().find(static_cast<DWORD>(viewerPid));
        if (found == Jobs().end()) return;
        job = found->second;
        Jobs().erase(found);
    }
    TerminateJobObject(job, 1);
    CloseHandle(job);
}

long ReadChannel(ChannelHandle end, char* buffer, std::size_t size) {
    DWORD done = 0;
    const DWORD asked = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    if (Transfer(AsHandle(end), buffer, asked, false, done)) return static_cast<long>(done);
    const DWORD error = GetLastError();
    return error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED ? 0 : -1;
}

bool WriteChannel(ChannelHandle end, const char* data, std::size_t size) {
    while (size > 0) {
        const DWORD asked = size > kPipeBuffer ? kPipeBuffer : static_cast<DWORD>(size);
        DWORD done = 0;
        if (!Transfer(AsHandle(end), const_cast<char*>(data), asked, true, done) || done == 0) {
            return false;
        }
        data += done;
        size -= done;
    }
    return true;
}

}  // namespace vistela::sys
