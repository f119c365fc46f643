#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The site server as the demo and the tests use it: files with validators, refusals, and the
control endpoints with their queued answers and faults, over real loopback sockets."""

import http.client
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                      "siteserver.py")


class SiteServerTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        root = os.path.join(self.dir.name, "root")
        os.makedirs(os.path.join(root, "sub"))
        for name, text in (("page.html", "<p>page</p>"), ("clock.php", "<p>{{MINUTE}}</p>"),
                           ("sub/index.html", "<p>sub</p>")):
            with open(os.path.join(root, name), "w") as f:
                f.write(text)
        with open(os.path.join(self.dir.name, "secret"), "w") as f:
            f.write("secret")
        os.symlink(self.dir.name, os.path.join(root, "link"))
        self.log = os.path.join(self.dir.name, "requests.log")
        self.process = subprocess.Popen(
            [sys.executable, SERVER, "--port", "0", "--root", root, "--control", "--log",
             self.log], stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        self.assertTrue(line.startswith("listening on 127.0.0.1:"), line)
        self.port = int(line.rsplit(":", 1)[1])

    def tearDown(self):
        self.process.terminate()
        self.process.wait()
        self.process.stdout.close()
        self.dir.cleanup()

    def request(self, method, target, body=None, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        connection.request(method, target, body=body, headers=headers or {})
        response = connection.getresponse()
        data = response.read()
        connection.close()
        return response, data

    def queue(self, kind, query, body=b""):
        response, data = self.request("POST", f"/__control/{kind}?{query}", body)
        self.assertEqual(response.status, 200, data)

    def raw(self, target, limit=None):
        """Bytes of the whole answer as sent, up to `limit`, and whether the peer reset."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=10) as s:
            s.sendall(f"GET {target} HTTP/1.1\r\nHost: x\r\n\r\n".encode())
            data = b""
            try:
                while limit is None or len(data) < limit:
                    piece = s.recv(65536)
                    if not piece:
                        break
                    data += piece
            except ConnectionResetError:
                return data, True
            return data, False

    def test_files_and_refusals(self):
        rows = [
            ("page", "/page.html", 200, b"<p>page</p>"),
            ("folder index", "/sub/", 200, b"<p>sub</p>"),
            ("missing", "/none.html", 404, None),
            ("climbing out", "/../secret", 403, None),
            ("encoded climbing", "/%2e%2e/secret", 403, None),
            ("link out of the root", "/link/secret", 403, None),
            ("bad encoding", "/%zz", 400, None),
            ("control without the option is the site's", "/__controlx", 404, None),
        ]
        for name, target, status, body in rows:
            with self.subTest(name):
                response, data = self.request("GET", target)
                self.assertEqual(response.status, status)
                if body is not None:
                    self.assertEqual(data, body)

    def test_php_pages_get_the_current_minute(self):
        _, data = self.request("GET", "/clock.php")
        self.assertRegex(data.decode(), r"^<p>\d\d:\d\d</p>$")

    def test_validators_give_304_and_change_with_the_file(self):
        response, _ = self.request("GET", "/page.html")
        etag, modified = response.getheader("ETag"), response.getheader("Last-Modified")
        self.assertTrue(etag and modified)
        self.assertEqual(self.request("GET", "/page.html", headers={"If-None-Match": etag})[0]
                         .status, 304)
        self.assertEqual(self.request("GET", "/page.html",
                                      headers={"If-Modified-Since": modified})[0].status, 304)
        with open(os.path.join(self.dir.name, "root", "page.html"), "w") as f:
            f.write("<p>new</p>")
        response, data = self.request("GET", "/page.html", headers={"If-None-Match": etag})
        self.assertEqual((response.status, data), (200, b"<p>new</p>"))
        self.assertNotEqual(response.getheader("ETag"), etag)

    def test_queued_answers_come_in_order_then_the_file_again(self):
        self.queue("answer", "path=/page.html&status=203", b"first")
        self.queue("answer", "path=/page.html&location=/sub/&status=302")
        self.queue("answer", "path=/page.html&etag=%22e%22", b"tagged")
        self.queue("answer", "path=/page.html&etag=%22e%22&honour=0", b"other")
        self.assertEqual(self.request("GET", "/page.html")[1], b"first")
        self.assertEqual(self.request("GET", "/page.html")[0].getheader("Location"), "/sub/")
        self.assertEqual(self.request("GET", "/page.html", headers={"If-None-Match": '"e"'})[0]
                         .status, 304)
        self.assertEqual(self.request("GET", "/page.html", headers={"If-None-Match": '"e"'})[1],
                         b"other")
        self.assertEqual(self.request("GET", "/page.html")[1], b"<p>page</p>")

    def test_sticky_answer_stays(self):
        self.queue("answer", "path=/x&times=0", b"always")
        for _ in range(3):
            self.assertEqual(self.request("GET", "/x?q=1")[1], b"always")

    def test_framing_faults(self):
        rows = [
            ("bad chunk size", "badchunk", b"\r\nzz\r\n"),
            ("negative chunk size", "negchunk", b"\r\n-5\r\n"),
        ]
        for name, mode, expected in rows:
            with self.subTest(name):
                self.queue("fault", f"path=/f&mode={mode}", b"0123456789")
                data, _ = self.raw("/f")
                self.assertIn(b"Transfer-Encoding: chunked", data)
                self.assertIn(expected, data)
        self.queue("fault", "path=/f&mode=cutchunk", b"0123456789")
        data, _ = self.raw("/f")
        self.assertTrue(data.endswith(b"5\r\n01234\r\n"), data)
        self.queue("fault", "path=/f&mode=short", b"0123456789")
        data, _ = self.raw("/f")
        self.assertIn(b"Content-Length: 20\r\n", data)
        self.assertTrue(data.endswith(b"\r\n\r\n0123456789"))

    def test_delivery_faults(self):
        self.queue("fault", "path=/f&mode=huge&size=3000000")
        data, _ = self.raw("/f")
        self.assertIn(b"Content-Length: 3000000\r\n", data)
        self.assertEqual(len(data.split(b"\r\n\r\n", 1)[1]), 3000000)

        self.queue("fault", "path=/f&mode=endless")
        data, _ = self.raw("/f", limit=1 << 20)
        self.assertGreaterEqual(len(data), 1 << 20)
        self.assertNotIn(b"Content-Length", data.split(b"\r\n\r\n")[0])

        self.queue("fault", "path=/f&mode=reset")
        data, reset = self.raw("/f")
        self.assertTrue(reset)
        self.assertIn(b"Content-Length: 10000\r\n", data)

        self.queue("fault", "path=/f&mode=error")
        self.assertEqual(self.request("GET", "/f")[0].status, 500)

        self.queue("fault", "path=/f&mode=drip", b"abc")
        start = time.monotonic()
        self.assertEqual(self.request("GET", "/f")[1], b"abc")
        self.assertGreater(time.monotonic() - start, 0.4)  # the bytes came apart

    def test_no_answer_keeps_silent_while_others_are_served(self):
        self.queue("fault", "path=/f&mode=noanswer")
        with socket.create_connection(("127.0.0.1", self.port), timeout=0.5) as s:
            s.sendall(b"GET /f HTTP/1.1\r\nHost: x\r\n\r\n")
            self.assertEqual(self.request("GET", "/page.html")[1], b"<p>page</p>")
            with self.assertRaises(socket.timeout):
                s.recv(10)

    def test_log_and_reset(self):
        self.queue("fault", "path=/f&mode=error")
        self.request("GET", "/f")
        self.request("GET", "/page.html?a=1")
        with open(self.log) as f:
            self.assertEqual(f.read(), "GET /f 500 error\nGET /page.html?a=1 200\n")
        self.assertIn("GET /f 500 error", self.request("GET", "/__control/log")[1].decode())
        self.queue("answer", "path=/page.html", b"queued")
        self.queue("reset", "")
        self.assertEqual(self.request("GET", "/page.html")[1], b"<p>page</p>")

    def test_malformed_control_requests_are_refused(self):
        for query in ("path=page&mode=drip", "path=/p&mode=nonsense", "path=/p&mode=error&status=9",
                      "path=/p&mode=huge&size=-1"):
            with self.subTest(query):
                self.assertEqual(self.request("POST", "/__control/fault?" + query)[0].status, 400)
        self.assertEqual(self.request("GET", "/__control/answer?path=/p")[0].status, 405)
        self.assertEqual(self.request("POST", "/page.html")[0].status, 405)


if __name__ == "__main__":
    unittest.main()
