// SPDX-License-Identifier: MIT
// Pictures read from files: every image of an icon file, whatever the file's name says.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <vector>

namespace vistela {

// Every image the file holds, in the file's order; none when it cannot be read as a picture.
// The format is read from the content, not from the name.
std::vector<QImage> ReadImages(const QString& path);
// An icon with every image the file holds; null when it cannot be read as a picture.
QIcon ReadIcon(const QString& path);

}  // namespace vistela
