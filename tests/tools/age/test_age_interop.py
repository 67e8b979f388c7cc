"""CRYPT and Debian's `age` read each other's passphrase files, binary and
armored, at the edges of the 64 KiB chunk and a few MiB beyond; `age` gets
its passphrase on a pseudo-terminal (age_terminal.py)."""

import os
import re
import subprocess
import tempfile
import unittest

from age_terminal import run_age

CRYPT_TEST = os.environ["CRYPT_TEST"]
CRYPT_INSTALLED = os.environ["CRYPT_INSTALLED"]
PASSPHRASE = "correct horse battery staple"
SIZES = (0, 1, 65535, 65536, 65537, 3 * 1024 * 1024 + 17)
ENV = {"PATH": "/usr/bin:/bin"}


def pattern(size):
    return bytes((i * 7 + i // 251) % 256 for i in range(size))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def crypt(program, *arguments):
    return subprocess.run([program, *arguments], env=ENV, capture_output=True)


class TestAgeInterop(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def test_crypt_writes_what_age_reads(self):
        for size in SIZES:
            for switch in ("-e", "-er"):
                with self.subTest(size=size, switch=switch):
                    plain = pattern(size)
                    write(self.path("plain"), plain)
                    run = crypt(CRYPT_TEST, "--format", "age", switch, PASSPHRASE,
                                self.path("plain"))
                    self.assertEqual(run.returncode, 0, run.stderr)
                    encrypted = read(self.path("plain.age"))
                    armored = switch == "-er"
                    self.assertEqual(encrypted.startswith(b"-----BEGIN AGE ENCRYPTED FILE-----\n"),
                                     armored)
                    self.assertEqual(os.path.exists(self.path("plain")), not armored)
                    status, said = run_age(["-d", "-o", self.path("back"), self.path("plain.age")],
                                           PASSPHRASE)
                    self.assertEqual(status, 0, said)
                    # age makes its output at the first byte it writes: an
                    # empty plaintext gives no file.
                    back = self.path("back")
                    self.assertEqual(read(back) if size or os.path.exists(back) else b"", plain)
                    for name in os.listdir(self.folder.name):
                        os.remove(self.path(name))

    def test_crypt_reads_what_age_writes(self):
        for size in SIZES:
            for armor in (False, True):
                with self.subTest(size=size, armor=armor):
                    plain = pattern(size)
                    write(self.path("data"), plain)
                    arguments = ["-p", *(["-a"] if armor else []), "-o", self.path("data.age"),
                                 self.path("data")]
                    status, said = run_age(arguments, PASSPHRASE)
                    self.assertEqual(status, 0, said)
                    os.remove(self.path("data"))
                    # age writes its default work factor, 2^18: the installed
                    # build reads it as any file.
                    switch = "-dr" if armor else "-d"
                    run = crypt(CRYPT_INSTALLED, switch, PASSPHRASE, self.path("data.age"))
                    self.assertEqual(run.returncode, 0, run.stderr)
                    self.assertEqual(read(self.path("data")), plain)
                    self.assertEqual(os.path.exists(self.path("data.age")), not armor)
                    for name in os.listdir(self.folder.name):
                        os.remove(self.path(name))

    def test_wrong_passphrase_from_age_is_refused(self):
        write(self.path("data"), b"secret")
        status, said = run_age(["-p", "-o", self.path("data.age"), self.path("data")], PASSPHRASE)
        self.assertEqual(status, 0, said)
        write(self.path("data"), b"kept as it was")
        run = crypt(CRYPT_TEST, "-d", "not the passphrase", self.path("data.age"))
        self.assertEqual(run.returncode, 3, run.stderr)
        self.assertIn(b"wrong passphrase", run.stderr)
        self.assertEqual(read(self.path("data")), b"kept as it was")

    def test_installed_build_writes_age_default_work_factor(self):
        write(self.path("plain"), b"a letter")
        run = crypt(CRYPT_INSTALLED, "--format", "age", "-e", PASSPHRASE, self.path("plain"))
        self.assertEqual(run.returncode, 0, run.stderr)
        lines = read(self.path("plain.age")).split(b"\n")
        self.assertEqual(lines[0], b"age-encryption.org/v1")
        self.assertRegex(lines[1].decode(), r"^-> scrypt [A-Za-z0-9+/]{22} 18$")
        status, said = run_age(["-d", "-o", self.path("back"), self.path("plain.age")], PASSPHRASE)
        self.assertEqual(status, 0, said)
        self.assertEqual(read(self.path("back")), b"a letter")


if __name__ == "__main__":
    unittest.main(verbosity=2)
