#!/usr/bin/env python3
"""The peer link tests' other end: a process of its own that speaks raw TCP on loopback. It
reads one command a line from its standard input and answers each with one line:
  listen                       -> "port P" (a listening socket on a free loopback port)
  accept                       -> "accepted I"
  connect N PORT               -> "connected N" (N more connections to 127.0.0.1:PORT)
  send I ID SENDER PIECE [B]   -> "sent I" (one 512-byte block: id, sender, then byte B from
                                  byte 8 on; written in pieces of PIECE bytes)
  raw I N                      -> "sent I" (N bytes of garbage)
  recv I                       -> "block I ID SENDER BYTE8" or "closed I"
  state I                      -> "closed I" when the other end closed it, else "open I"
  close I                      -> "closed I"
It ends when its standard input closes."""
import random
import socket
import struct
import sys
import time

conns = []
listener = None


def answer(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def read_exact(s, n):
    data = b""
    while len(data) < n:
        piece = s.recv(n - len(data))
        if not piece:
            return None
        data += piece
    return data


for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    cmd = words[0]
    try:
        if cmd == "listen":
            listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            listener.bind(("127.0.0.1", 0))
            listener.listen(5)
            answer("port %d" % listener.getsockname()[1])
        elif cmd == "accept":
            listener.settimeout(20)
            s, _ = listener.accept()
            s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            conns.append(s)
            answer("accepted %d" % (len(conns) - 1))
        elif cmd == "connect":
            n, port = int(words[1]), int(words[2])
            for _ in range(n):
                s = socket.create_connection(("127.0.0.1", port), timeout=20)
                s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                conns.append(s)
            answer("connected %d" % n)
        elif cmd == "send":
            i, ident, sender, piece = (int(w) for w in words[1:5])
            fill = int(words[5]) if len(words) > 5 else 0
            block = struct.pack("<ii", ident, sender) + bytes([fill]) * 504
            for k in range(0, len(block), piece):
                conns[i].sendall(block[k:k + piece])
                if piece < len(block):
                    time.sleep(0.002)
            answer("sent %d" % i)
        elif cmd == "raw":
            i, n = int(words[1]), int(words[2])
            conns[i].sendall(bytes(random.randrange(256) for _ in range(n)))
            answer("sent %d" % i)
        elif cmd == "recv":
            i = int(words[1])
            conns[i].settimeout(20)
            block = read_exact(conns[i], 512)
            if block is None:
                answer("closed %d" % i)
            else:
                ident, sender = struct.unpack("<ii", block[:8])
                answer("block %d %d %d %d" % (i, ident, sender, block[8]))
        elif cmd == "state":
            i = int(words[1])
            conns[i].settimeout(10)
            try:
                data = conns[i].recv(1)
                answer(("closed %d" % i) if not data else ("open %d" % i))
            except socket.timeout:
                answer("open %d" % i)
            except OSError:
                answer("closed %d" % i)
        elif cmd == "close":
            i = int(words[1])
            conns[i].close()
            answer("closed %d" % i)
        else:
            answer("unknown")
    except OSError as error:
        answer("error %s" % error)
