// SPDX-License-Identifier: MIT
// The tray host watch: a look every few seconds, the notice once.
#include "common/platform/qt/TrayHostWatch.h"

#include <QSystemTrayIcon>
#include <cstdio>

#include "common/DesktopStart.h"

namespace vistela {

TrayHostWatch::TrayHostWatch(std::string language, std::string name, Availability available,
                             std::chrono::milliseconds grace, std::chrono::milliseconds look,
                             QObject* parent)
    : QObject(parent),
      language_(std::move(language)),
      name_(std::move(name)),
      available_(available ? std::move(available)
                           : [] { return QSystemTrayIcon::isSystemTrayAvailable(); }),
      grace_(grace) {
    timer_.setInterval(look);
    connect(&timer_, &QTimer::timeout, this, &TrayHostWatch::Look);
}

void TrayHostWatch::Start() {
    missingSince_ = std::chrono::steady_clock::now();
    present_ = available_();
    timer_.start();
}

void TrayHostWatch::Look() {
    const bool present = available_();
    const auto now = std::chrono::steady_clock::now();
    if (present && !present_) emit hostAppeared();
    if (!present && present_) missingSince_ = now;
    present_ = present;
    if (present || announced_ || now - missingSince_ < grace_) return;
    announced_ = true;
    const std::string notice = DesktopMessage(DesktopText::NoTrayHost, language_, name_);
    std::fprintf(stderr, "%s\n", notice.c_str());
    std::fflush(stderr);
    NotifyDesktop(DesktopMessage(DesktopText::NoTrayHostTitle, language_, name_), notice);
    emit hostMissing();
}

}  // namespace vistela
