// SPDX-License-Identifier: MIT
// Dialogs on QMessageBox and QFileDialog, titled "Vistela".
#pragma once

#include "common/platform/Dialogs.h"

class QWidget;

namespace vistela {

class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    int MsgBox(const std::string& text, int style) override;
    FileChoice OpenFile(const std::string& title, const std::string& filter) override;

private:
    QWidget* parent_;
};

}  // namespace vistela
