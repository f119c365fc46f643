// SPDX-License-Identifier: MIT
// Reading every image of an icon file.
#include "common/platform/qt/QtPictures.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace vistela {

// Decodes a file one image at a time until a read fails or no next image can be reached, then
// gathers the results as an icon's pixmaps.
std::vector<QImage> ReadImages(const QString& path) {
    std::vector<QImage> images;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    for (QImage image = reader.read(); !image.isNull(); image = reader.read()) {
        // The moved-from image is assigned again by the loop's read before it is tested.
        images.push_back(std::move(image));
        if (!reader.jumpToNextImage()) break;
    }
    return images;
}

QIcon ReadIcon(const QString& path) {
    QIcon icon;
    for (const QImage& image : ReadImages(path)) icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

}  // namespace vistela
