// SPDX-License-Identifier: MIT
// The listening socket on 127.0.0.1 and the single-threaded poll loop over all connections.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/siteserver/Connection.h"
#include "tools/siteserver/Router.h"

namespace vistela::siteserver {

class Server {
public:
    explicit Server(Router& router);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens on 127.0.0.1 at `port` (0: a free port chosen by the system). On failure returns
    // false and says why in `error`.
    bool Listen(std::uint16_t port, std::string& error);
    std::uint16_t Port() const { return port_; }

    // Serves every connection until the process is ended.
    void Run();

private:
    void AcceptAll();

    Router& router_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::vector<std::unique_ptr<Connection>> connections_;
};

}  // namespace vistela::siteserver
