// SPDX-License-Identifier: MIT
// A test program that plays the viewer on the channel, or a resident that starts one, with the
// platform's calls alone:
//   peer echo            as the viewer: sends back all it reads, until the channel closes
//   peer sleep           as the viewer: says "ready", then waits, never reading
//   peer helper          as the viewer: starts "peer linger" and sends its process id
//   peer linger          waits a while, as an engine helper would
//   peer resident FILE   starts "peer sleep" as its viewer, writes its process id to FILE
// Exits 3 when started as the viewer without a channel from its parent, 4 when the
// environment entry outlived the taking.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "common/platform/ViewerChannel.h"
#include "support/ProcessStart.h"

namespace {

using namespace vistela;

void Linger() {
    std::this_thread::sleep_for(std::chrono::minutes(2));
}

void Say(sys::ChannelHandle channel, const std::string& line) {
    const std::string text = line + "\n";
    sys::WriteChannel(channel, text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "linger") {
        Linger();
        return 0;
    }
    if (mode == "resident" && argc > 2) {
        const auto pair = sys::OpenViewerChannel();
        if (!pair) return 2;
        const long viewer = testing::StartProcess(argv[0], {"sleep"}, pair->viewer);
        sys::CloseChannel(pair->viewer);
        std::ofstream(argv[2]) << viewer << "\n";
        Linger();
        return 0;
    }
    const auto channel = sys::TakeViewerChannel();
    if (!channel) return 3;
    if (std::getenv(sys::ViewerChannelVariable()) != nullptr) return 4;
    if (mode == "echo") {
        char buffer[16384];
        for (long got; (got = sys::ReadChannel(*channel, buffer, sizeof buffer)) > 0;) {
            if (!sys::WriteChannel(*channel, buffer, static_cast<std::size_t>(got))) return 5;
        }
        return 0;
    }
    if (mode == "sleep") {
        Say(*channel, "ready");
        Linger();
        return 0;
    }
    if (mode == "helper") {
        Say(*channel, std::to_string(testing::StartProcess(argv[0], {"linger"})));
        Linger();
        return 0;
    }
    return 1;
}
