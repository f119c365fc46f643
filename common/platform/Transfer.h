// SPDX-License-Identifier: MIT
// One HTTP GET at a time, reported through state codes, read back in pieces of text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vistela {

class TransferListener {
public:
    virtual ~TransferListener() = default;
    // 11: the request failed; 12: the answer is complete and can be read with GetChunk.
    virtual void OnStateChanged(std::int16_t state) = 0;
};

// What a server said about the version of a page it sent; empty when it said nothing.
struct Validators {
    std::string etag;          // ETag
    std::string lastModified;  // Last-Modified
    bool empty() const { return etag.empty() && lastModified.empty(); }
    bool operator==(const Validators&) const = default;
};

// Why a request failed.
struct TransferFailure {
    enum class Kind {
        Unknown,
        Http,       // the server answered `status`, an error
        Timeout,    // no complete answer within `seconds`
        Network,    // no connection, or it broke
        TooLarge,   // the answer is over the size cap
        Elsewhere,  // sent on to an address that is not a web page, or a redirection not followed
        CutShort,   // the answer does not match its own framing
    };
    Kind kind = Kind::Unknown;
    int status = 0;
    int seconds = 0;
    bool operator==(const TransferFailure&) const = default;
};

// A request whose answer is compared, while it arrives, with the text kept from the last one.
struct WatchedRequest {
    std::string url;
    // Must stay unchanged until the request's state has been reported.
    std::string_view kept;
    // Sent as If-None-Match / If-Modified-Since when not empty: the kept text's version.
    Validators validators;
};

// The completed answer, taken out of the transfer.
struct CompletedAnswer {
    bool sameAsKept = false;   // its text equals the kept text (a 304 included)
    bool notModified = false;  // the server answered 304 to the validators
    Validators validators;     // those of this answer
    std::string text;          // the text when it differs from the kept one; empty otherwise
};

class Transfer {
public:
    static constexpr std::int16_t kStateError = 11;
    static constexpr std::int16_t kStateResponseCompleted = 12;

    virtual ~Transfer() = default;
    virtual void SetListener(TransferListener* listener) = 0;
    // Starts a plain GET of the address and returns at once; the outcome arrives as a state.
    void Execute(const std::string& url) { ExecuteWatched({url, {}, {}}); }
    // The same, with the answer compared with `kept` as it arrives, and conditional when
    // validators are given: a 304 answer is the kept text.
    virtual void ExecuteWatched(const WatchedRequest& request) = 0;
    // The next piece of the completed answer, at most `size` characters (UTF-8 sequences are
    // never split); empty once everything has been read.
    virtual std::string GetChunk(int size) = 0;
    // The completed answer at once; nothing is left to read after it.
    virtual CompletedAnswer TakeAnswer() = 0;
    // True from Execute until the state of that request has been reported.
    virtual bool StillExecuting() const = 0;
    // Why the last request failed, once its state 11 has come.
    virtual TransferFailure LastFailure() const { return {}; }
};

}  // namespace vistela
