// SPDX-License-Identifier: MIT
// The configuration window's pick lists as screen readers see them.
#pragma once

#include <QComboBox>

namespace vistela {

// One of the window's own pick lists (without typing), for screen readers: announced by the
// label whose buddy it is, and the item it shows readable, as its value, as its text and as the
// selected item of the list that drops down. Other pick lists of the program, the file
// dialog's included, keep the toolkit's own announcement: the accessibility interface that
// does this answers for this class alone, whose name the toolkit asks for first.
class PickList final : public QComboBox {
    Q_OBJECT
public:
    explicit PickList(QWidget* parent = nullptr);
};

}  // namespace vistela
