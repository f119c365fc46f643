// SPDX-License-Identifier: MIT
// An answer compared, piece by piece as it arrives, with the text kept from the last one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vistela {

// While the pieces match the same place of the kept text, nothing is stored: an unchanged
// answer is never held a second time. At the first difference the matched part is taken
// from the kept text and the answer is stored from there on, so its whole text is copied
// once.
class ArrivingAnswer {
public:
    // A new answer compared with `kept`, which must stay unchanged until End or Clear.
    // `expectedSize` (0: unknown) only sizes the storage once the text differs.
    void Start(std::string_view kept, std::size_t expectedSize = 0);
    void Append(std::string_view piece);
    // The answer is complete: a text shorter than the kept one differs from it.
    void End();
    // The server said that the kept text is still current.
    void EndAsKept();
    void Clear();
    // The size the server announced, once known.
    void Expect(std::size_t size) { expected_ = size; }

    std::size_t Size() const { return size_; }
    // After End: true when the text equals the kept one.
    bool SameAsKept() const { return matching_; }
    // The text so far: the kept text's matched part, or the stored text.
    std::string_view Text() const {
        return matching_ ? kept_.substr(0, size_) : std::string_view(stored_);
    }
    // The stored text, taken out (empty while it matches the kept one).
    std::string TakeStored();

private:
    void Diverge(std::size_t extra);

    std::string_view kept_;
    std::string stored_;
    std::size_t size_ = 0;
    std::size_t expected_ = 0;
    bool matching_ = true;
};

}  // namespace vistela
