#!/usr/bin/env python3
"""A router's side of the handshake and of one LOGIN, written from the wire rules alone: the
header, the typed lists, the XOR cipher, PKCS #1 v1.5 through python3-cryptography and Blowfish in
the client's block byte order. Listens on a free loopback port and prints what it read."""
import math
import os
import socket
import sys

from cryptography.hazmat.primitives.asymmetric import padding, rsa
from cryptography.hazmat.primitives.ciphers import Cipher, modes

try:
    from cryptography.hazmat.decrepit.ciphers.algorithms import Blowfish
except ImportError:
    from cryptography.hazmat.primitives.ciphers.algorithms import Blowfish

MASK_BASE = 0x5A


def diagonal_order(length):
    """Positions of the input bytes in the order the transposition writes them out."""
    n = math.isqrt(length)
    if n * n < length:
        n += 1
    cells, placed, d = {}, 0, 0
    while placed < length:
        for row in range(min(d, n - 1), -1, -1):
            col = d - row
            if col >= n or placed == length:
                continue
            cells[(row, col)] = placed
            placed += 1
        d += 1
    return [cells[(r, c)] for r in range(n) for c in range(n) if (r, c) in cells]


def xor_encrypt(plain):
    masked = bytes(b ^ ((i + MASK_BASE) & 0xFF) for i, b in enumerate(plain))
    return bytes(masked[i] for i in diagonal_order(len(plain)))


def xor_decrypt(cipher):
    masked = bytearray(len(cipher))
    for out, source in enumerate(diagonal_order(len(cipher))):
        masked[source] = cipher[out]
    return bytes(b ^ ((i + MASK_BASE) & 0xFF) for i, b in enumerate(masked))


def write_list(items):
    out = b""
    for item in items:
        if isinstance(item, str):
            out += b"s" + item.encode("latin-1") + b"\0"
        elif isinstance(item, bytes):
            out += b"b" + len(item).to_bytes(4, "big") + item
        else:
            out += b"[" + write_list(item) + b"]"
    return out


def read_list(data, at=0, nested=False):
    items = []
    while at < len(data):
        tag = data[at:at + 1]
        at += 1
        if tag == b"s":
            end = data.index(b"\0", at)
            items.append(data[at:end].decode("latin-1"))
            at = end + 1
        elif tag == b"b":
            n = int.from_bytes(data[at:at + 4], "big")
            items.append(data[at + 4:at + 4 + n])
            at += 4 + n
        elif tag == b"[":
            inner, at = read_list(data, at, True)
            items.append(inner)
        elif tag == b"]" and nested:
            return items, at
        else:
            raise ValueError("bad tag %r" % tag)
    return items, at


def frame(message_type, items, cls=0, routing=0x00, session=None):
    plain = write_list(items)
    body = b""
    if plain:
        body = blowfish_encrypt(session, plain) if cls == 2 else xor_encrypt(plain)
    size = 6 + len(body)
    return size.to_bytes(3, "big") + bytes([cls << 6, message_type, routing]) + body


def swap_halves(block):
    return block[3::-1] + block[7:3:-1]


def blowfish_ecb(key, data, encrypt):
    cipher = Cipher(Blowfish(key), modes.ECB())
    op = cipher.encryptor() if encrypt else cipher.decryptor()
    out = b""
    for i in range(0, len(data), 8):
        out += swap_halves(op.update(swap_halves(data[i:i + 8])))
    return out


def blowfish_encrypt(key, plain):
    padded = plain + b"\0" * (-len(plain) % 8)
    return blowfish_ecb(key, padded, True) + len(plain).to_bytes(2, "little")


def blowfish_decrypt(key, body):
    length = int.from_bytes(body[-2:], "little")
    return blowfish_ecb(key, body[:-2], False)[:length]


def read_message(conn, pending):
    while len(pending) < 6 or len(pending) < int.from_bytes(pending[:3], "big"):
        chunk = conn.recv(65536)
        if not chunk:
            raise EOFError
        pending += chunk
    size = int.from_bytes(pending[:3], "big")
    return pending[:size], pending[size:]


def main():
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    print("port", server.getsockname()[1], flush=True)
    conn, _ = server.accept()
    pending = b""
    hello, pending = read_message(conn, pending)
    print("hello-header", hello[:6].hex(), flush=True)
    (sub_type, (key_format, length, record)), _ = read_list(xor_decrypt(hello[6:]))
    bits = int.from_bytes(record[:4], "little")
    n = int.from_bytes(record[4:132], "big")
    e = int.from_bytes(record[132:260], "big")
    print("hello", sub_type, key_format, length, bits, e, n.bit_length(), flush=True)
    session = os.urandom(16)
    encrypted = rsa.RSAPublicNumbers(e, n).public_key().encrypt(session, padding.PKCS1v15())
    conn.sendall(frame(219, ["2", ["1", str(len(encrypted)), encrypted]], routing=0x82))

    login, pending = read_message(conn, pending)
    cls, message_type = login[3] >> 6, login[4]
    items, _ = read_list(blowfish_decrypt(session, login[6:]))
    print("login", cls, message_type, items[0], items[1], items[2], items[3].hex(), flush=True)
    conn.sendall(frame(38, [bytes([102]), []], routing=0x41))
    conn.recv(1)
    conn.close()


if __name__ == "__main__":
    main()
