// SPDX-License-Identifier: MIT
// Reading every image of an icon file.
#include "common/platform/qt/QtPictures.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace vistela {

QIcon ReadIcon(const QString& path) {
    QIcon icon;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    for (QImage image = reader.read(); !image.isNull(); image = reader.read()) {
        icon.addPixmap(QPixmap::fromImage(image));
        if (!reader.jumpToNextImage()) break;
    }
    return icon;
}

}  // namespace vistela
