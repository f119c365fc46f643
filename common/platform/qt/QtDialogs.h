// SPDX-License-Identifier: MIT
// Dialogs on QMessageBox and QFileDialog, titled "Vistela", owned by a window and above all.
#pragma once

#include "common/platform/Dialogs.h"

class QWidget;

namespace vistela {

// Each dialog belongs to `parent` when one is given, else to the window the user is working
// in (the configuration window, say), and stays on top of every window.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    int MsgBox(const std::string& text, int style) override;
    FileChoice OpenFile(const std::string& title, const std::string& filter) override;

private:
    QWidget* Owner() const;
    static void KeepOnTop(QWidget* dialog);

    QWidget* parent_;
};

}  // namespace vistela
