/*
 * Reads a WebDAV multistatus answer into responses, properties and a sync token, and refuses the
 * whole body at the first fault in its structure. ParseMultistatus checks the size, then a Reader
 * goes over the text once, front to back. Its methods parse, response, propstat and prop each
 * handle one level and, on success, leave the stream at the end of their element. A refusal is
 * passed up as false, with the reason in why_ or, for malformed XML, in the stream reader's own
 * error.
 */
#include "sync/multistatus.h"

#include <QXmlStreamReader>

namespace kd::sync {

namespace {

// prop calls itself for nested elements, so this limits how much stack an answer can use.
constexpr int kMaxPropDepth = 32;
constexpr std::size_t kMaxResponses = 1000000;

// Built from the namespace, not the prefix: D:getetag and x:getetag both give {DAV:}getetag when
// their prefixes are bound to DAV:.
std::string clark(const QXmlStreamReader& r) {
    return "{" + r.namespaceUri().toString().toStdString() + "}" +
           r.name().toString().toStdString();
}

bool isDav(const QXmlStreamReader& r, const char* local) {
    return r.namespaceUri() == QLatin1String("DAV:") && r.name() == QLatin1String(local);
}

std::string trimmed(const QString& s) {
    return s.trimmed().toStdString();
}

class Reader {
public:
    // QByteArray copies the bytes, so the view need not outlive the constructor.
    explicit Reader(std::string_view xml)
        : r_(QByteArray(xml.data(), static_cast<qsizetype>(xml.size()))) {}

    bool parse(Multistatus& out, std::string& error) {
        if (!nextElement() || !isDav(r_, "multistatus")) return fail("no DAV:multistatus", error);
        while (nextChild()) {
            if (isDav(r_, "response")) {
                if (out.responses.size() == kMaxResponses) return fail("too many responses", error);
                out.responses.emplace_back();
                if (!response(out.responses.back())) return fail(why_, error);
            } else if (isDav(r_, "sync-token")) {
                out.syncToken = trimmed(r_.readElementText());
            } else {
                r_.skipCurrentElement();
            }
        }
        // Anything after the root, or a reading error, refuses the body.
        while (!r_.atEnd() && !r_.hasError()) {
            r_.readNext();
            if (r_.isStartElement()) return fail("content after the multistatus", error);
            if (r_.isDTD()) return fail("a DTD", error);
        }
        // A premature end is left to the isEndDocument test below, which names it in plainer
        // words.
        if (r_.hasError() && r_.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            return fail(r_.errorString().toStdString(), error);
        // nextChild also returns false on a DTD or stray text, which the first loop takes for the
        // end of the root; why_ tells them apart.
        if (!why_.empty()) return fail(why_, error);
        if (!r_.isEndDocument()) return fail("the body ends early", error);
        return true;
    }

private:
    // why is empty when the stream reader stopped on an error of its own; general words take its
    // place.
    bool fail(const std::string& why, std::string& error) {
        error = why.empty() ? "not a well-formed multistatus" : why;
        if (r_.hasError()) error += " (line " + std::to_string(r_.lineNumber()) + ")";
        return false;
    }

    // The next start element at any depth; false at the end or on an error.
    bool nextElement() {
        while (!r_.atEnd()) {
            r_.readNext();
            if (r_.isDTD()) {
                why_ = "a DTD";
                return false;
            }
            if (r_.isStartElement()) return true;
        }
        return false;
    }
    // The next child of the current element; false at its end.
    bool nextChild() {
        // The previous child must have been read to its end tag, or that tag would pass for the
        // parent's. False may mean the end, an error or a refusal, so callers test why_ and
        // hasError afterwards.
        while (!r_.atEnd()) {
            r_.readNext();
            if (r_.isDTD()) {
                why_ = "a DTD";
                return false;
            }
            if (r_.isStartElement()) return true;
            if (r_.isEndElement()) return false;
            if (r_.isCharacters() && !r_.isWhitespace()) {
                why_ = "text where elements belong";
                return false;
            }
        }
        return false;
    }

    bool response(DavResponse& out) {
        int hrefs = 0;
        bool any = false;
        while (nextChild()) {
            if (isDav(r_, "href")) {
                out.href = trimmed(r_.readElementText());
                ++hrefs;
            } else if (isDav(r_, "status")) {
                out.status = ParseStatusLine(trimmed(r_.readElementText()));
                if (!out.status) return setWhy("a bad status line");
                any = true;
            } else if (isDav(r_, "propstat")) {
                if (!propstat(out)) return false;
                any = true;
            } else {
                r_.skipCurrentElement();
            }
        }
        if (!why_.empty() || r_.hasError()) return false;
        if (hrefs != 1 || out.href.empty()) return setWhy("a response without one href");
        if (!any) return setWhy("a response without status or propstat");
        return true;
    }

    bool propstat(DavResponse& out) {
        // Held back until the status is known, which may come after the prop element.
        std::map<std::string, DavProp> props;
        int status = 0;
        bool sawProp = false;
        while (nextChild()) {
            if (isDav(r_, "prop")) {
                sawProp = true;
                while (nextChild()) {
                    DavProp p;
                    const std::string name = clark(r_);
                    if (!prop(p, name, 0)) return false;
                    props[name] = std::move(p);
                }
                if (!why_.empty() || r_.hasError()) return false;
            } else if (isDav(r_, "status")) {
                status = ParseStatusLine(trimmed(r_.readElementText()));
                if (!status) return setWhy("a bad status line");
            } else {
                r_.skipCurrentElement();
            }
        }
        if (!why_.empty() || r_.hasError()) return false;
        if (!sawProp || !status) return setWhy("a propstat without prop or status");
        // Servers list properties they lack in a propstat of their own with 404. Dropping those
        // lets a missing key in out.props mean that there is no value.
        if (status >= 200 && status < 300)
            for (auto& [name, p] : props)
                out.props[name] = std::move(p);
        return true;
    }

    // The current element is the property (depth 0) or an element within it.
    bool prop(DavProp& p, const std::string& name, int depth) {
        if (depth > kMaxPropDepth) return setWhy("properties nested too deeply");
        // Flattens the subtree into one DavProp: a resourcetype holding collection and calendar
        // puts both names into elements. Text is kept at depth 0 only, untrimmed.
        while (!r_.atEnd()) {
            r_.readNext();
            if (r_.isDTD()) return setWhy("a DTD");
            // Children are consumed by the recursion or by readElementText, so an end tag seen
            // here is the element's own.
            if (r_.isEndElement()) return true;
            if (r_.isCharacters()) {
                if (depth == 0) p.text += r_.text().toString().toStdString();
                continue;
            }
            if (!r_.isStartElement()) continue;
            const std::string child = clark(r_);
            p.elements.push_back(child);
            if (isDav(r_, "href")) {
                p.hrefs.push_back(trimmed(r_.readElementText()));
                if (r_.hasError()) return false;
                continue;
            }
            // Read now, because the recursion below moves the stream past this start tag and its
            // attributes.
            if (child == "{urn:ietf:params:xml:ns:caldav}comp")
                p.comps.push_back(
                    r_.attributes().value(QLatin1String("name")).toString().toStdString());
            if (!prop(p, name, depth + 1)) return false;
        }
        return false;
    }

    bool setWhy(const char* why) {
        why_ = why;
        return false;
    }

    QXmlStreamReader r_;
    std::string why_;
};

} // namespace

int ParseStatusLine(std::string_view line) {
    // HTTP/<d>.<d> <3 digits>[ reason]
    if (line.size() < 12 || line.substr(0, 5) != "HTTP/") return 0;
    const std::size_t sp = line.find(' ');
    if (sp == std::string_view::npos || sp + 4 > line.size()) return 0;
    // Three digits exactly: HTTP/1.1 404 passes with or without a reason, HTTP/1.1 4040 does not.
    if (sp + 4 < line.size() && line[sp + 4] != ' ') return 0;
    int code = 0;
    for (std::size_t i = sp + 1; i < sp + 4; ++i) {
        if (line[i] < '0' || line[i] > '9') return 0;
        code = code * 10 + (line[i] - '0');
    }
    // 0 can stand for failure because real codes start at 100.
    return code >= 100 && code <= 599 ? code : 0;
}

// out is emptied first and again on failure, so responses read before a fault never reach the
// caller.
bool ParseMultistatus(std::string_view xml, Multistatus& out, std::string& error) {
    out = {};
    if (xml.size() > kMaxMultistatusBytes) {
        error = "the server's answer is too large";
        return false;
    }
    Reader reader(xml);
    if (!reader.parse(out, error)) {
        out = {};
        return false;
    }
    return true;
}

} // namespace kd::sync
