#!/usr/bin/env python3
"""The chat link's frame and the AUTH answer, written from the wire rules alone: Blowfish through
python3-cryptography in the client's block byte order (each 4-byte half little-endian), zero
padding and a 2-byte little-endian length, a 2-byte big-endian frame length; the answer's
alphabet index from the signed byte of text, key 1 and key 2.
Usage: golden_chat.py frame LINE | iam NICK USER N  (keys read from the shared header)"""
import re
import sys

from cryptography.hazmat.primitives.ciphers import Cipher, modes

try:
    from cryptography.hazmat.decrepit.ciphers.algorithms import Blowfish
except ImportError:
    from cryptography.hazmat.primitives.ciphers.algorithms import Blowfish

HEADER = open(sys.path[0] + "/wire_constants.h", encoding="ascii").read()
LINK_KEY = bytes(int(b, 16) for b in re.search(r"kChatLinkKeyDefault\[16\] = \{([^}]*)\}", HEADER).group(1).split(","))
KEY1 = re.search(r'kAuthKey1Default\[\] = "([^"]*)"', HEADER).group(1).encode()
KEY2 = re.search(r'kAuthKey2Default\[\] = "([^"]*)"', HEADER).group(1).encode()
ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"


def swap_halves(data):
    return b"".join(data[i:i + 4][::-1] for i in range(0, len(data), 4))


def frame(line):
    plain = line.encode("latin-1")
    padded = plain + b"\0" * (-len(plain) % 8)
    encryptor = Cipher(Blowfish(LINK_KEY), modes.ECB()).encryptor()
    body = swap_halves(encryptor.update(swap_halves(padded)) + encryptor.finalize())
    body += len(plain).to_bytes(2, "little")
    return len(body).to_bytes(2, "big") + body


def iam(nick, user, n):
    text = ("%s%s%08x" % (nick, user, n)).encode("latin-1")[:255]
    out = []
    for i, c in enumerate(text):
        v = c ^ KEY1[i % 57] ^ KEY2[i % 36]
        signed = v - 256 if v >= 128 else v
        out.append(ALPHABET[(signed & 0xFFFFFFFF) % 62])
    return "".join(out)


if sys.argv[1] == "frame":
    print(frame(sys.argv[2].replace("\\r\\n", "\r\n")).hex())
else:
    print(iam(sys.argv[2], sys.argv[3], int(sys.argv[4])))
