#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The seam between the sync and the network: one HTTP exchange at a time,
// answered later through a callback (never inside send). Tests put a server
// of their own behind it; the program uses QtHttpTransport.
namespace kd::sync {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method, url;
    Headers headers;
    std::string body;
};

struct HttpResponse {
    int status = 0;    // 0: no answer (refused, timed out, cut, TLS failed)
    std::string error; // in plain words when status is 0
    Headers headers;
    std::string body;
    // The first header of that name, case-insensitively; empty when none.
    std::string header(std::string_view name) const;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual void send(HttpRequest request, std::function<void(HttpResponse)> done) = 0;
};

// https, or http to a loopback address only ("localhost", 127.0.0.0/8, ::1).
bool IsAllowedUrl(std::string_view url, std::string& why);

} // namespace kd::sync
