// SPDX-License-Identifier: MIT
// Tells when the machine resumes or the network comes back.
#include "common/platform/qt/QtWake.h"

#include <QNetworkInformation>

namespace vistela {

// Feeds one listener from a repeating timer and from Qt's reachability signal. Each path compares
// a new reading with the stored one and replaces it, so a resume that also restores the network
// can call OnWake twice. The listener is held by reference and must outlive this object.
QtWake::QtWake(WakeEvents& listener, WakeClocks clocks, QObject* parent)
    : QObject(parent),
      listener_(listener),
      clocks_(std::move(clocks)),
      lastMonotonic_(clocks_.monotonic()),
      lastWall_(clocks_.wall()) {
    connect(&timer_, &QTimer::timeout, this, &QtWake::Sample);
    timer_.start(kSampleInterval);
    if (QNetworkInformation::loadDefaultBackend() ||
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        QNetworkInformation* info = QNetworkInformation::instance();
        online_ = info->reachability() == QNetworkInformation::Reachability::Online;
        connect(info, &QNetworkInformation::reachabilityChanged, this,
                [this](QNetworkInformation::Reachability reachability) {
                    NetworkReachable(reachability == QNetworkInformation::Reachability::Online);
                });
    }
}

void QtWake::Sample() {
    const auto monotonic = clocks_.monotonic();
    const auto wall = clocks_.wall();
    // Wall time up 70 s against 10 s monotonic gives 60 s, above the 30 s gap; a wall clock set
    // back gives a negative value and no wake.
    const auto slept = (wall - lastWall_) - (monotonic - lastMonotonic_);
    lastMonotonic_ = monotonic;
    lastWall_ = wall;
    if (slept > kResumeGap) listener_.OnWake();
}

void QtWake::NetworkReachable(bool online) {
    const bool back = online && !online_;
    online_ = online;
    if (back) listener_.OnWake();
}

}  // namespace vistela
