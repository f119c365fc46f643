// SPDX-License-Identifier: MIT
// Answers and faults queued per path by the control endpoints, served to the next requests.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vistela::siteserver {

// How a response is delivered.
enum class Delivery {
    Whole,     // head and body at once
    NoAnswer,  // the request is read and never answered; the connection stays open
    Drip,      // head, then the body one byte every 200 ms
    Endless,   // head without a length, then body bytes for as long as the client reads
    Reset,     // head announcing 10000 bytes, half of them, then a connection reset
    Error,     // an error status with a small error page
};

// The fault name used by the control endpoint ("noanswer", "drip", ...), empty for Whole.
std::string_view DeliveryName(Delivery delivery);
// The delivery of a fault name; empty for an unknown name.
std::optional<Delivery> FaultByName(std::string_view name);

// One queued answer: status and body given by the tester, or a fault.
struct ScriptedAnswer {
    Delivery delivery = Delivery::Whole;
    int status = 200;
    std::string body;
    std::string contentType = "text/html; charset=utf-8";
    std::string location;  // a Location header when not empty
};

// First in, first out, per normalised path.
class Script {
public:
    void Push(const std::string& path, ScriptedAnswer answer);
    std::optional<ScriptedAnswer> Pop(const std::string& path);
    void Clear() { queues_.clear(); }

private:
    std::map<std::string, std::deque<ScriptedAnswer>> queues_;
};

}  // namespace vistela::siteserver
