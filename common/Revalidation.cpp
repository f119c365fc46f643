// SPDX-License-Identifier: MIT
// The validators of a poll.
#include "common/Revalidation.h"

namespace vistela {

Validators Revalidation::ToSend(const Validators& kept, Clock::time_point now) const {
    if (kept.empty()) return {};
    const bool due =
        notModified_ >= kMostNotModified || (lastSent_ && now - *lastSent_ >= kLongest);
    if (due) return {};
    if (!kept.etag.empty()) return {kept.etag, ""};
    return {"", kept.lastModified};
}

void Revalidation::Answered(bool notModified, Clock::time_point now) {
    if (notModified) {
        ++notModified_;
        // Without a page sent yet in this run, the hour counts from the first 304.
        if (!lastSent_) lastSent_ = now;
        return;
    }
    notModified_ = 0;
    lastSent_ = now;
}

}  // namespace vistela
