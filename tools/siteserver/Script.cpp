// SPDX-License-Identifier: MIT
// Answers and faults queued per path by the control endpoints, served to the next requests.
#include "tools/siteserver/Script.h"

#include <array>
#include <utility>

namespace vistela::siteserver {
namespace {

// Keeps scripted answers in one queue per path and translates fault names in both directions
// through a single table. Whole has no row, so it cannot be asked for as a fault and its name
// comes back empty.
constexpr std::array<std::pair<std::string_view, Delivery>, 5> kFaults = {{
    {"noanswer", Delivery::NoAnswer},
    {"drip", Delivery::Drip},
    {"endless", Delivery::Endless},
    {"error", Delivery::Error},
    {"reset", Delivery::Reset},
}};

}  // namespace

std::string_view DeliveryName(Delivery delivery) {
    for (const auto& [name, fault] : kFaults) {
        if (fault == delivery) return name;
    }
    return {};
}

std::optional<Delivery> FaultByName(std::string_view name) {
    for (const auto& [faultName, fault] : kFaults) {
        if (faultName == name) return fault;
    }
    return std::nullopt;
}

void Script::Push(const std::string& path, ScriptedAnswer answer) {
    queues_[path].push_back(std::move(answer));
}

std::optional<ScriptedAnswer> Script::Pop(const std::string& path) {
    const auto queue = queues_.find(path);
    if (queue == queues_.end()) return std::nullopt;
    // front() needs a queue that is not empty. Push adds an answer to each queue it creates and
    // Pop erases a queue with its last answer, so one that is found holds at least one.
    ScriptedAnswer answer = std::move(queue->second.front());
    queue->second.pop_front();
    if (queue->second.empty()) queues_.erase(queue);
    return answer;
}

}  // namespace vistela::siteserver
