// SPDX-License-Identifier: MIT
// The tray host watch: a look when a host may have come or gone, the notice once.
#include "common/platform/qt/TrayHostWatch.h"

#include <cstdio>

#include "common/DesktopStart.h"

namespace vistela {
namespace {

// A host that only a look tells of.
class LookedAtProbe final : public TrayHostProbe {
public:
    explicit LookedAtProbe(TrayHostWatch::Availability available)
        : available_(std::move(available)) {}
    bool Present() override { return available_(); }
    bool Signalled() const override { return false; }

private:
    TrayHostWatch::Availability available_;
};

}  // namespace

// A null `probe` falls back to the desktop's own, so `probe_` is set before the connections below
// use it.
TrayHostWatch::TrayHostWatch(std::string language, std::string name,
                             std::unique_ptr<TrayHostProbe> probe, std::chrono::milliseconds grace,
                             std::chrono::milliseconds look, QObject* parent)
    : QObject(parent),
      language_(std::move(language)),
      name_(std::move(name)),
      probe_(probe ? std::move(probe) : DesktopTrayProbe()) {
    look_.setInterval(look);
    connect(&look_, &QTimer::timeout, this, &TrayHostWatch::Look);
    // Both sources lead to the same look, which compares with the last answer, so a signal without
    // a real change does no harm.
    connect(probe_.get(), &TrayHostProbe::changed, this, &TrayHostWatch::Look);
    grace_.setSingleShot(true);
    grace_.setInterval(grace);
    connect(&grace_, &QTimer::timeout, this, &TrayHostWatch::Announce);
}

// The wrapped function cannot announce anything, so Start will run the look timer for it.
TrayHostWatch::TrayHostWatch(std::string language, std::string name, Availability available,
                             std::chrono::milliseconds grace, std::chrono::milliseconds look,
                             QObject* parent)
    : TrayHostWatch(std::move(language), std::move(name),
                    std::make_unique<LookedAtProbe>(std::move(available)), grace, look, parent) {}

TrayHostWatch::~TrayHostWatch() = default;

// Sets the state that later looks are compared with; a host found here emits no hostAppeared.
void TrayHostWatch::Start() {
    present_ = probe_->Present();
    if (!present_) grace_.start();
    if (!probe_->Signalled()) look_.start();
}

void TrayHostWatch::Look() {
    const bool present = probe_->Present();
    // An unchanged answer must end here: with the default times, a look every 10 s would otherwise
    // restart the 20 s grace each time and the notice would never come.
    if (present == present_) return;
    present_ = present;
    if (present) {
        grace_.stop();
        emit hostAppeared();
    } else {
        // Missing from now on: the grace counts from here.
        grace_.start();
    }
}

void TrayHostWatch::Announce() {
    // `announced_` is never reset, so a host lost again later restarts the grace but brings no
    // second notice or hostMissing.
    if (present_ || announced_) return;
    announced_ = true;
    const std::string notice = DesktopMessage(DesktopText::NoTrayHost, language_, name_);
    std::fprintf(stderr, "%s\n", notice.c_str());
    std::fflush(stderr);
    NotifyDesktop(DesktopMessage(DesktopText::NoTrayHostTitle, language_, name_), notice);
    emit hostMissing();
}

}  // namespace vistela
