#!/usr/bin/env python3
"""An HTTP proxy on 127.0.0.1 that spoils one answer of a server.

fault_proxy.py UPSTREAM_PORT FAULT AT [DELAY_SECONDS]

Listens on a free port of 127.0.0.1 and prints it on its own line, then
passes every request to the server at 127.0.0.1:UPSTREAM_PORT and its answer
back, one connection per exchange. The AT-th request (counted from 1) gets
FAULT instead:

  cut        the answer's head and half its body, then the connection closed
             (nothing at all when the body is empty)
  delay      no answer for DELAY_SECONDS (2 unless given), then the real one
  truncate   half the body, with a Content-Length that matches it
  badxml     XML whose elements never close
  badical    iCalendar whose components never end
  503 401 403 412
             that status, the request never reaching the server

Ends when its standard input closes, so a parent that dies takes it along.
"""

import http.client
import socket
import socketserver
import sys
import threading
import time

upstream = int(sys.argv[1])
fault = sys.argv[2]
at = int(sys.argv[3])
delay = float(sys.argv[4]) if len(sys.argv) > 4 else 2.0
count = 0
lock = threading.Lock()

REASONS = {"503": "Service Unavailable", "401": "Unauthorized", "403": "Forbidden",
           "412": "Precondition Failed"}


def read_request(f):
    line = f.readline(65536)
    if not line:
        return None
    method, target, _ = line.decode("latin-1").split(" ", 2)
    headers = []
    while True:
        h = f.readline(65536).decode("latin-1")
        if h in ("\r\n", "\n", ""):
            break
        k, v = h.split(":", 1)
        headers.append((k.strip(), v.strip()))
    length = next((int(v) for k, v in headers if k.lower() == "content-length"), 0)
    return method, target, headers, f.read(length) if length else b""


def spoil_xml(body):
    # Every closing tag loses its slash: nothing ever ends.
    return body.replace(b"</", b"<")


def spoil_ical(body):
    return body.replace(b"END:V", b"END-V")


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        global count
        req = read_request(self.rfile)
        if req is None:
            return
        method, target, headers, body = req
        with lock:
            count += 1
            hit = count == at
        if hit and fault in REASONS:
            self.answer(int(fault), REASONS[fault], [("Content-Type", "text/plain")],
                        b"spoiled by the proxy")
            return
        conn = http.client.HTTPConnection("127.0.0.1", upstream, timeout=60)
        conn.putrequest(method, target, skip_host=True, skip_accept_encoding=True)
        for k, v in headers:
            if k.lower() not in ("connection", "keep-alive", "proxy-connection"):
                conn.putheader(k, v)
        conn.endheaders(body)
        r = conn.getresponse()
        data = r.read()
        rheaders = [(k, v) for k, v in r.getheaders()
                    if k.lower() not in ("content-length", "connection", "transfer-encoding")]
        conn.close()
        if hit:
            if fault == "cut":
                if data:
                    self.head(r.status, r.reason, rheaders, len(data))
                    self.wfile.write(data[: len(data) // 2])
                    self.wfile.flush()
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            if fault == "delay":
                time.sleep(delay)
            elif fault == "truncate":
                data = data[: len(data) // 2]
            elif fault == "badxml":
                data = spoil_xml(data)
            elif fault == "badical":
                data = spoil_ical(data)
        self.answer(r.status, r.reason, rheaders, data)

    def head(self, status, reason, headers, length):
        out = "HTTP/1.1 %d %s\r\n" % (status, reason)
        for k, v in headers:
            out += "%s: %s\r\n" % (k, v)
        out += "Content-Length: %d\r\nConnection: close\r\n\r\n" % length
        self.wfile.write(out.encode("latin-1"))

    def answer(self, status, reason, headers, data):
        try:
            self.head(status, reason, headers, len(data))
            self.wfile.write(data)
            self.wfile.flush()
        except OSError:
            pass  # the client gave up waiting


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # a client that went away mid-exchange


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
threading.Thread(target=server.serve_forever, daemon=True).start()
sys.stdin.read()
