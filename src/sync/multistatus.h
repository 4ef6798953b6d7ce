#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// A WebDAV multistatus body (RFC 4918 13, RFC 6578 sync-collection) read
// strictly: the structure must be there, unknown elements are passed over as
// RFC 4918 asks, a DTD is refused. Names are in Clark notation
// ("{DAV:}getetag"). QtCore only (QXmlStreamReader), no network.
namespace kd::sync {

struct DavProp {
    std::string text;                  // the text of a property without elements
    std::vector<std::string> hrefs;    // {DAV:}href values in it, in order
    std::vector<std::string> elements; // names of the elements within it, any depth
    std::vector<std::string> comps;    // name="..." of CalDAV comp children
};

struct DavResponse {
    std::string href;
    int status = 0; // of the response itself (404 for a removed member), else 0
    std::map<std::string, DavProp> props; // from propstats with a 2xx status only
};

struct Multistatus {
    std::vector<DavResponse> responses;
    std::string syncToken;
};

bool ParseMultistatus(std::string_view xml, Multistatus& out, std::string& error);

// "HTTP/1.1 404 Not Found" -> 404; 0 for anything else.
int ParseStatusLine(std::string_view line);

inline constexpr std::size_t kMaxMultistatusBytes = 64u << 20;
inline constexpr const char* kDav = "{DAV:}";

} // namespace kd::sync
