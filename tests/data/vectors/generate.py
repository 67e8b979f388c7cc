#!/usr/bin/env python3
"""Writes the test vectors in this folder.

Usage: generate.py PATH/TO/test-libexec/vornik/CRYPT

Runs the test build of CRYPT (cheap Argon2id cost, salt and file salt fixed
through VORNIK_CRYPT_TEST_SALT and VORNIK_CRYPT_TEST_FILE_SALT) and the openssl
command, so every vector is exact bytes. The version 1 vectors were made by an
earlier CRYPT, which wrote version 1; they are kept as they are (their damaged
variants are made from them again), since CRYPT now writes version 2. Each
vector is a small text file:

    # what it shows
    password: <the password, to the end of the line>
    plaintext: empty | text <to the end of the line> | pattern <length>
    salt: <hex>                        (vectors CRYPT made)
    file-salt: <hex>                   (version 2 vectors CRYPT made)
    made-with: <CRYPT switches>        (CRYPT reproduces the bytes exactly)
    expect: plaintext | exit <status>
    plaintext-sha256: <hex>            (when expect is plaintext)
    encrypted-base64:
    <the encrypted bytes, base64, to the end of the file>

"pattern N" is N bytes, byte i being i mod 251.
"""

import base64
import hashlib
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SALT = "000102030405060708090a0b0c0d0e0f"
FILE_SALT = "202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f"
VERSION_1_MADE = ["native-binary-empty", "native-binary-short", "native-binary-one-full-chunk",
                  "native-binary-two-chunks", "native-text-short", "native-text-empty"]


def plaintext(description):
    if description == "empty":
        return b""
    kind, _, rest = description.partition(" ")
    if kind == "text":
        return rest.encode()
    if kind == "pattern":
        return bytes(i % 251 for i in range(int(rest)))
    raise ValueError(description)


def crypt_encrypt_all(tool, switches, password, datas, salt=SALT, file_salt=FILE_SALT):
    """Encrypts every one of `datas` in one run of CRYPT."""
    with tempfile.TemporaryDirectory() as folder:
        paths = [os.path.join(folder, f"plain{i}") for i in range(len(datas))]
        for path, data in zip(paths, datas):
            with open(path, "wb") as f:
                f.write(data)
        env = {"VORNIK_CRYPT_TEST_SALT": salt, "VORNIK_CRYPT_TEST_FILE_SALT": file_salt}
        subprocess.run([tool, *switches.split(), password, *paths], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        result = []
        for path in paths:
            with open(path + ".crypt", "rb") as f:
                result.append(f.read())
        return result


def crypt_encrypt(tool, switches, password, data, salt=SALT):
    return crypt_encrypt_all(tool, switches, password, [data], salt)[0]


def stored(name):
    """The bytes of a vector already in this folder."""
    with open(os.path.join(HERE, name + ".txt")) as f:
        text = f.read()
    return base64.b64decode("".join(text.split("encrypted-base64:\n", 1)[1].split()))


def binary_of_text_form(data):
    return data[:8] + base64.b64decode(b"".join(data[8:].split()))


def openssl_encrypt(password, data, salt):
    # With -S, OpenSSL 3 leaves out the "Salted__" header; put it back, as
    # openssl writes it for a random salt.
    body = subprocess.run(["openssl", "enc", "-aes-256-cbc", "-pbkdf2", "-pass",
                           "pass:" + password, "-S", salt], input=data, check=True,
                          capture_output=True).stdout
    return b"Salted__" + bytes.fromhex(salt) + body


def write(name, comment, password, description, encrypted, expect, made_with=None, salt=None,
          file_salt=None):
    lines = ["# " + line for line in comment.split("\n")]
    lines.append("password: " + password)
    lines.append("plaintext: " + description)
    if made_with:
        lines.append("salt: " + (salt or SALT))
        if file_salt:
            lines.append("file-salt: " + file_salt)
        lines.append("made-with: " + made_with)
    lines.append("expect: " + expect)
    if expect == "plaintext":
        lines.append("plaintext-sha256: " + hashlib.sha256(plaintext(description)).hexdigest())
    lines.append("encrypted-base64:")
    text = base64.b64encode(encrypted).decode()
    lines.extend(text[i:i + 76] for i in range(0, len(text), 76))
    with open(os.path.join(HERE, name + ".txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


def flip(data, at, mask=0x01):
    data = bytearray(data)
    data[at] ^= mask
    return bytes(data)


def main():
    tool = sys.argv[1]
    pw = "correct horse battery staple"
    short = "text The quick brown fox jumps over the lazy dog."

    made = {name: stored(name) for name in VERSION_1_MADE}

    def native(name, comment, switches, description):
        data = crypt_encrypt(tool, switches, pw, plaintext(description))
        made[name] = data
        write(name, comment, pw, description, data, "plaintext", switches, file_salt=FILE_SALT)

    native("native-v2-binary-empty",
           "Native format version 2, binary form, empty plaintext: one empty last chunk.",
           "-e", "empty")
    native("native-v2-binary-short", "Native format version 2, binary form, one short chunk.",
           "-e", short)
    native("native-v2-binary-two-chunks",
           "Native format version 2, binary form, a full chunk and a last chunk of one byte.",
           "-e", "pattern 65537")
    native("native-v2-text-short", "Native format version 2, text form (what -er writes).", "-er",
           short)
    # The second file of a run of two: the run's salt, the next file salt.
    second = crypt_encrypt_all(tool, "-e", pw, [plaintext(short), plaintext("pattern 1000")])[1]
    second_salt = FILE_SALT[:-8] + "%08x" % (int(FILE_SALT[-8:], 16) + 1)
    write("native-v2-second-of-two",
          "Native format version 2, the second file of one run of two: the same salt as the\n"
          "first, a file salt of its own.", pw, "pattern 1000", second, "plaintext", "-e",
          file_salt=second_salt)

    data = crypt_encrypt(tool, "--openssl-format -e", pw, plaintext(short))
    write("openssl-binary", "OpenSSL-compatible format, binary form, as CRYPT --openssl-format -e "
          "writes it\n(salt: the first 8 bytes of the salt line).", pw, short, data, "plaintext",
          "--openssl-format -e")
    made["openssl-binary"] = data
    data = crypt_encrypt(tool, "--openssl-format -er", pw, plaintext(short))
    write("openssl-text", "OpenSSL-compatible format, text form, as CRYPT --openssl-format -er "
          "writes it.", pw, short, data, "plaintext", "--openssl-format -er")
    made["openssl-text"] = data
    data = openssl_encrypt(pw, plaintext("pattern 1000"), "8899aabbccddeeff")
    write("openssl-by-openssl", "Written by openssl enc -aes-256-cbc -pbkdf2 with the salt 8899aabbccddeeff.",
          pw, "pattern 1000", data, "plaintext")
    data = openssl_encrypt(pw, plaintext("pattern 1000"), "0a99aabbccddeeff")
    write("openssl-salt-begins-with-lf",
          "Written by openssl with a salt that begins with a line feed: still the binary form.",
          pw, "pattern 1000", data, "plaintext")
    made["openssl-by-openssl"] = openssl_encrypt(pw, plaintext(short), "8899aabbccddeeff")

    bad = "expect failure; nothing may be written"
    ns = made["native-binary-short"]
    write("native-wrong-password", "Native format, the wrong password: " + bad + ".", "correct horse",
          short, ns, "exit 3")
    write("native-flipped-last-byte", "Native format, last tag byte changed: " + bad + ".", pw, short,
          flip(ns, len(ns) - 1), "exit 3")
    write("native-flipped-salt", "Native format, a salt byte changed: " + bad + ".", pw, short,
          flip(ns, 20), "exit 3")
    nt = made["native-binary-two-chunks"]
    write("native-truncated-at-chunk-boundary",
          "Native format, the last chunk removed: the file ends without a last chunk.", pw,
          "pattern 65537", nt[:33 + 65536 + 16], "exit 3")
    write("native-appended-byte", "Native format, one byte appended: " + bad + ".", pw, short,
          ns + b"\0", "exit 3")
    write("native-unknown-version", "Native format, version byte 3: unrecognised.", pw, short,
          ns[:8] + b"\x03" + ns[9:], "exit 4")
    v2 = made["native-v2-binary-short"]
    write("native-v2-wrong-password", "Native format version 2, the wrong password: " + bad + ".",
          "correct horse", short, v2, "exit 3")
    write("native-v2-flipped-file-salt",
          "Native format version 2, a byte of the file salt changed: " + bad + ".", pw, short,
          flip(v2, 40), "exit 3")
    write("native-v2-cut-in-file-salt",
          "Native format version 2, cut inside the file salt: truncated.", pw, short, v2[:50],
          "exit 3")
    write("native-v2-read-as-version-1",
          "Native format version 2 with its version byte set to 1: " + bad + ".", pw, short,
          v2[:8] + b"\x01" + v2[9:], "exit 3")
    write("native-cost-out-of-bounds", "Native format, 0 Argon2id passes: refused before any work.",
          pw, short, ns[:9] + b"\0\0\0\0" + ns[13:], "exit 4")
    tx = made["native-text-short"]
    write("native-text-stray-character", "Native text form with a '!' in the base64: unrecognised.",
          pw, short, tx[:20] + b"!" + tx[20:], "exit 4")
    changed = tx[:30] + (b"B" if tx[30:31] != b"B" else b"C") + tx[31:]
    write("native-text-changed-character", "Native text form with one base64 character changed.",
          pw, short, changed, "exit 3")
    write("openssl-wrong-password",
          "OpenSSL-compatible format, the wrong password; the padding check fails for this one\n"
          "(it has no authentication: about one wrong password in 256 passes the check).",
          "correct horse", short, made["openssl-by-openssl"], "exit 3")
    write("not-encrypted", "Not encrypted at all: unrecognised.", pw, short, plaintext(short),
          "exit 4")


if __name__ == "__main__":
    main()
