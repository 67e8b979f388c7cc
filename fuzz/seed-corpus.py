#!/usr/bin/env python3
"""Writes the seed corpus of every fuzzing harness.

    fuzz/seed-corpus.py OUTPUT_FOLDER

OUTPUT_FOLDER/<harness>/ gets inputs made from the test vectors
(tests/data/vectors), the sequence files (tests/data/sequence) and every input
kept under tests/data/fuzz/<harness>/.
"""

import base64
import hashlib
import pathlib
import shutil
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
HARNESSES = ["native_decoder", "native_round_trip", "openssl_decoder", "text_form",
             "decrypt_run", "age_decoder", "xml_sequence_reader"]


def vector_bytes(path):
    text = path.read_text()
    marker = "encrypted-base64:\n"
    return base64.b64decode("".join(text.split(marker, 1)[1].split()))


def is_text_form(data):
    return len(data) > 8 and data[8:9] in (b"\n", b"\r")


def seeds():
    for path in sorted((ROOT / "tests/data/vectors").glob("*.txt")):
        data = vector_bytes(path)
        yield "decrypt_run", data
        if is_text_form(data):
            yield "text_form", data[8:]
        else:
            yield "text_form", data
            if data.startswith(b"Salted-V"):
                yield "native_decoder", data[8:]
            elif data.startswith(b"Salted__"):
                yield "openssl_decoder", data[8:]
    # The round trip takes control bytes: the first picks the plaintext's
    # length (at and around the chunk and batch boundaries), later ones the edits.
    for length_choice in range(19):
        for edits in (b"", b"\x00\x00\x01\x02\x00\x00\x00\x00\x05", b"\x00\x00\x02\x00\x03\x02\x00\x00\x00"):
            yield "native_round_trip", bytes([length_choice, 7, 3]) + edits
    # The age test kit: each file with and without a run, with and without
    # its file key (the first byte is the harness's choices).
    for path in sorted((ROOT / "tests/data/age-testkit").iterdir()):
        if path.name == "README.md":
            continue
        head, body = path.read_bytes().split(b"\n\n", 1)
        if b"compressed: zlib" in head:
            body = zlib.decompress(body)
        yield "decrypt_run", body
        for choices in (0x00, 0x08, 0x0c, 0x0f):
            yield "age_decoder", bytes([choices]) + body
    for path in sorted((ROOT / "tests/data/sequence").glob("*.xml")):
        yield "xml_sequence_reader", path.read_bytes()


def main():
    out = pathlib.Path(sys.argv[1])
    for harness in HARNESSES:
        (out / harness).mkdir(parents=True, exist_ok=True)
        kept = ROOT / "tests/data/fuzz" / harness
        if kept.is_dir():
            for path in kept.iterdir():
                if path.is_file():
                    shutil.copy(path, out / harness / path.name)
    for harness, data in seeds():
        name = "seed-" + hashlib.sha1(data).hexdigest()
        (out / harness / name).write_bytes(data)


if __name__ == "__main__":
    main()
