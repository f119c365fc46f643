// SPDX-License-Identifier: MIT
// vistela-siteserver: serves the maker's site from a folder on 127.0.0.1, for the demo and the
// tests, with optional control endpoints that script answers and faults.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/siteserver/Options.h"
#include "tools/siteserver/RequestLog.h"
#include "tools/siteserver/Router.h"
#include "tools/siteserver/Server.h"
#include "tools/siteserver/SiteFiles.h"

#ifndef VISTELA_SITESERVER_DEFAULT_ROOT
#define VISTELA_SITESERVER_DEFAULT_ROOT "site"
#endif

int main(int argc, char** argv) {
    using namespace vistela::siteserver;

    std::string error;
    const auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc),
                                      VISTELA_SITESERVER_DEFAULT_ROOT, error);
    if (!options) {
        if (!error.empty()) std::fprintf(stderr, "vistela-siteserver: %s\n", error.c_str());
        std::fputs(kUsage, error.empty() ? stdout : stderr);
        return error.empty() ? 0 : 2;
    }
    std::error_code ignored;
    if (!std::filesystem::is_directory(options->root, ignored)) {
        std::fprintf(stderr, "vistela-siteserver: %s is not a folder\n", options->root.c_str());
        return 2;
    }

    RequestLog log(options->logFile, options->control);
    if (!options->logFile.empty() && !log.FileOpen()) {
        std::fprintf(stderr, "vistela-siteserver: cannot write %s\n", options->logFile.c_str());
        return 2;
    }
    const SiteFiles files(options->root);
    Router router(files, log, options->control);
    Server server(router);
    if (!server.Listen(options->port, error)) {
        std::fprintf(stderr, "vistela-siteserver: %s\n", error.c_str());
        return 1;
    }
    // A client that goes away mid-answer must not end the server.
    std::signal(SIGPIPE, SIG_IGN);

    std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(server.Port()));
    std::fflush(stdout);
    server.Run();
    return 1;
}
