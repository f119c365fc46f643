// SPDX-License-Identifier: MIT
// The entry points of the engine library.
#include "notifier/EngineModule.h"

#include <QApplication>

#include "builder/frmParam.h"
#include "common/BuildStamp.h"
#include "viewer/frmView.h"

namespace vistela {
namespace {

// Offers the viewer and the configuration window to the host program through a constant table of
// functions, handed out by an exported C function. RunViewer blocks in Qt's event loop, with its
// window on the stack.
int RunViewer(std::intptr_t channel) {
    frmView window(channel);
    return QApplication::exec();
}

QWidget* CreateConfiguration(ConfigContext context, Dialogs& dialogs, Launcher& launcher) {
    return new frmParam(std::move(context), dialogs, launcher);
}

void OpenConfiguration(QWidget* window, const std::string& infoUrl) {
    // The cast is unchecked: the window must be one that CreateConfiguration made.
    static_cast<frmParam*>(window)->Open(infoUrl);
}

constexpr EngineModule kModule{RunViewer, CreateConfiguration, OpenConfiguration};

}  // namespace
}  // namespace vistela

extern "C" Q_DECL_EXPORT const vistela::EngineModule* vistela_engine_module() {
    return &vistela::kModule;
}

extern "C" Q_DECL_EXPORT const char* vistela_engine_build() {
    return vistela::build::BuildId();
}
