"""The phone link's transport as docs/peer-link-protocol.md gives it: identity, TLS, outer frames and resources."""

import ctypes
import hashlib
import json
import os
import ssl
import struct
import subprocess
import sys
import time
import uuid
from datetime import datetime, timezone

# Outer frame channels and their body bounds.
CONTROL, MESSAGE, RESOURCE, CHUNK = 1, 2, 3, 4
BODY_BOUNDS = {CONTROL: (2, 1024), MESSAGE: (4, 524300), RESOURCE: (2, 1024), CHUNK: (13, 262156)}
CHUNK_DATA = 262144
JSON_BODY_LIMIT = 65536
PING_EVERY = 5.0
SILENCE_LIMIT = 20.0
ANNOUNCE_EVERY = 2.0
OPEN_RESOURCES = 4

# Resource name forms: prefix, suffix, largest size.
RESOURCE_FORMS = {
    "photo": ("qvd-capture-", ".jpg", 20971520),
    "catalog": ("qvd-catalog-", ".sqlite", 8 << 30),
    "records": ("qvd-colrec-", ".json", 512 << 20),
    "image": ("qvd-colimg-", ".bin", 12582912),
}


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def now_text():
    instant = datetime.now(timezone.utc)
    return instant.strftime("%Y-%m-%dT%H:%M:%S.") + "%03dZ" % (instant.microsecond // 1000)


def compact(value):
    return json.dumps(value, sort_keys=True, separators=(",", ":"), ensure_ascii=False).encode("utf-8")


def sha256_file(path):
    digest = hashlib.sha256()
    with open(path, "rb") as file:
        for block in iter(lambda: file.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def resource_kind(name):
    """The kind of a resource name, or None when it is none of the forms."""
    for kind, (prefix, suffix, _) in RESOURCE_FORMS.items():
        if name.startswith(prefix) and name.endswith(suffix) and "/" not in name:
            middle = name[len(prefix):len(name) - len(suffix)]
            try:
                if len(middle) == 36 and str(uuid.UUID(middle)).upper() == middle.upper():
                    return kind, middle.upper()
            except ValueError:
                return None
    return None


# ---- Identity ----

def load_identity(folder):
    os.makedirs(folder, exist_ok=True)
    certificate = os.path.join(folder, "phone.pem")
    key = os.path.join(folder, "phone.key")
    if not (os.path.exists(certificate) and os.path.exists(key)):
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-days", "10950", "-subj", "/CN=Independent Phone", "-keyout", key, "-out",
                        certificate], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.chmod(key, 0o600)
    with open(certificate) as file:
        der = ssl.PEM_cert_to_DER_cert(file.read())
    return certificate, key, hashlib.sha256(der).hexdigest()


_accept_any = None


def accept_any_client_certificate(context):
    """Asks for the desktop's certificate and takes it whoever signed it: it is judged by its fingerprint.

    The standard library has no verify callback, so the context's own OpenSSL object gets one that accepts.
    """
    global _accept_any
    import _ssl
    library = ctypes.CDLL(_ssl.__file__)
    handle = ctypes.c_void_p.from_address(id(context) + ctypes.sizeof(ctypes.c_ssize_t) * 2).value
    library.SSL_CTX_get_verify_mode.restype = ctypes.c_int
    library.SSL_CTX_get_verify_mode.argtypes = [ctypes.c_void_p]
    if library.SSL_CTX_get_verify_mode(handle) != 1:
        raise RuntimeError("cannot reach the TLS context")
    callback_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
    _accept_any = callback_type(lambda store, argument: 1)
    library.SSL_CTX_set_cert_verify_callback.restype = None
    library.SSL_CTX_set_cert_verify_callback.argtypes = [ctypes.c_void_p, callback_type, ctypes.c_void_p]
    library.SSL_CTX_set_cert_verify_callback(handle, _accept_any, None)


def server_context(certificate, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_3
    context.maximum_version = ssl.TLSVersion.TLSv1_3
    context.num_tickets = 0
    context.load_cert_chain(certificate, key)
    context.verify_mode = ssl.CERT_OPTIONAL
    accept_any_client_certificate(context)
    return context


# ---- The link ----

class LinkClosed(Exception):
    pass


class Link:
    """One TLS connection: outer frames in and out over a non-blocking socket."""

    def __init__(self, tls):
        self.tls = tls
        self.tls.setblocking(False)
        self.incoming = bytearray()
        self.outgoing = bytearray()
        self.last_read = time.monotonic()
        self.last_ping = time.monotonic()

    def send(self, channel, body):
        low, high = BODY_BOUNDS[channel]
        if not low <= len(body) <= high:
            raise ValueError("a frame outside its channel's bounds")
        self.outgoing += struct.pack(">IB", len(body), channel) + body

    def control(self, message):
        self.send(CONTROL, compact(message))

    def flush(self):
        while self.outgoing:
            try:
                sent = self.tls.send(self.outgoing[:65536])
            except (ssl.SSLWantWriteError, ssl.SSLWantReadError, BlockingIOError):
                return
            except OSError as error:
                raise LinkClosed("write failed: %s" % error)
            del self.outgoing[:sent]

    def frames(self):
        """The whole frames read so far; the frame length is checked before the body is waited for."""
        while True:
            try:
                data = self.tls.recv(1 << 18)
            except (ssl.SSLWantReadError, ssl.SSLWantWriteError, BlockingIOError):
                break
            except ssl.SSLZeroReturnError:
                raise LinkClosed("close_notify")
            except OSError as error:
                raise LinkClosed("read failed: %s" % error)
            if not data:
                raise LinkClosed("end of stream")
            self.incoming += data
            self.last_read = time.monotonic()
            if not self.tls.pending():
                break
        while len(self.incoming) >= 5:
            length, channel = struct.unpack(">IB", self.incoming[:5])
            if channel not in BODY_BOUNDS:
                raise LinkClosed("unknown channel %d" % channel)
            low, high = BODY_BOUNDS[channel]
            if not low <= length <= high:
                raise LinkClosed("length %d outside channel %d" % (length, channel))
            if len(self.incoming) < 5 + length:
                break
            body = bytes(self.incoming[5:5 + length])
            del self.incoming[:5 + length]
            yield channel, body


# ---- Resources ----

class IncomingResource:
    def __init__(self, folder, name, size, kind, transfer):
        self.name, self.size, self.kind, self.transfer = name, size, kind, transfer
        self.received = 0
        self.partial = os.path.join(folder, ".partial-" + name)
        self.final = os.path.join(folder, name)
        self.file = open(self.partial, "wb")

    def write(self, offset, data):
        if offset != self.received or self.received + len(data) > self.size:
            raise LinkClosed("chunk not at the next offset or past the size")
        self.file.write(data)
        self.received += len(data)

    def finish(self):
        self.file.close()
        if self.received != self.size:
            os.remove(self.partial)
            return False
        os.replace(self.partial, self.final)
        return True

    def drop(self):
        self.file.close()
        if os.path.exists(self.partial):
            os.remove(self.partial)


class OutgoingResource:
    def __init__(self, number, path, name, done):
        self.number, self.path, self.name, self.done = number, path, name, done
        self.size = os.path.getsize(path)
        self.file = open(path, "rb")
        self.offset = 0
        self.ended = False
