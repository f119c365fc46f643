// SPDX-License-Identifier: MIT
// One HTTP GET at a time, reported through state codes, read back in pieces of text.
#pragma once

#include <cstdint>
#include <string>

namespace vistela {

class TransferListener {
public:
    virtual ~TransferListener() = default;
    // 11: the request failed; 12: the answer is complete and can be read with GetChunk.
    virtual void OnStateChanged(std::int16_t state) = 0;
};

class Transfer {
public:
    static constexpr std::int16_t kStateError = 11;
    static constexpr std::int16_t kStateResponseCompleted = 12;

    virtual ~Transfer() = default;
    virtual void SetListener(TransferListener* listener) = 0;
    // Starts a plain GET of the address and returns at once; the outcome arrives as a state.
    virtual void Execute(const std::string& url) = 0;
    // The next piece of the completed answer, at most `size` characters (UTF-8 sequences are
    // never split); empty once everything has been read.
    virtual std::string GetChunk(int size) = 0;
    // True from Execute until the state of that request has been reported.
    virtual bool StillExecuting() const = 0;
};

}  // namespace vistela
