// SPDX-License-Identifier: MIT
// Decides the answer to one request: a queued answer or fault, a file of the site, an error,
// or a control endpoint; and logs the request.
#pragma once

#include <string>

#include "tools/siteserver/Http.h"
#include "tools/siteserver/RequestLog.h"
#include "tools/siteserver/Script.h"
#include "tools/siteserver/SiteFiles.h"

namespace vistela::siteserver {

// The answer to one request, before it is put on the wire.
struct Reply {
    int status = 200;
    Headers headers;  // without Content-Length and Connection, which the connection adds
    std::string body;
    Delivery delivery = Delivery::Whole;  // never Error: an error is a Whole reply
};

// The prefix of the control endpoints (with --control only; otherwise 404 for every method):
//   POST /__control/answer?path=/x.html[&status=200][&type=<content type>][&location=<url>]
//        with the body as the body: the next GET or HEAD of /x.html gets this answer.
//   POST /__control/fault?path=/x.html&mode=noanswer|drip|endless|error|reset[&status=<n>]
//        the next request of /x.html gets the fault; drip and endless send the POST body, or
//        the file when the body is empty; error defaults to 500 with a small error page.
//   GET  /__control/log    the request log so far (control requests are not logged).
//   POST /__control/reset  forgets every queued answer and the kept log.
// Answers and faults of one path form one queue, served first in, first out, one per request;
// the query of a request does not take part in the match.
inline constexpr std::string_view kControlPrefix = "/__control/";

class Router {
public:
    // `controlEnabled` turns the endpoints under kControlPrefix on; without it they do not
    // exist (404).
    Router(const SiteFiles& files, RequestLog& log, bool controlEnabled);

    Reply Handle(const Request& request);
    // A request that could not be read (`status` 400, 413, 431, 501): its error page.
    Reply Refusal(int status, const std::string& method, const std::string& target);

private:
    Reply Control(const Request& request, const std::string& path, const std::string& query);
    Reply FromScript(const ScriptedAnswer& answer, const std::string& path);

    const SiteFiles& files_;
    RequestLog& log_;
    bool controlEnabled_;
    Script script_;
};

}  // namespace vistela::siteserver
