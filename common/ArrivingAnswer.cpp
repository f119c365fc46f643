// SPDX-License-Identifier: MIT
// An answer compared, piece by piece as it arrives, with the text kept from the last one.
#include "common/ArrivingAnswer.h"

#include <algorithm>
#include <cstring>

namespace vistela {

void ArrivingAnswer::Start(std::string_view kept, std::size_t expectedSize) {
    Clear();
    kept_ = kept;
    expected_ = expectedSize;
}

void ArrivingAnswer::Append(std::string_view piece) {
    if (piece.empty()) return;
    if (matching_) {
        const bool fits = piece.size() <= kept_.size() - size_;
        if (fits && std::memcmp(kept_.data() + size_, piece.data(), piece.size()) == 0) {
            size_ += piece.size();
            return;
        }
        Diverge(piece.size());
    }
    stored_.append(piece);
    size_ += piece.size();
}

void ArrivingAnswer::End() {
    if (matching_ && size_ != kept_.size()) Diverge(0);
}

void ArrivingAnswer::EndAsKept() {
    std::string().swap(stored_);
    matching_ = true;
    size_ = kept_.size();
}

void ArrivingAnswer::Diverge(std::size_t extra) {
    matching_ = false;
    stored_.reserve(std::max(expected_, size_ + extra));
    stored_.assign(kept_.data(), size_);
}

void ArrivingAnswer::Clear() {
    kept_ = {};
    // Assigning an empty string would keep the storage; a swap gives it back.
    std::string().swap(stored_);
    size_ = 0;
    expected_ = 0;
    matching_ = true;
}

std::string ArrivingAnswer::TakeStored() {
    std::string text;
    text.swap(stored_);
    return text;
}

}  // namespace vistela
