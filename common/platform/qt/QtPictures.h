// SPDX-License-Identifier: MIT
// Pictures read from files: every image of an icon file, whatever the file's name says.
#pragma once

#include <QIcon>
#include <QString>

namespace vistela {

// An icon with every image the file holds; null when it cannot be read as a picture.
QIcon ReadIcon(const QString& path);

}  // namespace vistela
