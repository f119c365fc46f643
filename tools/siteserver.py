#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""vistela-siteserver: serves the maker's site from a folder on 127.0.0.1, for the demo and
the tests, with optional control endpoints that queue answers and faults for the next requests.

Files are served with an ETag and a Last-Modified, and a request that names them answers 304.
".php" pages have {{MINUTE}} replaced by the current hour and minute.

Control endpoints (with --control):
  POST /__control/answer?path=P[&status=S][&type=T][&location=L][&etag=E][&modified=M]
       [&csp=POLICY][&cache=SECONDS][&auth=U:P][&setcookie=C][&needcookie=C][&honour=0]
       [&times=N]
      the next N (default 1; 0: every) requests of P get the request's body with status S
      (default 200). With etag / modified, a request that names them gets 304 instead, unless
      honour=0 (the validators are sent, and ignored). With csp, the answer carries that
      Content-Security-Policy; with cache=SECONDS, a cache may keep it that long (every other
      answer says no-store). With auth=USER:PASSWORD, a request without those Basic
      credentials gets 401; with setcookie=NAME=VALUE the answer sets that cookie, and with
      needcookie=NAME=VALUE a request without it gets 403.
  POST /__control/fault?path=P&mode=MODE[&size=BYTES][&status=S]
      the next request of P meets MODE:
        noanswer  the request is read and never answered
        drip      the body (the request's body, or the file) one byte every 200 ms
        endless   a head without a length, then body bytes for as long as the client reads
        huge      a head announcing `size` bytes (default 1 GiB), sent as fast as read
        reset     a head announcing 10000 bytes, half of them, then a connection reset
        error     status 500 (or S) with a small error page
        badchunk  a chunked body whose chunk size is not a number ("zz")
        negchunk  a chunked body whose chunk size is negative ("-5")
        cutchunk  a chunked body that ends without its last chunk
        short     a head announcing more bytes than the body has, then the end of the connection
  GET  /__control/log     the request log so far: one line a request, "METHOD TARGET STATUS",
                          then what answered it, then (with --log-validators) "sent:" and the
                          validators the request named
  POST /__control/reset   forgets what was queued and the log
"""

import argparse
import base64
import email.utils
import fcntl
import hashlib
import http.server
import os
import re
import socket
import struct
import sys
import threading
import time
import urllib.parse
from collections import deque

CONTROL_PREFIX = "/__control/"
MINUTE_PLACEHOLDER = b"{{MINUTE}}"
FAULTS = ("noanswer", "drip", "endless", "huge", "reset", "error", "badchunk", "negchunk",
          "cutchunk", "short")
DRIP_INTERVAL = 0.2
RESET_LENGTH = 10000
RESET_GRACE = 2.0
DEFAULT_HUGE = 1 << 30
BLOCK = 64 * 1024
FILLER = b"<p>Vistela site server filler text.</p>\n"
TIOCOUTQ = 0x5411  # Linux: bytes not yet acknowledged by the peer
CONTENT_TYPES = {
    ".html": "text/html; charset=utf-8", ".htm": "text/html; charset=utf-8",
    ".php": "text/html; charset=utf-8", ".ico": "image/x-icon",
    ".css": "text/css; charset=utf-8", ".js": "text/javascript; charset=utf-8",
    ".txt": "text/plain; charset=utf-8", ".png": "image/png", ".svg": "image/svg+xml",
}


def filler(size):
    return (FILLER * (size // len(FILLER) + 1))[:size]


class RequestLog:
    """One line per request ("GET /path?query 200 note"), kept and/or written to a file."""

    def __init__(self, path, keep):
        self.file = open(path, "w", encoding="utf-8") if path else None
        self.keep = keep
        self.lines = deque(maxlen=100000)
        self.lock = threading.Lock()

    def add(self, method, target, status, note=""):
        printable = lambda text: "".join("?" if ord(c) < 0x20 else c for c in text) or "-"
        line = f"{printable(method)} {printable(target)} {status if status else '-'}"
        if note:
            line += " " + note
        line += "\n"
        with self.lock:
            if self.file:
                self.file.write(line)
                self.file.flush()
            if self.keep:
                self.lines.append(line)

    def text(self):
        with self.lock:
            return "".join(self.lines)

    def clear(self):
        with self.lock:
            self.lines.clear()


class Script:
    """Queued answers and faults, first in first out, per path."""

    def __init__(self):
        self.queues = {}
        self.lock = threading.Lock()

    def push(self, path, entry):
        with self.lock:
            self.queues.setdefault(path, deque()).append(entry)

    def pop(self, path):
        with self.lock:
            queue = self.queues.get(path)
            if not queue:
                return None
            entry = queue[0]
            if entry["times"] != 0:
                entry["times"] -= 1
                if entry["times"] == 0:
                    queue.popleft()
            if not queue:
                del self.queues[path]
            return entry

    def clear(self):
        with self.lock:
            self.queues.clear()


def check_path(raw):
    """The path's segments, or an error status: 400 bad encoding, 403 climbing out."""
    if re.search(r"%(?![0-9A-Fa-f]{2})", raw):
        return None, 400
    decoded = urllib.parse.unquote_to_bytes(raw).decode("utf-8", "surrogateescape")
    segments = []
    for segment in decoded.split("/"):
        if segment in ("", "."):
            continue
        if segment == ".." or "\\" in segment or "\0" in segment or re.fullmatch(r".:", segment):
            return None, 403
        segments.append(segment)
    return segments, 0


def split_target(target):
    for scheme in ("http://", "https://"):
        if target.startswith(scheme):
            rest = target[len(scheme):]
            cut = min([i for i in (rest.find("/"), rest.find("?")) if i >= 0], default=-1)
            target = rest[cut:] if cut >= 0 else "/"
            break
    path, _, query = target.partition("?")
    return path or "/", query


def error_page(status):
    title = f"{status} {http.server.BaseHTTPRequestHandler.responses.get(status, ('',))[0]}"
    return (f'<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>{title}</title></head>\n'
            f"<body><h1>{title}</h1></body></html>\n").encode()


def names_validator(headers, etag, modified):
    """True when the request's validators match (If-None-Match first, as HTTP says)."""
    wanted = headers.get("If-None-Match")
    if wanted is not None:
        if not etag:
            return False
        tags = [t.strip() for t in wanted.split(",")]
        return "*" in tags or etag in tags or ("W/" + etag) in tags
    since = headers.get("If-Modified-Since")
    if since is None or not modified:
        return False
    try:
        return email.utils.parsedate_to_datetime(since) >= \
            email.utils.parsedate_to_datetime(modified)
    except (TypeError, ValueError):
        return False


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "vistela-siteserver"
    sys_version = ""

    def version_string(self):
        return self.server_version

    def log_message(self, *args):
        pass  # the request log says what matters

    def handle(self):
        try:
            super().handle()
        except (ConnectionError, socket.timeout, OSError):
            pass

    # Requests

    def do_GET(self):
        self.route()

    def do_HEAD(self):
        self.route()

    def do_POST(self):
        self.route()

    def do_PUT(self):
        self.route()

    def do_DELETE(self):
        self.route()

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def route(self):
        server = self.server
        path, query = split_target(self.path)
        segments, refusal = check_path(path)
        body = self.read_body()
        normal = "/" + "/".join(segments) if segments is not None else path
        is_control = normal == "/__control" or normal.startswith(CONTROL_PREFIX)
        if segments is not None and is_control and server.control:
            return self.control(normal, urllib.parse.parse_qs(query), body)

        if refusal:
            return self.whole(refusal, error_page(refusal), log=True)
        if is_control:
            return self.whole(404, error_page(404), log=True)
        if self.command not in ("GET", "HEAD"):
            return self.whole(405, error_page(405), [("Allow", "GET, HEAD")], log=True)
        entry = server.script.pop(normal)
        if entry is not None:
            return self.scripted(entry, segments)
        self.serve_file(segments)

    def log(self, status, note=""):
        # With --log-validators, the validators a request named, so that a test can tell
        # which were sent.
        sent = [name for name in ("If-None-Match", "If-Modified-Since")
                if self.headers.get(name) is not None] if self.server.log_validators else []
        if sent:
            note = (note + " " if note else "") + "sent:" + ",".join(sent)
        self.server.log.add(self.command, self.path, status, note)

    # Whole answers

    def whole(self, status, body, headers=(), type_="text/html; charset=utf-8", log=False,
              note=""):
        if log:
            self.log(status, note)
        self.send_response(status)
        bodiless = status in (204, 304) or 100 <= status < 200
        if not bodiless:
            self.send_header("Content-Type", type_)
        if not any(name == "Cache-Control" for name, _ in headers):
            self.send_header("Cache-Control", "no-store")
        for name, value in headers:
            self.send_header(name, value)
        if not bodiless:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if not bodiless and self.command != "HEAD":
            self.wfile.write(body)
        self.wfile.flush()

    def find_file(self, segments):
        """(body, content type, mtime) of the file the path names, or an error status."""
        root = self.server.root
        candidate = os.path.join(root, *segments)
        if os.path.isdir(candidate):
            candidate = os.path.join(candidate, "index.html")
        if not os.path.isfile(candidate):
            return 404
        real = os.path.realpath(candidate)
        if os.path.commonpath([root, real]) != root:
            return 403
        try:
            with open(real, "rb") as f:
                body = f.read()
            mtime = os.stat(real).st_mtime
        except OSError:
            return 404
        extension = os.path.splitext(candidate)[1].lower()
        if extension == ".php":
            body = body.replace(MINUTE_PLACEHOLDER, time.strftime("%H:%M").encode())
        return body, CONTENT_TYPES.get(extension, "application/octet-stream"), mtime

    def serve_file(self, segments):
        found = self.find_file(segments)
        if isinstance(found, int):
            return self.whole(found, error_page(found), log=True)
        body, type_, mtime = found
        etag = '"' + hashlib.sha1(body).hexdigest()[:20] + '"'
        modified = email.utils.formatdate(int(mtime), usegmt=True)
        validators = [("ETag", etag), ("Last-Modified", modified)]
        if names_validator(self.headers, etag, modified):
            return self.whole(304, b"", validators, log=True)
        self.whole(200, body, validators, type_, log=True)

    # Queued answers and faults

    def scripted(self, entry, segments):
        mode = entry["mode"]
        body = entry["body"]
        if not body and mode in ("drip", "endless"):
            found = self.find_file(segments)
            body = found[0] if not isinstance(found, int) else filler(16 if mode == "drip"
                                                                      else 4096)
        if mode == "answer":
            if entry["auth"]:
                wanted = "Basic " + base64.b64encode(entry["auth"].encode()).decode()
                if self.headers.get("Authorization") != wanted:
                    return self.whole(401, error_page(401),
                                      [("WWW-Authenticate", 'Basic realm="vistela"')],
                                      log=True, note="answer")
            if entry["needcookie"]:
                cookies = [c.strip() for c in (self.headers.get("Cookie") or "").split(";")]
                if entry["needcookie"] not in cookies:
                    return self.whole(403, error_page(403), log=True, note="answer")
            headers = [("Location", entry["location"])] if entry["location"] else []
            if entry["setcookie"]:
                headers.append(("Set-Cookie", entry["setcookie"] + "; Path=/"))
            if entry["etag"]:
                headers.append(("ETag", entry["etag"]))
            if entry["modified"]:
                headers.append(("Last-Modified", entry["modified"]))
            if entry["csp"]:
                headers.append(("Content-Security-Policy", entry["csp"]))
            if entry["cache"] is not None:
                headers.append(("Cache-Control", f"max-age={entry['cache']}"))
            if entry["honour"] and names_validator(self.headers, entry["etag"], entry["modified"]):
                return self.whole(304, b"", headers, log=True, note="answer")
            return self.whole(entry["status"], body, headers, entry["type"], log=True,
                              note="answer")
        if mode == "error":
            return self.whole(entry["status"], body or error_page(entry["status"]),
                              type_=entry["type"], log=True, note="error")
        if mode == "noanswer":
            self.log(0, "noanswer")
            self.close_connection = True
            while self.connection.recv(BLOCK):
                pass  # waits for the client to go away
            return
        self.log(entry["status"], mode)
        self.close_connection = True
        getattr(self, "fault_" + mode)(entry, body)

    def head(self, entry, length=None, chunked=False):
        self.send_response(entry["status"])
        self.send_header("Content-Type", entry["type"])
        self.send_header("Cache-Control", "no-store")
        if length is not None:
            self.send_header("Content-Length", str(length))
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.flush()

    def fault_drip(self, entry, body):
        self.head(entry, len(body))
        for i in range(len(body)):
            time.sleep(DRIP_INTERVAL)
            self.wfile.write(body[i:i + 1])
            self.wfile.flush()

    def fault_endless(self, entry, body):
        self.head(entry)
        block = (body * (BLOCK // len(body) + 1))[:BLOCK]
        while True:
            self.wfile.write(block)

    def fault_huge(self, entry, _body):
        size = entry["size"] if entry["size"] is not None else DEFAULT_HUGE
        self.head(entry, size)
        block = filler(BLOCK)
        while size > 0:
            self.wfile.write(block[:min(size, BLOCK)])
            size -= BLOCK
        self.wfile.flush()

    def fault_reset(self, entry, _body):
        self.head(entry, RESET_LENGTH)
        self.wfile.write(filler(RESET_LENGTH // 2))
        self.wfile.flush()
        # The half already sent is acknowledged before the reset, so that it is not lost.
        deadline = time.monotonic() + RESET_GRACE
        while time.monotonic() < deadline:
            pending = struct.unpack("i", fcntl.ioctl(self.connection, TIOCOUTQ, b"\0" * 4))[0]
            if pending == 0:
                break
            time.sleep(0.005)
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.connection.close()

    def chunked(self, entry, body, size_line, last=True):
        self.head(entry, chunked=True)
        half = len(body) // 2
        self.wfile.write(b"%x\r\n%s\r\n" % (half, body[:half]) if half else b"")
        if size_line is not None:
            self.wfile.write(size_line + b"\r\n" + body[half:] + b"\r\n")
        if last:
            self.wfile.write(b"0\r\n\r\n")
        self.wfile.flush()

    def fault_badchunk(self, entry, body):
        self.chunked(entry, body or filler(100), b"zz")

    def fault_negchunk(self, entry, body):
        self.chunked(entry, body or filler(100), b"-5")

    def fault_cutchunk(self, entry, body):
        self.chunked(entry, body or filler(100), None, last=False)

    def fault_short(self, entry, body):
        body = body or filler(100)
        self.head(entry, len(body) * 2)
        self.wfile.write(body)
        self.wfile.flush()

    # Control endpoints

    def plain(self, status, text):
        self.whole(status, text.encode(), type_="text/plain; charset=utf-8")

    def control(self, path, params, body):
        param = lambda key: params.get(key, [""])[-1]
        server = self.server
        if path == "/__control/log":
            if self.command not in ("GET", "HEAD"):
                return self.whole(405, error_page(405))
            return self.plain(200, server.log.text())
        if path == "/__control/reset":
            if self.command != "POST":
                return self.whole(405, error_page(405))
            server.script.clear()
            server.log.clear()
            return self.plain(200, "reset\n")
        if path not in ("/__control/answer", "/__control/fault"):
            return self.whole(404, error_page(404))
        if self.command != "POST":
            return self.whole(405, error_page(405))

        target = param("path")
        segments, refusal = check_path(target)
        if not target.startswith("/") or refusal:
            return self.plain(400, "path= must be a path beginning with /\n")
        entry = {"mode": "answer", "status": 200, "body": body, "location": param("location"),
                 "type": param("type") or "text/html; charset=utf-8", "etag": param("etag"),
                 "modified": param("modified"), "csp": param("csp"), "auth": param("auth"),
                 "setcookie": param("setcookie"), "needcookie": param("needcookie"),
                 "honour": param("honour") != "0", "times": 1,
                 "size": None, "cache": None}
        if path == "/__control/fault":
            mode = param("mode")
            if mode not in FAULTS:
                return self.plain(400, "mode= must be one of " + ", ".join(FAULTS) + "\n")
            entry["mode"] = mode
            entry["status"] = 500 if mode == "error" else 200
        for key, low, high in (("status", 200, 599), ("times", 0, 1 << 30),
                               ("size", 0, 1 << 40), ("cache", 0, 1 << 30)):
            if param(key):
                if not re.fullmatch(r"[0-9]+", param(key)) or \
                        not low <= int(param(key)) <= high:
                    return self.plain(400, f"{key}= must be a number from {low} to {high}\n")
                entry[key] = int(param(key))
        server.script.push("/" + "/".join(segments), entry)
        return self.plain(200, "queued\n")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, port, root, log, control, log_validators=False):
        super().__init__(("127.0.0.1", port), Handler)
        self.log_validators = log_validators
        self.root = os.path.realpath(root)
        self.log = log
        self.control = control
        self.script = Script()


def main():
    default_root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "site")
    parser = argparse.ArgumentParser(
        prog="vistela-siteserver", description=__doc__,
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=8470,
                        help="loopback port to listen on; 0 picks a free one (default 8470)")
    parser.add_argument("--root", default=default_root, help="the folder served (default site/)")
    parser.add_argument("--log", default="", help="file that gets one line per request")
    parser.add_argument("--control", action="store_true", help="turn the control endpoints on")
    parser.add_argument("--log-validators", action="store_true",
                        help="end each line of the log with the validators the request named")
    options = parser.parse_args()
    if not 0 <= options.port <= 65535:
        parser.error("--port needs a number from 0 to 65535")
    if not os.path.isdir(options.root):
        print(f"vistela-siteserver: {options.root} is not a folder", file=sys.stderr)
        return 2
    try:
        log = RequestLog(options.log, options.control)
    except OSError:
        print(f"vistela-siteserver: cannot write {options.log}", file=sys.stderr)
        return 2
    try:
        server = Server(options.port, options.root, log, options.control,
                        options.log_validators)
    except OSError as error:
        print(f"vistela-siteserver: cannot listen on port {options.port}: {error.strerror}",
              file=sys.stderr)
        return 1
    print(f"listening on 127.0.0.1:{server.server_address[1]}", flush=True)
    server.serve_forever()
    return 1


if __name__ == "__main__":
    sys.exit(main())
