// SPDX-License-Identifier: MIT
// A stand-in for the engine library on Windows, for the resident's end-to-end test under Wine:
// the real library needs the browser engine, which Qt for mingw-w64 has not. It is loaded by
// the viewer process as the real one is, speaks the viewer's side of the channel without Qt,
// answers each page with "complete", and notes every command it obeys, one line each, in the
// file named by E2E_VIEWER_LOG.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/BuildStamp.h"
#include "common/platform/ViewerChannel.h"
#include "notifier/EngineModule.h"
#include "notifier/ViewerProtocol.h"

namespace vistela {
namespace {

void Note(const std::string& line) {
    const char* file = std::getenv("E2E_VIEWER_LOG");
    std::ofstream(file != nullptr ? file : "standin-viewer.log", std::ios::app | std::ios::binary)
        << line << "\n";
}

const char* PaneName(ViewerPane pane) {
    return pane == ViewerPane::Info ? "info" : "pub";
}

void Report(std::intptr_t channel, const ViewerMessage& message) {
    const auto bytes = EncodeViewerMessage(message);
    if (bytes) sys::WriteChannel(channel, bytes->data(), bytes->size());
}

int RunViewer(std::intptr_t channel) {
    Note("started");
    ViewerMessageReader reader(ViewerSide::Viewer);
    char buffer[16384];
    for (long got; (got = sys::ReadChannel(channel, buffer, sizeof buffer)) > 0;) {
        for (const ViewerMessage& message :
             reader.Feed(std::string_view(buffer, static_cast<std::size_t>(got)))) {
            switch (message.verb) {
                case ViewerVerb::Show:
                    Note("show");
                    break;
                case ViewerVerb::Hide:
                    Note("hide");
                    break;
                case ViewerVerb::Navigate:
                    Note(std::string("navigate ") + PaneName(message.pane) + " " + message.url);
                    Report(channel, {ViewerVerb::Complete, message.pane});
                    break;
                case ViewerVerb::Quit:
                    Note("quit");
                    return 0;
                default:
                    break;  // the window's place and stacking: nothing to show here
            }
        }
        if (reader.Failed()) {
            Note("refused " + reader.Error());
            return 1;
        }
    }
    Note("channel closed");
    return 0;
}

QWidget* NoConfiguration(ConfigContext, Dialogs&, Launcher&) {
    return nullptr;
}

void NoOpening(QWidget*, const std::string&) {}

constexpr EngineModule kModule{RunViewer, NoConfiguration, NoOpening};

}  // namespace
}  // namespace vistela

extern "C" __declspec(dllexport) const vistela::EngineModule* vistela_engine_module() {
    return &vistela::kModule;
}

extern "C" __declspec(dllexport) const char* vistela_engine_build() {
    return vistela::build::BuildId();
}
