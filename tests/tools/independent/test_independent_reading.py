"""The independent reading of the format against CRYPT and the stored test
vectors: known answers for the primitives, every native vector decoded byte
for byte (and those CRYPT made, re-encoded byte for byte), files passed
between the two readings in both directions, and well-sealed but malformed
streams that CRYPT must refuse.

Run by CTest with the environment variables CRYPT (the test build, cheap key
derivation) and VECTORS (tests/data/vectors).
"""

import base64
import hashlib
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import native_format as nf  # noqa: E402

CRYPT = os.environ.get("CRYPT", "")
VECTORS = pathlib.Path(os.environ.get("VECTORS", ""))
# What the test build writes: 1 pass, 256 KiB.
TEST_COST = (1, 256)


def pattern(length):
    return bytes(i % 251 for i in range(length))


def load_vector(path):
    fields, data, in_data = {}, [], False
    for line in path.read_text().splitlines():
        if in_data:
            data.append(line)
        elif line.startswith("#"):
            continue
        elif line == "encrypted-base64:":
            in_data = True
        elif ": " in line:
            key, value = line.split(": ", 1)
            fields[key] = value
    return fields, base64.b64decode("".join(data))


def plaintext_of(description):
    kind, _, rest = description.partition(" ")
    if kind == "empty":
        return b""
    if kind == "text":
        return rest.encode()
    return pattern(int(rest))


def run_crypt(*arguments, timeout=120):
    return subprocess.run(
        [CRYPT, *arguments],
        env={"SHRED": "/nonexistent"},
        capture_output=True,
        timeout=timeout,
        check=False,
    )


class KnownAnswers(unittest.TestCase):
    """Published vectors, so that a wrong call into either library shows."""

    def test_aes_256_gcm(self):
        # The GCM standard's published test cases 13, 14 and 16 (256-bit keys).
        cases = [
            ("00" * 32, "00" * 12, "", "", "530f8afbc74536b9a963b4f1c4cb738b"),
            (
                "00" * 32,
                "00" * 12,
                "00" * 16,
                "",
                "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919",
            ),
            (
                "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
                "cafebabefacedbaddecaf888",
                "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b39",
                "feedfacedeadbeeffeedfacedeadbeefabaddad2",
                "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
                "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662"
                "76fc6ece0f4e1768cddf8853bb2d551b",
            ),
        ]
        for key, iv, plain, aad, sealed in cases:
            with self.subTest(key=key[:8], plain=plain[:8]):
                raw = nf.AESGCM(bytes.fromhex(key)).encrypt(
                    bytes.fromhex(iv), bytes.fromhex(plain), bytes.fromhex(aad)
                )
                self.assertEqual(raw.hex(), sealed)

    def test_argon2id(self):
        # RFC 9106's Argon2id vector uses four lanes, a secret and associated
        # data, which libsodium's crypto_pwhash (one lane, neither of the
        # others) cannot take; this is the first Argon2id vector of
        # libsodium's own test suite (test/default/pwhash_argon2id), which
        # goes through exactly the call the reading makes.
        password = bytes.fromhex(
            "a347ae92bce9f80f6f595a4480fc9c2fe7e7d7148d371e9487d75f5c23008ffae0"
            "65577a928febd9b1973a5a95073acdbeb6a030cfc0d79caa2dc5cd011cef02c08d"
            "a232d76d52dfbca38ca8dcbd665b17d1665f7cf5fe59772ec909733b24de97d6f5"
            "8d220b20c60d7c07ec1fd93c52c31020300c6c1facd77937a597c7a6"
        )
        salt = bytes.fromhex("5541fbc995d5c197ba290346d2c559de")
        expected = (
            "18acec5d6507739f203d1f5d9f1d862f7c2cdac4f19d2bdff64487e60d969e3ced6153"
            "37b9eec6ac4461c6ca07f0939741e57c24d0005c7ea171a0ee1e7348249d135b38f222"
            "e4dad7b9a033ed83f5ca27277393e316582033c74affe2566a2bea47f91f0fd9fe49ec"
            "e7e1f79f3ad6e9b23e0277c8ecc4b313225748dd2a80f5679534a0700e246a79a49b3f"
            "74eb89ec6205fe1eeb941c73b1fcf1"
        )
        got = nf.nacl.pwhash.argon2id.kdf(155, password, salt, opslimit=5, memlimit=7256678)
        self.assertEqual(got.hex(), expected)

    def test_hkdf_sha256(self):
        # RFC 5869, test case 1.
        got = nf.HKDF(
            algorithm=nf.hashes.SHA256(),
            length=42,
            salt=bytes.fromhex("000102030405060708090a0b0c"),
            info=bytes.fromhex("f0f1f2f3f4f5f6f7f8f9"),
        ).derive(bytes.fromhex("0b" * 22))
        self.assertEqual(
            got.hex(),
            "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865",
        )

    def test_base64_round_trip(self):
        for length in range(0, 10):
            data = pattern(length)
            text = nf._base64_encode(data)
            self.assertEqual(text, base64.b64encode(data))
            self.assertEqual(nf._base64_decode_strict(text), data)


class StoredVectors(unittest.TestCase):
    def vectors(self, prefix):
        paths = sorted(VECTORS.glob(prefix + "*.txt"))
        self.assertTrue(paths, f"no vectors in {VECTORS}")
        return [(path.stem, *load_vector(path)) for path in paths]

    def read(self, data, password):
        if nf.is_text_form(data):
            data = nf.from_text_form(data)
        return nf.decrypt(data, password)

    def test_native_vectors(self):
        for name, fields, data in self.vectors("native-"):
            with self.subTest(vector=name):
                password = fields["password"].encode()
                if fields["expect"] == "plaintext":
                    plain = self.read(data, password)
                    self.assertEqual(plain, plaintext_of(fields["plaintext"]))
                    self.assertEqual(hashlib.sha256(plain).hexdigest(), fields["plaintext-sha256"])
                else:
                    status = int(fields["expect"].split()[1])
                    with self.assertRaises(nf.Refused) as refused:
                        self.read(data, password)
                    self.assertEqual(refused.exception.status, status)

    def test_native_vectors_reencoded(self):
        # Those CRYPT made: the same password, salt (and file salt, in
        # version 2) and plaintext give the same bytes here.
        made = [v for v in self.vectors("native-") if v[1].get("made-with") in ("-e", "-er")]
        self.assertTrue(any("file-salt" in fields for _, fields, _ in made))
        self.assertTrue(any("file-salt" not in fields for _, fields, _ in made))
        for name, fields, data in made:
            with self.subTest(vector=name):
                file_salt = fields.get("file-salt")
                binary = nf.encrypt(
                    plaintext_of(fields["plaintext"]),
                    fields["password"].encode(),
                    bytes.fromhex(fields["salt"]),
                    *TEST_COST,
                    file_salt=bytes.fromhex(file_salt) if file_salt else None,
                )
                if fields["made-with"] == "-er":
                    binary = nf.to_text_form(binary)
                self.assertEqual(binary, data)

    def test_openssl_vectors(self):
        for name, fields, data in self.vectors("openssl-"):
            with self.subTest(vector=name):
                if nf.is_text_form(data):
                    data = nf.OPENSSL_MAGIC + nf.from_text_form(data)[8:]
                password = fields["password"].encode()
                if fields["expect"] == "plaintext":
                    self.assertEqual(
                        nf.decrypt_openssl(data, password), plaintext_of(fields["plaintext"])
                    )
                else:
                    with self.assertRaises(nf.Refused):
                        nf.decrypt_openssl(data, password)


class BothReadings(unittest.TestCase):
    """Fresh files, random salts: what one side writes the other reads."""

    SIZES = [0, 1, nf.CHUNK_SIZE - 1, nf.CHUNK_SIZE, nf.CHUNK_SIZE + 1,
             64 * nf.CHUNK_SIZE, 64 * nf.CHUNK_SIZE + 1, 130 * nf.CHUNK_SIZE + 7]

    def test_crypt_writes_reading_reads(self):
        with tempfile.TemporaryDirectory() as folder:
            for size in self.SIZES:
                for switch in ("-e", "-er"):
                    with self.subTest(size=size, switch=switch):
                        path = pathlib.Path(folder, f"p{size}{switch}")
                        plain = os.urandom(size)
                        path.write_bytes(plain)
                        self.assertEqual(run_crypt(switch, "pw", str(path)).returncode, 0)
                        data = pathlib.Path(str(path) + ".crypt").read_bytes()
                        self.assertEqual(nf.is_text_form(data), switch == "-er")
                        if switch == "-er":
                            data = nf.from_text_form(data)
                        self.assertTrue(nf.same(nf.decrypt(data, b"pw"), plain))

    def test_reading_writes_crypt_reads(self):
        with tempfile.TemporaryDirectory() as folder:
            for size in self.SIZES:
                for version in (nf.VERSION_1, nf.VERSION_2):
                    with self.subTest(size=size, version=version):
                        plain = os.urandom(size)
                        path = pathlib.Path(folder, f"q{size}v{version}")
                        file_salt = os.urandom(32) if version == nf.VERSION_2 else None
                        pathlib.Path(str(path) + ".crypt").write_bytes(
                            nf.encrypt(plain, b"pw", os.urandom(16), 2, 64, file_salt)
                        )
                        self.assertEqual(
                            run_crypt("-d", "pw", str(path) + ".crypt").returncode, 0
                        )
                        self.assertTrue(nf.same(path.read_bytes(), plain))

    def test_files_of_one_run(self):
        # CRYPT writes three files in one run: one salt, three file salts;
        # the reading reads each. Then the reading writes three files with one
        # salt, and CRYPT reads them in one run.
        with tempfile.TemporaryDirectory() as folder:
            paths = [pathlib.Path(folder, f"batch{i}") for i in range(3)]
            plains = [os.urandom(n) for n in (0, 100, nf.CHUNK_SIZE + 1)]
            for path, plain in zip(paths, plains):
                path.write_bytes(plain)
            self.assertEqual(run_crypt("-e", "pw", *map(str, paths)).returncode, 0)
            files = [pathlib.Path(str(p) + ".crypt").read_bytes() for p in paths]
            self.assertEqual({f[8] for f in files}, {nf.VERSION_2})
            self.assertEqual(len({f[9:33] for f in files}), 1)
            self.assertEqual(len({f[33:65] for f in files}), 3)
            for data, plain in zip(files, plains):
                self.assertTrue(nf.same(nf.decrypt(data, b"pw"), plain))

            salt = os.urandom(16)
            for path, plain in zip(paths, plains):
                pathlib.Path(str(path) + ".crypt").write_bytes(
                    nf.encrypt(plain, b"pw", salt, 1, 64, os.urandom(32))
                )
                path.unlink()
            crypted = [str(p) + ".crypt" for p in paths]
            self.assertEqual(run_crypt("-d", "pw", *crypted).returncode, 0)
            for path, plain in zip(paths, plains):
                self.assertTrue(nf.same(path.read_bytes(), plain))

    def test_one_salt_under_several_costs(self):
        # Files with one salt but other costs have other keys: CRYPT reads
        # them in one run, each under its own cost, in either order, and a
        # wrong password refused under one cost leaves the other cost's
        # files tried.
        costs = [(1, 64), (2, 64), (1, 128), (1, 64)]
        salt = os.urandom(16)
        for version in (nf.VERSION_1, nf.VERSION_2):
            for order in (costs, costs[::-1]):
                with self.subTest(version=version, order=order), tempfile.TemporaryDirectory() as folder:
                    paths = [pathlib.Path(folder, f"c{i}") for i in range(len(order))]
                    plains = [os.urandom(100 + i) for i in range(len(order))]
                    for path, plain, cost in zip(paths, plains, order):
                        file_salt = os.urandom(32) if version == nf.VERSION_2 else None
                        pathlib.Path(str(path) + ".crypt").write_bytes(
                            nf.encrypt(plain, b"pw", salt, *cost, file_salt)
                        )
                    crypted = [str(p) + ".crypt" for p in paths]
                    result = run_crypt("-d", "pw", *crypted)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    for path, plain in zip(paths, plains):
                        self.assertTrue(nf.same(path.read_bytes(), plain))
                        path.unlink()

            with self.subTest(version=version, password="wrong"), tempfile.TemporaryDirectory() as folder:
                file_salt = os.urandom(32) if version == nf.VERSION_2 else None
                first = pathlib.Path(folder, "first.crypt")
                first.write_bytes(nf.encrypt(b"a", b"other", salt, 1, 64, file_salt))
                second = pathlib.Path(folder, "second.crypt")
                second.write_bytes(nf.encrypt(b"b", b"pw", salt, 2, 64, file_salt))
                third = pathlib.Path(folder, "third.crypt")
                third.write_bytes(nf.encrypt(b"c", b"other", salt, 1, 64, file_salt))
                result = run_crypt("-d", "pw", str(first), str(second), str(third))
                self.assertEqual(result.returncode, 3)
                outcomes = [
                    line.split()[0] + " " + line.split()[1]
                    for line in result.stdout.decode().splitlines()
                    if line.split()[0] in ("ok", "failed", "untried")
                ]
                self.assertEqual(outcomes, ["failed 1", "ok 2", "untried 3"])
                self.assertEqual(pathlib.Path(folder, "second").read_bytes(), b"b")


class ForgedStreams(unittest.TestCase):
    """Chunks sealed correctly under the right key, put together wrongly."""

    PASSWORD = b"forged"
    COST = (1, 8)

    @classmethod
    def setUpClass(cls):
        cls.salt = bytes(range(16))
        cls.head = nf.header(cls.salt, *cls.COST)
        cls.key = nf.derive_key(cls.PASSWORD, cls.salt, *cls.COST)
        cls.full = pattern(nf.CHUNK_SIZE)
        cls.short = b"the last words"

    def stream(self, pieces, aad=None, between=b""):
        return self.head + between + nf.seal(self.key, self.head if aad is None else aad, pieces)

    def crypt_reads(self, data, text_form=False):
        with tempfile.TemporaryDirectory() as folder:
            path = pathlib.Path(folder, "forged.crypt")
            path.write_bytes(nf.to_text_form(data) if text_form else data)
            result = run_crypt("-dr" if text_form else "-d", self.PASSWORD.decode(), str(path))
            out = pathlib.Path(folder, "forged")
            return result.returncode, out.read_bytes() if out.exists() else None

    def test_well_formed_streams_are_read(self):
        # The forger's own tool makes files CRYPT accepts: what it refuses
        # below is refused for the malformation alone.
        cases = {
            "empty": ([(b"", 0, True)], b""),
            "one short chunk": ([(self.short, 0, True)], self.short),
            "full then short": ([(self.full, 0, False), (self.short, 1, True)], self.full + self.short),
        }
        for name, (pieces, plain) in cases.items():
            for text_form in (False, True):
                with self.subTest(stream=name, text_form=text_form):
                    data = self.stream(pieces)
                    self.assertEqual(nf.decrypt(data, self.PASSWORD), plain)
                    self.assertEqual(self.crypt_reads(data, text_form), (0, plain))

    def test_malformed_streams_are_refused(self):
        full, short = self.full, self.short
        batch = [(full, i, False) for i in range(64)]
        cases = {
            "empty final chunk after a full one": [(full, 0, False), (b"", 1, True)],
            "empty final chunk after a whole batch": batch + [(b"", 64, True)],
            "two final chunks": [(full, 0, True), (short, 1, True)],
            "final flag on a middle chunk": [(full, 0, False), (full, 1, True), (short, 2, True)],
            "final flag across the batch boundary": batch[:63] + [(full, 63, True), (short, 64, True)],
            "skipped counter": [(full, 0, False), (short, 2, True)],
            "repeated counter": [(full, 0, False), (short, 0, True)],
            "no final chunk": [(full, 0, False), (full, 1, False)],
        }
        forged = {name: self.stream(pieces) for name, pieces in cases.items()}
        # A header with trailing bytes, sealed as if they belonged to it, and
        # a byte slipped in between a true header and its chunks.
        forged["header with a trailing byte"] = self.stream(
            [(short, 0, True)], aad=self.head + b"\x00", between=b"\x00"
        )
        forged["byte between header and chunks"] = self.stream([(short, 0, True)], between=b"\x00")
        for name, data in forged.items():
            for text_form in (False, True):
                with self.subTest(stream=name, text_form=text_form):
                    with self.assertRaises(nf.Refused) as refused:
                        nf.decrypt(data, self.PASSWORD)
                    self.assertEqual(refused.exception.status, nf.AUTHENTICATION_FAILED)
                    self.assertEqual(self.crypt_reads(data, text_form), (3, None))


if __name__ == "__main__":
    if not CRYPT or not os.access(CRYPT, os.X_OK) or not VECTORS.is_dir():
        sys.exit("set CRYPT to the test build of CRYPT and VECTORS to tests/data/vectors")
    unittest.main(verbosity=2)
