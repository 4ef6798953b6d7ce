#!/usr/bin/env python3
"""A CalDAV server on 127.0.0.1 that answers as a hostile one would.

hostile_dav.py LOG

Listens on two free ports of 127.0.0.1 and prints them on one line, "MAIN
OTHER". OTHER stands for another server: it answers nothing useful and
only logs. Every request reaching either port is appended to LOG as one
line: the port's name, the method, the path and "auth" when it carried an
Authorization header. Paths of MAIN:

  /chunked/...   200, a chunked body of 80 MB sent as fast as it goes
  /slow/...      200 with a Content-Length of 1000, then one byte every 0.3 s
  /away/         discovery whose principal lies on OTHER
  /cal/alice/work/
                 PROPFIND depth 1: one good member, hrefs above, beside and on
                 OTHER, written plainly, with "..", with percent escapes, and
                 one member without an ETag; GET of the good member: an event

Ends when its standard input closes, so a parent that dies takes it along.
"""

import http.server
import socketserver
import sys
import threading
import time

log_path = sys.argv[1]
lock = threading.Lock()
ports = {}

EVENT = ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//hostile//EN\r\nBEGIN:VEVENT\r\n"
         "UID:good\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20261221T100000Z\r\n"
         "SUMMARY:Good\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")


def multistatus(responses):
    body = '<?xml version="1.0" encoding="utf-8"?>\n<d:multistatus xmlns:d="DAV:" ' \
           'xmlns:c="urn:ietf:params:xml:ns:caldav">'
    for href, props in responses:
        body += "<d:response><d:href>%s</d:href><d:propstat><d:prop>%s</d:prop>" \
                "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>" % (href, props)
    return (body + "</d:multistatus>").encode()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self):
        name = "other" if self.server.server_address[1] == ports["other"] else "main"
        auth = " auth" if self.headers.get("Authorization") else ""
        with lock, open(log_path, "a") as f:
            f.write("%s %s %s%s\n" % (name, self.command, self.path, auth))
        length = int(self.headers.get("Content-Length") or 0)
        if length:
            self.rfile.read(length)

    def answer(self, status, body, ctype="application/xml; charset=utf-8"):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def handle_any(self):
        self.record()
        if self.server.server_address[1] == ports["other"]:
            return self.answer(404, b"")
        p = self.path
        if p.startswith("/chunked/"):
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            chunk = b"x" * (1 << 20)
            try:
                for _ in range(80):
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
                self.wfile.write(b"0\r\n\r\n")
            except OSError:
                pass
            return
        if p.startswith("/slow/"):
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            try:
                for _ in range(1000):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(0.3)
            except OSError:
                pass
            return
        if p.startswith("/away/"):
            other = "http://127.0.0.1:%d/principal/" % ports["other"]
            return self.answer(207, multistatus(
                [(p, "<d:current-user-principal><d:href>%s</d:href>"
                     "</d:current-user-principal>" % other)]))
        if p == "/cal/alice/work/" and self.command == "PROPFIND":
            etag = "<d:getetag>\"1\"</d:getetag><d:resourcetype/>"
            other = "http://127.0.0.1:%d" % ports["other"]
            return self.answer(207, multistatus([
                ("/cal/alice/work/", "<d:resourcetype><d:collection/><c:calendar/>"
                                     "</d:resourcetype>"),
                ("/cal/alice/work/good.ics", etag),
                ("/cal/bob/private/secret.ics", etag),
                ("/cal/alice/work/../../bob/private/up.ics", etag),
                ("/cal/alice/work/%2e%2e/%2E%2E/bob/private/escaped.ics", etag),
                ("/cal/alice/workshop/beside.ics", etag),
                (other + "/cal/alice/work/elsewhere.ics", etag),
                ("/cal/alice/work/noetag.ics", "<d:resourcetype/>"),
            ]))
        if p == "/cal/alice/work/good.ics" and self.command == "GET":
            self.send_response(200)
            self.send_header("Content-Type", "text/calendar")
            self.send_header("ETag", '"1"')
            self.send_header("Content-Length", str(len(EVENT)))
            self.end_headers()
            self.wfile.write(EVENT.encode())
            return
        self.answer(404, b"")

    do_GET = do_PUT = do_DELETE = do_REPORT = do_PROPFIND = do_OPTIONS = handle_any


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


main = Server(("127.0.0.1", 0), Handler)
other = Server(("127.0.0.1", 0), Handler)
ports["main"] = main.server_address[1]
ports["other"] = other.server_address[1]
for s in (main, other):
    threading.Thread(target=s.serve_forever, daemon=True).start()
print("%d %d" % (ports["main"], ports["other"]), flush=True)
sys.stdin.read()
