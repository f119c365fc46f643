// SPDX-License-Identifier: MIT
// Decides the answer to one request: a queued answer or fault, a file of the site, an error,
// or a control endpoint; and logs the request.
#include "tools/siteserver/Router.h"

#include <charconv>

#include "tools/siteserver/UrlPath.h"

namespace vistela::siteserver {
namespace {

// Turns a request into a Reply that carries status, headers, body and way of delivery. Handle
// splits and checks the target, then takes the first case that applies: a control endpoint, a
// refused path, a wrong method, a scripted answer, a file of the site. Control queues answers in
// the same Script that Handle later pops, and both use the path rebuilt by JoinPath as key, so
// different spellings of one path meet. Handle and Refusal log what they answer, but control
// requests return before that step. The constant is the body size of a Reset reply.
constexpr std::size_t kResetLength = 10000;

Headers StandardHeaders(const std::string& contentType) {
    return {{"Content-Type", contentType},
            {"Cache-Control", "no-store"},
            {"Server", "vistela-siteserver"}};
}

Reply ErrorPage(int status) {
    const std::string title = std::to_string(status) + " " + std::string(ReasonPhrase(status));
    Reply reply;
    reply.status = status;
    reply.headers = StandardHeaders("text/html; charset=utf-8");
    reply.body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                 "</title></head>\n<body><h1>" + title + "</h1></body></html>\n";
    return reply;
}

Reply PlainText(int status, std::string text) {
    Reply reply;
    reply.status = status;
    reply.headers = StandardHeaders("text/plain; charset=utf-8");
    reply.body = std::move(text);
    return reply;
}

// Takes nothing but a plain number: "404x" stops before the end of the text, a leading blank or
// plus sign fails to parse, and a number too large for int sets the error. The range leaves out
// 1xx, which HTTP uses for interim responses and not for a final answer.
std::optional<int> ParseStatus(const std::string& text) {
    int status = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), status);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (status < 200 || status > 599) return std::nullopt;
    return status;
}

// The prefix ends in a slash, so the bare name needs its own test; "/__controller" matches neither
// and stays an ordinary path of the site.
bool IsControlPath(const std::string& path) {
    return path == "/__control" || path.starts_with(kControlPrefix);
}

// A body of `size` bytes of harmless filler text.
std::string Filler(std::size_t size) {
    static constexpr std::string_view kLine = "<p>Vistela site server filler text.</p>\n";
    std::string text;
    while (text.size() < size) text += kLine;
    // Whole lines of 40 bytes are added until the size is reached, then the surplus is cut: 16
    // bytes keep just "<p>Vistela site ".
    text.resize(size);
    return text;
}

}  // namespace

Router::Router(const SiteFiles& files, RequestLog& log, bool controlEnabled)
    : files_(files), log_(log), controlEnabled_(controlEnabled) {}

// Method and target may be empty when reading failed early; "-" keeps the fields of the log line
// in place.
Reply Router::Refusal(int status, const std::string& method, const std::string& target) {
    log_.Add(method.empty() ? "-" : method, target.empty() ? "-" : target, status, "");
    return ErrorPage(status);
}

Reply Router::Handle(const Request& request) {
    const Target target = SplitTarget(request.target);
    const PathCheck check = CheckPath(target.path);
    // Means something only for an Ok verdict: a bad path has no segments and would read as "/"
    // here, so the verdicts are tested before the path is used.
    const std::string path = JoinPath(check.segments);

    // Returns without logging, so reading the log does not change it. With control off, the same
    // path falls through to the 404 below and is logged.
    if (check.verdict == PathCheck::Verdict::Ok && IsControlPath(path) && controlEnabled_) {
        return Control(request, path, target.query);
    }

    Reply reply;
    std::string note;
    if (check.verdict == PathCheck::Verdict::BadEncoding) {
        reply = ErrorPage(400);
    } else if (check.verdict == PathCheck::Verdict::Refused) {
        reply = ErrorPage(403);
    } else if (IsControlPath(path)) {
        reply = ErrorPage(404);
    } else if (request.method != "GET" && request.method != "HEAD") {
        // Settled before the queue is popped, so a POST to a scripted path does not use up the
        // answer waiting there; a HEAD does.
        reply = ErrorPage(405);
        reply.headers.emplace_back("Allow", "GET, HEAD");
    } else if (auto scripted = script_.Pop(path)) {
        reply = FromScript(*scripted, path);
        // Taken from the scripted answer and not from the reply, because FromScript turns Error
        // into Whole. Whole has no name in the fault table, hence the literal.
        note = scripted->delivery == Delivery::Whole ? "answer" : DeliveryName(scripted->delivery);
    } else {
        SiteFiles::Lookup file = files_.Find(check.segments);
        if (file.verdict == SiteFiles::Lookup::Verdict::Found) {
            reply.headers = StandardHeaders(file.contentType);
            reply.body = std::move(file.body);
        } else {
            // Refused is a link that leads out of the root; a file that is absent or cannot be
            // opened gives 404.
            reply = ErrorPage(file.verdict == SiteFiles::Lookup::Verdict::Refused ? 403 : 404);
        }
    }
    log_.Add(request.method, request.target,
             reply.delivery == Delivery::NoAnswer ? 0 : reply.status, note);
    return reply;
}

Reply Router::FromScript(const ScriptedAnswer& answer, const std::string& path) {
    Reply reply;
    reply.status = answer.status;
    reply.delivery = answer.delivery;
    reply.headers = StandardHeaders(answer.contentType);
    if (!answer.location.empty()) reply.headers.emplace_back("Location", answer.location);
    reply.body = answer.body;

    switch (answer.delivery) {
        case Delivery::Error:
            // Without a body the error page replaces the whole reply, so a given content type and
            // Location are dropped as well; with a body they stay.
            if (answer.body.empty()) reply = ErrorPage(answer.status);
            // Once the status and page are set, an error travels like a normal answer, which keeps
            // the rule that a Reply never carries Error.
            reply.delivery = Delivery::Whole;
            break;
        case Delivery::Reset:
            // Replaces a body sent with the fault, so the length is the same for every reset.
            reply.body = Filler(kResetLength);
            break;
        case Delivery::Drip:
        case Delivery::Endless:
            // Without a body of its own, a fault delivers the file that the path names.
            if (reply.body.empty()) {
                const PathCheck check = CheckPath(path);
                SiteFiles::Lookup file = files_.Find(check.segments);
                if (file.verdict == SiteFiles::Lookup::Verdict::Found) {
                    // Only headers and body come from the file; the status stays the scripted one,
                    // so status=503 with a drip sends the file under 503.
                    reply.headers = StandardHeaders(file.contentType);
                    reply.body = std::move(file.body);
                } else {
                    reply.body = Filler(answer.delivery == Delivery::Drip ? 16 : 4096);
                }
            }
            break;
        case Delivery::NoAnswer:
        case Delivery::Whole:
            break;
    }
    return reply;
}

Reply Router::Control(const Request& request, const std::string& path, const std::string& query) {
    const auto params = ParseQuery(query);
    // A parameter that is absent reads as empty, so "type=" and no type at all are treated alike.
    const auto param = [&params](const std::string& key) {
        const auto found = params.find(key);
        return found == params.end() ? std::string() : found->second;
    };

    if (path == "/__control/log") {
        if (request.method != "GET" && request.method != "HEAD") return ErrorPage(405);
        return PlainText(200, log_.Text());
    }
    if (path == "/__control/reset") {
        if (request.method != "POST") return ErrorPage(405);
        script_.Clear();
        log_.Clear();
        return PlainText(200, "reset\n");
    }
    if (path != "/__control/answer" && path != "/__control/fault") return ErrorPage(404);
    if (request.method != "POST") return ErrorPage(405);

    const std::string rawTarget = param("path");
    // ParseQuery has already decoded the value once and CheckPath decodes it again as a request
    // path: "/a%2520b" arrives here as "/a%20b" and names "a b".
    const PathCheck target = CheckPath(rawTarget);
    // CheckPath accepts a path without a leading slash, and an empty one too, so the slash is
    // tested separately.
    if (!rawTarget.starts_with("/") || target.verdict != PathCheck::Verdict::Ok) {
        return PlainText(400, "path= must be a path beginning with /\n");
    }

    ScriptedAnswer answer;
    answer.body = request.body;
    if (const std::string type = param("type"); !type.empty()) answer.contentType = type;
    answer.location = param("location");
    if (path == "/__control/fault") {
        const auto fault = FaultByName(param("mode"));
        if (!fault) {
            return PlainText(400, "mode= must be noanswer, drip, endless, error or reset\n");
        }
        answer.delivery = *fault;
        // Only a default: a status= parameter, read afterwards, replaces it.
        answer.status = *fault == Delivery::Error ? 500 : 200;
    }
    if (const std::string status = param("status"); !status.empty()) {
        const auto value = ParseStatus(status);
        if (!value) return PlainText(400, "status= must be a number from 200 to 599\n");
        answer.status = *value;
    }
    // Reached only when every parameter has passed, so a rejected request leaves the queues as
    // they were. The key is the normalised path: "//x.html" and "/./x.html" both queue for
    // "/x.html".
    script_.Push(JoinPath(target.segments), std::move(answer));
    return PlainText(200, "queued\n");
}

}  // namespace vistela::siteserver
