"""The C2SP CCTV age test kit (tests/data/age-testkit) through CRYPT -d.

Every vector with a passphrase runs with it, in the installed build and the
test build; the armor, header, stanza, MAC and stream vectors of other
recipient types run in the test build with their file key given through
VORNIK_CRYPT_TEST_AGE_FILE_KEY. Vectors that need an X25519 or hybrid
identity are skipped, and counted. Each must end exactly as the kit says:
success with the payload's SHA-256, or a failure of its kind (named in the
message, with exit status 3 or 4) that leaves nothing behind."""

import hashlib
import os
import subprocess
import sys
import tempfile
import unittest
import zlib

KIT = os.environ["AGE_TESTKIT"]
CRYPT_TEST = os.environ["CRYPT_TEST"]
CRYPT_INSTALLED = os.environ["CRYPT_INSTALLED"]

# What the message of each kind of failure names.
FAILURE_WORDS = {
    "header failure": "header",
    "HMAC failure": "MAC",
    "payload failure": "payload",
    "armor failure": "armor",
    "no match": "passphrase",
}
STATUSES = {
    "header failure": {3, 4},
    "HMAC failure": {3},
    "payload failure": {3},
    "armor failure": {3, 4},
    "no match": {3, 4},
}
# An empty input is in no format at all: CRYPT calls it not encrypted.
NOT_AGE = {"empty"}


def read(path):
    with open(path, "rb") as f:
        return f.read()


def load(path):
    raw = read(path)
    head, body = raw.split(b"\n\n", 1)
    fields = {}
    for line in head.decode().split("\n"):
        key, value = line.split(": ", 1)
        fields.setdefault(key, []).append(value)
    if fields.get("compressed") == ["zlib"]:
        body = zlib.decompress(body)
    return fields, body


def vectors():
    for name in sorted(os.listdir(KIT)):
        if name != "README.md":
            yield name, *load(os.path.join(KIT, name))


def needs_identity(name, fields):
    """Only an X25519 or hybrid identity can give the outcome the kit
    expects: the recipient types' own checks, or an identity that does not
    match."""
    if "passphrase" in fields:
        return False
    return name.startswith(("x25519", "hybrid")) or fields["expect"] == ["no match"]


def decrypt(crypt, body, passphrase, file_key=None):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "vector.age")
        with open(path, "wb") as f:
            f.write(body)
        env = {"PATH": "/usr/bin:/bin"}
        if file_key:
            env["VORNIK_CRYPT_TEST_AGE_FILE_KEY"] = file_key
        run = subprocess.run([crypt, "-d", passphrase, path], env=env, capture_output=True)
        output = os.path.join(folder, "vector")
        plain = read(output) if os.path.exists(output) else None
        return run.returncode, run.stderr.decode(errors="replace"), plain, sorted(os.listdir(folder))


class TestAgeVectors(unittest.TestCase):
    def check(self, name, fields, outcome):
        status, message, plain, left = outcome
        expect = fields["expect"][0]
        if name in NOT_AGE:
            self.assertEqual(status, 4, message)
            self.assertIn("not encrypted", message)
        elif expect == "success":
            self.assertEqual(status, 0, message)
            self.assertEqual(hashlib.sha256(plain).hexdigest(), fields["payload"][0])
            return
        else:
            self.assertIn(status, STATUSES[expect], message)
            self.assertIn(FAILURE_WORDS[expect], message)
            self.assertEqual(message.count("\n"), 1, message)
        self.assertEqual(left, ["vector.age"], "a refused file must leave nothing behind")

    def test_passphrase_vectors(self):
        count = 0
        for name, fields, body in vectors():
            if "passphrase" not in fields:
                continue
            count += 1
            for crypt in (CRYPT_INSTALLED, CRYPT_TEST):
                with self.subTest(vector=name, crypt=crypt):
                    self.check(name, fields, decrypt(crypt, body, fields["passphrase"][0]))
        self.assertGreaterEqual(count, 26)

    def test_vectors_with_their_file_key(self):
        ran = skipped = 0
        for name, fields, body in vectors():
            if "passphrase" in fields:
                continue
            if needs_identity(name, fields):
                skipped += 1
                continue
            ran += 1
            with self.subTest(vector=name):
                self.check(name, fields, decrypt(CRYPT_TEST, body, "unused", fields["file key"][0]))
        print(f"\n{ran} vectors ran with their file key, {skipped} skipped "
              "(they need an X25519 or hybrid identity)", file=sys.stderr)
        self.assertGreaterEqual(ran, 80)

    def test_installed_build_takes_no_file_key(self):
        # The injection is the test build's alone: the installed program
        # refuses the same file as one for other recipients.
        fields, body = load(os.path.join(KIT, "x25519"))
        status, message, plain, _ = decrypt(CRYPT_INSTALLED, body, "x", fields["file key"][0])
        self.assertEqual(status, 4, message)
        self.assertIn("X25519", message)
        self.assertIn("not supported", message)
        self.assertIsNone(plain)


if __name__ == "__main__":
    unittest.main(verbosity=2)
