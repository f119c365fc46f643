// SPDX-License-Identifier: MIT
// A viewer for the tests of the resident's link to it: started as the resident starts its
// viewer, it plays the script named by VISTELA_VIEWER_SCRIPT, one step a line:
//   wait VERB    reads commands until one with that verb (its name on the channel) came
//   say TEXT     writes TEXT and a line end on the channel (a report, or a broken frame)
//   exit N       ends with status N, as a crash would
// then reads until the channel closes or a quit comes, and ends with status 0. Every frame it
// reads is appended, as it came, to viewer-PID.log in the folder VISTELA_VIEWER_LOG.
// Exits 3 without a channel from its parent, 2 without its script.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/platform/ViewerChannel.h"
#include "notifier/ViewerProtocol.h"

namespace {

using namespace vistela;

class Commands {
public:
    Commands(sys::ChannelHandle channel, const std::string& log) : channel_(channel), log_(log) {}

    // The next command; nothing once the channel closed or broke.
    std::optional<ViewerMessage> Next() {
        while (pending_.empty()) {
            char buffer[4096];
            const long got = sys::ReadChannel(channel_, buffer, sizeof buffer);
            if (got <= 0) return std::nullopt;
            log_.write(buffer, got);
            log_.flush();
            for (ViewerMessage& m : reader_.Feed(std::string_view(buffer, std::size_t(got)))) {
                pending_.push_back(std::move(m));
            }
            if (reader_.Failed()) return std::nullopt;
        }
        ViewerMessage m = std::move(pending_.front());
        pending_.erase(pending_.begin());
        return m;
    }

private:
    sys::ChannelHandle channel_;
    std::ofstream log_;
    ViewerMessageReader reader_{ViewerSide::Viewer};
    std::vector<ViewerMessage> pending_;
};

// The verb's name, as the frame spells it: the first field of its encoding.
std::string VerbName(const ViewerMessage& m) {
    const std::string frame = EncodeViewerMessage(m).value_or("");
    const std::size_t colon = frame.find(':');
    const std::string fields = frame.substr(colon + 1);
    return fields.substr(0, fields.find_first_of("\t \n"));
}

}  // namespace

int main() {
    const auto channel = sys::TakeViewerChannel();
    if (!channel) return 3;
    const char* script = std::getenv("VISTELA_VIEWER_SCRIPT");
    const char* logFolder = std::getenv("VISTELA_VIEWER_LOG");
    std::ifstream steps(script ? script : "");
    if (!steps || logFolder == nullptr) return 2;
    Commands commands(*channel,
                      std::string(logFolder) + "/viewer-" + std::to_string(getpid()) + ".log");
    for (std::string line; std::getline(steps, line);) {
        std::istringstream step(line);
        std::string word;
        step >> word;
        std::string rest;
        std::getline(step >> std::ws, rest);
        if (word == "wait") {
            for (;;) {
                const auto m = commands.Next();
                if (!m) return 0;
                if (VerbName(*m) == rest) break;
            }
        } else if (word == "say") {
            rest += "\n";
            sys::WriteChannel(*channel, rest.data(), rest.size());
        } else if (word == "exit") {
            _exit(std::atoi(rest.c_str()));
        }
    }
    while (const auto m = commands.Next()) {
        if (m->verb == ViewerVerb::Quit) break;
    }
    return 0;
}
