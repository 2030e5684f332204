#!/usr/bin/env python3
"""The tests' HTTP server: picks a free loopback port, prints "port N", answers the pages below
and stops when its standard input closes."""
import http.server
import sys
import threading

LIST = (b"[Servers]\r\nRouterIP0=127.0.0.1\r\nRouterPort0=40000\r\n"
        b"IRCIP0=127.0.0.1\r\nIRCPort0=6668\r\n")
BIG = bytes((i * 7 + 3) % 251 for i in range(200000))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_raw(self, data):
        self.wfile.write(data)
        self.wfile.flush()
        self.close_connection = True

    def do_GET(self):
        path = self.path.split("?")[0]
        if path == "/pwinit.php":
            self.send_response(200)
            self.send_header("Content-Length", str(len(LIST)))
            self.end_headers()
            self.wfile.write(LIST)
        elif path == "/echo":
            body = ("%s\n%s" % (self.requestline, self.headers.as_string())).encode()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif path == "/big":
            self.send_response(200)
            self.send_header("Content-Length", str(len(BIG)))
            self.end_headers()
            self.wfile.write(BIG)
        elif path == "/chunked":
            self.send_raw(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                          b"b;name=value\r\n[Servers]\r\n\r\n"
                          b"1\r\nR\r\n"
                          b"1A\r\nouterIP0=chunked.example\r\n\r\n"
                          b"0\r\nX-Trailer: yes\r\n\r\n")
        elif path == "/close":
            self.send_raw(b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + LIST)
        elif path == "/short":
            self.send_raw(b"HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n" + LIST)
        elif path == "/chunkcut":
            self.send_raw(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n64\r\n" + LIST[:10])
        elif path == "/nolast":
            self.send_raw(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n")
        elif path == "/badchunk":
            self.send_raw(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n")
        elif path == "/hugeheader":
            self.send_raw(b"HTTP/1.1 200 OK\r\nX-Long: " + b"a" * 20000 + b"\r\nContent-Length: 0\r\n\r\n")
        elif path == "/garbage":
            self.send_raw(b"SPDY/9 hello\r\n\r\n")
        elif path == "/redirect":
            self.send_response(302)
            self.send_header("Location", "/pwinit.php")
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.send_response(404)
            self.send_header("Content-Length", "9")
            self.end_headers()
            self.wfile.write(b"not found")


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
threading.Thread(target=server.serve_forever, daemon=True).start()
print("port %d" % server.server_address[1], flush=True)
sys.stdin.read()
server.shutdown()
