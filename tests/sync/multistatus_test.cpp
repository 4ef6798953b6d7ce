// The multistatus reader: what Radicale and others send is read, anything
// malformed is refused whole, and random bytes never crash it.
#include "sync/multistatus.h"

#include <gtest/gtest.h>

#include <random>

using namespace kd::sync;

namespace {

// The XML declaration must be the very first thing in the document, so the text starts right after
// the raw string's parenthesis. RandomBytesAndRandomCutsNeverCrash also uses this sample as its
// starting point.
const std::string kRadicale =
    R"(<?xml version='1.0' encoding='utf-8'?>
<multistatus xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav"><response><href>/alice/cal/</href><propstat><prop><resourcetype><C:calendar /><collection /></resourcetype><supported-report-set><supported-report><report><sync-collection /></report></supported-report></supported-report-set><C:supported-calendar-component-set><C:comp name="VTODO" /><C:comp name="VEVENT" /></C:supported-calendar-component-set><displayname>Work &amp; home</displayname></prop><status>HTTP/1.1 200 OK</status></propstat><propstat><prop><C:calendar-home-set /></prop><status>HTTP/1.1 404 Not Found</status></propstat></response>
<response><href>/alice/cal/x%20y.ics</href><propstat><prop><getetag>"e 1"</getetag></prop><status>HTTP/1.1 200 OK</status></propstat></response></multistatus>)";

TEST(Multistatus, ReadsPropertiesOfOkPropstatsOnly) {
    Multistatus ms;
    std::string error;
    ASSERT_TRUE(ParseMultistatus(kRadicale, ms, error)) << error;
    ASSERT_EQ(ms.responses.size(), 2u);
    const DavResponse& cal = ms.responses[0];
    EXPECT_EQ(cal.href, "/alice/cal/");
    // This property stands in the 404 propstat, so it has to be absent altogether, not present
    // with an empty value.
    EXPECT_EQ(cal.props.count("{urn:ietf:params:xml:ns:caldav}calendar-home-set"), 0u);
    // Properties are keyed by namespace and local name, so the same key serves a server that
    // writes d:resourcetype and one that declares DAV: as the default namespace.
    const DavProp& type = cal.props.at("{DAV:}resourcetype");
    EXPECT_EQ(type.elements, (std::vector<std::string>{"{urn:ietf:params:xml:ns:caldav}calendar",
                                                       "{DAV:}collection"}));
    EXPECT_EQ(cal.props.at("{urn:ietf:params:xml:ns:caldav}supported-calendar-component-set").comps,
              (std::vector<std::string>{"VTODO", "VEVENT"}));
    // sync-collection lies three levels down, inside supported-report and report. The elements
    // list has to include nested names, hence a search and not a comparison with a full list.
    const auto& reports = cal.props.at("{DAV:}supported-report-set").elements;
    EXPECT_NE(std::find(reports.begin(), reports.end(), "{DAV:}sync-collection"), reports.end());
    EXPECT_EQ(cal.props.at("{DAV:}displayname").text, "Work & home");
    // The href keeps its percent-encoding, whereas the &amp; in the display name above is decoded.
    EXPECT_EQ(ms.responses[1].href, "/alice/cal/x%20y.ics");
    // The quotes belong to the ETag and must survive, as does the space inside it.
    EXPECT_EQ(ms.responses[1].props.at("{DAV:}getetag").text, "\"e 1\"");
}

// Uses a prefix and line breaks between elements, unlike the Radicale sample. Whitespace there
// must be accepted, though other text in the same place is refused.
TEST(Multistatus, ReadsASyncCollectionAnswer) {
    const std::string body = R"(<d:multistatus xmlns:d="DAV:">
      <d:response><d:href>/c/a.ics</d:href><d:propstat><d:prop><d:getetag>"1"</d:getetag></d:prop>
        <d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>
      <d:response><d:href>/c/b.ics</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>
      <d:sync-token>http://example.com/sync/7</d:sync-token></d:multistatus>)";
    Multistatus ms;
    std::string error;
    ASSERT_TRUE(ParseMultistatus(body, ms, error)) << error;
    ASSERT_EQ(ms.responses.size(), 2u);
    // A removed member has its status directly under the response, with no propstat around it.
    EXPECT_EQ(ms.responses[1].status, 404);
    EXPECT_EQ(ms.syncToken, "http://example.com/sync/7");
}

TEST(Multistatus, MalformedAnswersAreRefusedWhole) {
    const std::string ok200 = "<d:status>HTTP/1.1 200 OK</d:status>";
    auto doc = [](const std::string& inner) {
        return "<d:multistatus xmlns:d=\"DAV:\">" + inner + "</d:multistatus>";
    };
    // One sound response, reused in several cases so that only the named defect can cause the
    // refusal.
    const std::string resp =
        "<d:response><d:href>/a</d:href><d:propstat><d:prop><d:getetag>1</d:getetag></d:prop>" +
        ok200 + "</d:propstat></d:response>";
    // Each body breaks one rule. "cut off" drops the last five characters, so the document ends in
    // "</d:multist" with its root never closed.
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"empty", ""},
        {"not XML", "HTTP/1.1 500 oops"},
        {"another root", "<d:error xmlns:d=\"DAV:\"/>"},
        {"the root without its namespace", "<multistatus>" + resp + "</multistatus>"},
        {"cut off", doc(resp).substr(0, doc(resp).size() - 5)},
        {"a DTD", "<!DOCTYPE d [<!ENTITY x \"y\">]>" + doc(resp)},
        {"a response without href",
         doc("<d:response><d:propstat><d:prop/>" + ok200 + "</d:propstat></d:response>")},
        {"two hrefs", doc("<d:response><d:href>/a</d:href><d:href>/b</d:href>" +
                          std::string("<d:status>HTTP/1.1 200 OK</d:status></d:response>"))},
        {"an element in an href",
         doc("<d:response><d:href>/a<d:x/></d:href>" + ok200 + "</d:response>")},
        {"a propstat without status",
         doc("<d:response><d:href>/a</d:href><d:propstat><d:prop/></d:propstat></d:response>")},
        {"a bad status line",
         doc("<d:response><d:href>/a</d:href><d:status>200</d:status></d:response>")},
        {"a status out of range",
         doc("<d:response><d:href>/a</d:href><d:status>HTTP/1.1 999 X</d:status></d:response>")},
        {"text between responses", doc("junk" + resp)},
        {"a second root", doc(resp) + "<d:multistatus xmlns:d=\"DAV:\"/>"},
        {"unclosed tag", "<d:multistatus xmlns:d=\"DAV:\"><d:response>"},
        {"nested too deeply",
         doc("<d:response><d:href>/a</d:href><d:propstat><d:prop><d:p>" + std::string(200, ' ') +
             [] {
                 // Forty balanced pairs, so depth is the only thing wrong: with multistatus,
                 // response, propstat, prop and p around them, the innermost element is at level
                 // 45.
                 std::string s;
                 for (int i = 0; i < 40; ++i)
                     s += "<d:x>";
                 for (int i = 0; i < 40; ++i)
                     s += "</d:x>";
                 return s;
             }() +
             "</d:p></d:prop>" + ok200 + "</d:propstat></d:response>")},
    };
    for (const Case& c : cases) {
        Multistatus ms;
        // A leftover value from an earlier parse: the reader must clear its output even when it
        // refuses the body, or a caller could carry on with a stale token.
        ms.syncToken = "old";
        std::string error;
        EXPECT_FALSE(ParseMultistatus(c.body, ms, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(ms.responses.empty() && ms.syncToken.empty()) << c.what;
    }
    // The control case: the same wrapper and response must parse when left intact, otherwise the
    // refusals above would prove nothing.
    Multistatus ms;
    std::string error;
    EXPECT_TRUE(ParseMultistatus(doc(resp), ms, error)) << error;
}

TEST(Multistatus, StatusLines) {
    // A code of 0 means the line was refused. Codes need exactly three digits from 100 to 599, so
    // 099 and 600 fail on range, 20 and 2000 on length; the reason phrase may be missing, as in
    // "HTTP/1.1 412".
    struct Case {
        const char* line;
        int code;
    } cases[] = {{"HTTP/1.1 200 OK", 200}, {"HTTP/1.1 404 Not Found", 404}, {"HTTP/1.1 412", 412},
                 {"HTTP/1.1 2000 OK", 0},  {"HTTP/1.1 20 OK", 0},           {"HTTP/1.1 099 X", 0},
                 {"HTTP/1.1 600 X", 0},    {"HTTPS/1.1 200 OK", 0},         {"", 0},
                 {"HTTP/1.1 2a0 Odd", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseStatusLine(c.line), c.code) << c.line;
}

TEST(Multistatus, RandomBytesAndRandomCutsNeverCrash) {
    // The fixed seed gives the same 2000 bodies on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        std::string body = kRadicale;
        // One to eight bytes are overwritten, few enough that much of the document's structure
        // remains and the damage can reach deeper parts of the reader.
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e)
            body[rng() % body.size()] = static_cast<char>(rng());
        // About one body in three is also shortened. The remainder is always below the current
        // size, so this never lengthens the body, and it may leave it empty.
        if (rng() % 3 == 0) body.resize(rng() % body.size());
        Multistatus ms;
        std::string error;
        // A damaged body may still be valid, for instance when only a letter of the display name
        // changed, so success is no failure here. A refusal must leave no responses behind.
        if (!ParseMultistatus(body, ms, error)) {
            EXPECT_TRUE(ms.responses.empty());
        }
    }
}

} // namespace
