"""An independent reading of the encrypted files of CRYPT, written from
docs/FORMAT.md alone and used only by tests: if CRYPT and its test vectors
shared a mistake in the nonce, the additional data or the chunking, this
reading would disagree with both.

Argon2id comes from libsodium through PyNaCl, AES-256-GCM, AES-256-CBC and
PBKDF2 and HKDF-SHA-256 from the cryptography package.
"""

import hashlib
import hmac

import nacl.pwhash.argon2id
from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives import hashes, padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF

NATIVE_MAGIC = b"Salted-V"
OPENSSL_MAGIC = b"Salted__"
VERSION_1, VERSION_2 = 1, 2
HEADER_SIZES = {VERSION_1: 33, VERSION_2: 65}
FILE_SALT_SIZE = 32
FILE_KEY_INFO = b"Vornik CRYPT file key, native format version 2"
CHUNK_SIZE = 65536
TAG_SIZE = 16
SEALED_CHUNK_SIZE = CHUNK_SIZE + TAG_SIZE
MIN_PASSES, MAX_PASSES = 1, 10
MIN_MEMORY_KIB, MAX_MEMORY_KIB = 8, 1024 * 1024
OPENSSL_ITERATIONS = 10000

WHITE_SPACE = b" \t\r\n"
BASE64_ALPHABET = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"

# The exit statuses of the document, as reasons for a refusal.
AUTHENTICATION_FAILED = 3
UNRECOGNISED_INPUT = 4


class Refused(Exception):
    """The input is refused; `status` is the exit status CRYPT must give."""

    def __init__(self, status, why):
        super().__init__(f"{why} (status {status})")
        self.status = status


def derive_key(password, salt, passes, memory_kib):
    return nacl.pwhash.argon2id.kdf(
        32, password, salt, opslimit=passes, memlimit=memory_kib * 1024
    )


def file_key(password_key, file_salt):
    """Version 2: the file's own key from the shared Argon2id output."""
    return HKDF(
        algorithm=hashes.SHA256(), length=32, salt=file_salt, info=FILE_KEY_INFO
    ).derive(password_key)


def header(salt, passes, memory_kib, version=VERSION_1, file_salt=b""):
    return (
        NATIVE_MAGIC
        + bytes([version])
        + passes.to_bytes(4, "big")
        + memory_kib.to_bytes(4, "big")
        + salt
        + (file_salt if version == VERSION_2 else b"")
    )


def nonce(counter, last):
    return counter.to_bytes(11, "big") + (b"\x01" if last else b"\x00")


def seal(key, additional_data, pieces):
    """Seals (plaintext, counter, last) pieces as they are given, however
    wrong: the forger's tool. Returns the concatenated sealed chunks."""
    aead = AESGCM(key)
    return b"".join(
        aead.encrypt(nonce(counter, last), plain, additional_data)
        for plain, counter, last in pieces
    )


def encrypt(plaintext, password, salt, passes=1, memory_kib=256, file_salt=None):
    """The binary form as the document describes it: version 2 with a file
    salt, version 1 without."""
    key = derive_key(password, salt, passes, memory_kib)
    if file_salt is None:
        head = header(salt, passes, memory_kib)
    else:
        head = header(salt, passes, memory_kib, VERSION_2, file_salt)
        key = file_key(key, file_salt)
    chunks = [
        plaintext[i : i + CHUNK_SIZE] for i in range(0, len(plaintext), CHUNK_SIZE)
    ] or [b""]
    pieces = [(chunk, i, i == len(chunks) - 1) for i, chunk in enumerate(chunks)]
    return head + seal(key, head, pieces)


def decrypt(data, password):
    """Plaintext of a native file in the binary form, or Refused."""
    if len(data) < 6 or not data.startswith(b"Salted"):
        raise Refused(UNRECOGNISED_INPUT, "not encrypted")
    if data[:8] != NATIVE_MAGIC:
        raise Refused(UNRECOGNISED_INPUT, "not the native format")
    if len(data) < HEADER_SIZES[VERSION_1]:
        raise Refused(AUTHENTICATION_FAILED, "truncated inside the header")
    version = data[8]
    if version not in HEADER_SIZES:
        raise Refused(UNRECOGNISED_INPUT, f"version {version}")
    header_size = HEADER_SIZES[version]
    if len(data) < header_size:
        raise Refused(AUTHENTICATION_FAILED, "truncated inside the header")
    head = data[:header_size]
    passes = int.from_bytes(head[9:13], "big")
    memory_kib = int.from_bytes(head[13:17], "big")
    if not (MIN_PASSES <= passes <= MAX_PASSES and MIN_MEMORY_KIB <= memory_kib <= MAX_MEMORY_KIB):
        raise Refused(UNRECOGNISED_INPUT, "cost out of bounds")
    payload = data[header_size:]
    if not payload:
        raise Refused(AUTHENTICATION_FAILED, "no chunk at all")
    pieces = [
        payload[i : i + SEALED_CHUNK_SIZE]
        for i in range(0, len(payload), SEALED_CHUNK_SIZE)
    ]
    if len(pieces[-1]) < TAG_SIZE:
        raise Refused(AUTHENTICATION_FAILED, "last piece shorter than a tag")
    if len(pieces[-1]) == TAG_SIZE and len(pieces) > 1:
        raise Refused(AUTHENTICATION_FAILED, "empty last chunk after others")
    key = derive_key(password, head[17:33], passes, memory_kib)
    if version == VERSION_2:
        key = file_key(key, head[33:65])
    aead = AESGCM(key)
    plain = []
    for i, piece in enumerate(pieces):
        try:
            plain.append(aead.decrypt(nonce(i, i == len(pieces) - 1), piece, head))
        except InvalidTag:
            raise Refused(AUTHENTICATION_FAILED, f"tag of chunk {i}") from None
    return b"".join(plain)


def to_text_form(data):
    """The magic, a line feed, and the base64 of the rest in lines of 64."""
    body = _base64_encode(data[8:])
    lines = [body[i : i + 64] + b"\n" for i in range(0, len(body), 64)]
    return data[:8] + b"\n" + b"".join(lines)


def from_text_form(text):
    """The bytes a text form stands for, or Refused."""
    characters = bytes(c for c in text[8:] if c not in WHITE_SPACE)
    for c in characters:
        if c not in BASE64_ALPHABET and c != ord("="):
            raise Refused(UNRECOGNISED_INPUT, f"stray byte 0x{c:02X}")
    return text[:8] + _base64_decode_strict(characters)


def is_text_form(data):
    """Telling the forms apart, by the document's rule."""
    if len(data) <= 8 or data[8] not in WHITE_SPACE:
        return False
    if data[:8] == NATIVE_MAGIC:
        return True
    rest = data[8:]
    other = sum(1 for c in rest if c not in BASE64_ALPHABET + b"=" + WHITE_SPACE)
    return other * 4 <= len(rest)


def decrypt_openssl(data, password):
    """What `openssl enc -d -aes-256-cbc -pbkdf2` does with its defaults."""
    if data[:8] != OPENSSL_MAGIC or len(data) < 16:
        raise Refused(AUTHENTICATION_FAILED, "no salt")
    key_iv = hashlib.pbkdf2_hmac("sha256", password, data[8:16], OPENSSL_ITERATIONS, 48)
    decryptor = Cipher(algorithms.AES(key_iv[:32]), modes.CBC(key_iv[32:])).decryptor()
    try:
        padded = decryptor.update(data[16:]) + decryptor.finalize()
        unpadder = padding.PKCS7(128).unpadder()
        return unpadder.update(padded) + unpadder.finalize()
    except ValueError:
        raise Refused(AUTHENTICATION_FAILED, "bad padding") from None


def same(a, b):
    return hmac.compare_digest(a, b)


def _base64_encode(data):
    out = bytearray()
    for i in range(0, len(data), 3):
        group = data[i : i + 3]
        value = int.from_bytes(group + bytes(3 - len(group)), "big")
        characters = [BASE64_ALPHABET[(value >> shift) & 63] for shift in (18, 12, 6, 0)]
        out += bytes(characters[: len(group) + 1]) + b"=" * (3 - len(group))
    return bytes(out)


def _base64_decode_strict(characters):
    """RFC 4648 base64 with `=` padding: every group complete, `=` only at the
    end of the last one, and the bits below its last whole byte zero."""
    if len(characters) % 4 != 0:
        raise Refused(AUTHENTICATION_FAILED, "incomplete last group")
    out = bytearray()
    for i in range(0, len(characters), 4):
        group = characters[i : i + 4]
        pad = len(group) - len(group.rstrip(b"="))
        if b"=" in group.rstrip(b"=") or pad > 2 or (pad and i + 4 != len(characters)):
            raise Refused(AUTHENTICATION_FAILED, "misplaced padding")
        value = 0
        for c in group[: 4 - pad]:
            value = (value << 6) | BASE64_ALPHABET.index(c)
        value <<= 6 * pad
        if value & ((1 << (8 * pad)) - 1):
            raise Refused(AUTHENTICATION_FAILED, "bits set before the padding")
        out += value.to_bytes(3, "big")[: 3 - pad]
    return bytes(out)
