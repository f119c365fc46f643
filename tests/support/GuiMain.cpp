// SPDX-License-Identifier: MIT
// Entry point of the GUI test programs: one QApplication for all tests of the program.
#include <gtest/gtest.h>

#include <QApplication>

#include "common/platform/qt/BrowserEngine.h"

int main(int argc, char** argv) {
    // The windows are tested without a display unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    vistela::PrepareBrowserEngine();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
