// SPDX-License-Identifier: MIT
// The viewer channel's reader on any bytes, cut anywhere, for either side: every message it
// gives reads back the same once sent again, nothing is read past a fault, and an address
// carrying any bytes is one message that arrives whole, whatever follows it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "notifier/ViewerProtocol.h"

using namespace vistela;

namespace {

std::vector<ViewerMessage> ReadInPieces(ViewerSide side, std::string_view bytes, std::size_t cut,
                                        bool& failed) {
    ViewerMessageReader reader(side);
    std::vector<ViewerMessage> messages = reader.Feed(bytes.substr(0, cut));
    const bool failedEarly = reader.Failed();
    const std::vector<ViewerMessage> rest = reader.Feed(bytes.substr(cut));
    if (failedEarly && !rest.empty()) fuzz::ScratchFile::Fail("read on past a fault");
    messages.insert(messages.end(), rest.begin(), rest.end());
    failed = reader.Failed();
    if (failed && reader.Error().empty()) fuzz::ScratchFile::Fail("a fault without a reason");
    return messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);

    // Any bytes as a stream: the same messages whichever way it is cut.
    for (const ViewerSide side : {ViewerSide::Viewer, ViewerSide::Resident}) {
        bool whole = false, pieces = false;
        const auto once = ReadInPieces(side, input, input.size(), whole);
        const auto cutUp = ReadInPieces(side, input, cut, pieces);
        if (once != cutUp || whole != pieces) fuzz::ScratchFile::Fail("depends on the cut");
        for (const ViewerMessage& message : once) {
            const auto frame = EncodeViewerMessage(message);
            if (!frame) fuzz::ScratchFile::Fail("a message read cannot be sent");
            ViewerMessageReader again(side);
            const auto read = again.Feed(*frame);
            if (read.size() != 1 || !(read[0] == message))
                fuzz::ScratchFile::Fail("does not read back as sent");
        }
    }

    // The input as an address, sent with the input after it (a page's bytes, say): one
    // message, the address whole; what follows is read from where its frame ends.
    if (!input.empty()) {
        ViewerMessage navigate{ViewerVerb::Navigate, ViewerPane::Info};
        navigate.url = std::string(input);
        const auto frame = EncodeViewerMessage(navigate);
        if (!frame) return 0;  // past the cap: never sent
        ViewerMessageReader reader(ViewerSide::Viewer);
        const auto read = reader.Feed(*frame + std::string(input));
        if (read.empty() || !(read[0] == navigate))
            fuzz::ScratchFile::Fail("the address does not arrive whole");
        ViewerMessageReader alone(ViewerSide::Viewer);
        if (alone.Feed(*frame).size() != 1) fuzz::ScratchFile::Fail("not one message");
    }
    return 0;
}
