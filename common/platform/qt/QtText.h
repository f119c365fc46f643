// SPDX-License-Identifier: MIT
// The one crossing between the program's UTF-8 strings and Qt's strings.
#pragma once

#include <QString>
#include <string>

namespace vistela {

inline QString ToQt(const std::string& text) {
    return QString::fromStdString(text);
}
inline std::string FromQt(const QString& text) {
    return text.toStdString();
}

}  // namespace vistela
