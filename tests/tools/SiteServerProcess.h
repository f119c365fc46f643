// SPDX-License-Identifier: MIT
// Runs the real vistela-siteserver binary on a free loopback port for one test.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace vistela::testing {

class SiteServerProcess {
public:
    // Starts `executable` with `arguments` and "--port 0", and waits for its
    // "listening on 127.0.0.1:<port>" line. Throws when it does not come.
    SiteServerProcess(const std::string& executable, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {executable, "--port", "0"});
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);

        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const int spawned =
            posix_spawn(&pid_, executable.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0) {
            close(out[0]);
            throw std::runtime_error("cannot start " + executable);
        }
        const std::string line = ReadLine(out[0]);
        close(out[0]);
        const std::string prefix = "listening on 127.0.0.1:";
        if (line.rfind(prefix, 0) != 0) {
            Stop();
            throw std::runtime_error("the site server said \"" + line + "\" instead of its port");
        }
        port_ = static_cast<std::uint16_t>(std::stoi(line.substr(prefix.size())));
    }

    ~SiteServerProcess() { Stop(); }
    SiteServerProcess(const SiteServerProcess&) = delete;
    SiteServerProcess& operator=(const SiteServerProcess&) = delete;

    std::uint16_t Port() const { return port_; }

private:
    // The first line of the server's output; the failsafe only keeps a broken server from
    // hanging the test.
    static std::string ReadLine(int fd) {
        const auto failsafe = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::string line;
        char c = 0;
        while (std::chrono::steady_clock::now() < failsafe) {
            pollfd waiting{fd, POLLIN, 0};
            if (poll(&waiting, 1, 100) <= 0) continue;
            if (read(fd, &c, 1) != 1 || c == '\n') break;
            line.push_back(c);
        }
        return line;
    }

    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

    pid_t pid_ = 0;
    std::uint16_t port_ = 0;
};

}  // namespace vistela::testing
