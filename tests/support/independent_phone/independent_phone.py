#!/usr/bin/env python3
"""A companion phone for tests, written from docs/peer-link-protocol.md alone.

It announces itself, takes the desktop's connection, pairs (accepting at once), takes a catalog the desktop
offers and installs it after checking its size, checksum and fingerprint, and answers a collection sync with the
records of a small store of its own. It speaks on stdout in lines a test reads:

  ready fingerprint=<own fingerprint> tcp=<port>
  code <six digits>
  connected <desktop fingerprint>
  catalog-offer <version> <bytes>
  catalog-installed <fingerprint> <bytes> <transport>
  catalog-failed <reason>
  collection-complete uploaded=<n> downloaded=<n> images=<n>
  collection-failed <code> <detail>
  closed <reason>

and takes "quit" on stdin. Run with "--fingerprint <catalog file>" it prints the catalog's fingerprint and ends.
"""

import argparse
import ctypes
import hashlib
import json
import os
import secrets
import select
import socket
import sqlite3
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


# ---- The catalog fingerprint ----

def official_rows(table, columns, condition="1"):
    return ("SELECT {1} FROM {0} t WHERE t.card_id IS NULL AND {2} UNION ALL SELECT {1} FROM cards c JOIN {0} t "
            "ON t.card_id = c.id WHERE c.primary_provider != 'user' AND {2}").format(table, columns, condition)


def catalog_fingerprint(path):
    database = sqlite3.connect("file:" + path + "?mode=ro", uri=True)
    try:
        def row(sql):
            return database.execute(sql).fetchone()

        def number(value):
            return 0 if value is None else int(value)

        def text(value):
            return "" if value is None else str(value)

        schema = number(row("PRAGMA user_version")[0])
        series = row("SELECT COUNT(*), MAX(rowid) FROM series WHERE provider != 'user'")
        sets = row("SELECT COUNT(*), MAX(rowid), MAX(last_synchronized_at) FROM sets WHERE provider != 'user'")
        cards = row("SELECT COUNT(*), MAX(rowid), MAX(updated_at) FROM cards WHERE primary_provider != 'user'")
        images = row("SELECT COUNT(*), MAX(updated_at) FROM (" + official_rows(
            "card_images", "t.updated_at AS updated_at",
            "t.kind NOT IN ('scanOriginal', 'scanNormalized', 'scanRecognition', 'collectionPhoto')") + ")")
        features = row("SELECT COUNT(*) FROM (" + official_rows("image_features", "1 AS one") + ")")
        prices = row("SELECT COUNT(*), MAX(row_id), MAX(retrieved_at) FROM (" + official_rows(
            "price_snapshots", "t.rowid AS row_id, t.retrieved_at AS retrieved_at") + ")")
        pokemon = row("SELECT COUNT(*) FROM pokemon")
        variants = row("SELECT COUNT(*) FROM cards c JOIN card_variants t ON t.card_id = c.id "
                       "WHERE c.primary_provider != 'user'")
        subsets = row("SELECT COUNT(*) FROM subsets ss JOIN sets st ON st.id = ss.set_id WHERE st.provider != 'user'")
        counts = row("SELECT (SELECT COUNT(*) FROM cards WHERE primary_provider != 'user'), "
                     "(SELECT COUNT(*) FROM sets WHERE provider != 'user'), "
                     "(SELECT COUNT(*) FROM series WHERE provider != 'user')")
    finally:
        database.close()
    line = ("schema={}|series={}:{}|sets={}:{}:{}|cards={}:{}:{}|images={}:{}|features={}|prices={}:{}:{}|"
            "pokemon={}|variants={}|subsets={}").format(
        schema, number(series[0]), number(series[1]), number(sets[0]), number(sets[1]), text(sets[2]),
        number(cards[0]), number(cards[1]), text(cards[2]), number(images[0]), text(images[1]), number(features[0]),
        number(prices[0]), number(prices[1]), text(prices[2]), number(pokemon[0]), number(variants[0]),
        number(subsets[0]))
    return hashlib.sha256(line.encode("utf-8")).hexdigest(), schema, counts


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


# ---- The phone ----

class Phone:
    def __init__(self, options):
        self.options = options
        self.storage = options.storage
        os.makedirs(self.storage, exist_ok=True)
        self.incoming_folder = os.path.join(self.storage, "incoming")
        os.makedirs(self.incoming_folder, exist_ok=True)
        self.certificate, self.key, self.fingerprint = load_identity(os.path.join(self.storage, "identity"))
        self.context = server_context(self.certificate, self.key)
        self.trusted = set()
        trust_file = os.path.join(self.storage, "trusted.json")
        if os.path.exists(trust_file):
            with open(trust_file) as file:
                self.trusted = set(json.load(file))
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind((options.bind, 0))
        self.listener.listen(4)
        self.listener.setblocking(False)
        self.port = self.listener.getsockname()[1]
        self.udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.udp.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        self.udp.bind((options.bind, 0))
        self.last_announce = 0.0
        self.device_id = None
        self.store = self.load_store()
        self.reset_connection()

    # -- the phone's collection, a file of records --

    def load_store(self):
        path = self.options.collection
        if path and os.path.exists(path):
            with open(path) as file:
                held = json.load(file)
        else:
            held = {"deviceID": str(uuid.uuid4()).upper(), "revision": 1, "records": {}}
            if self.options.own_copy:
                card, item, quantity = self.options.own_copy.split(":")
                stamp = now_text()
                held["records"]["collectionItem/" + item] = {
                    "recordType": "collectionItem", "recordName": item, "syncVersion": 1, "deleted": False,
                    "originDeviceID": held["deviceID"], "updatedAt": stamp,
                    "fields": {"quantity": quantity, "isFavorite": "0", "isForTrade": "0", "isForSale": "0",
                               "notes": "from the independent phone"},
                    "fieldModifiedAt": {}, "quantityEvents": [], "unknownFields": {},
                    "catalog": {"cardID": card}, "payloadVersion": 1}
        self.device_id = held["deviceID"]
        return held

    def save_store(self):
        if self.options.collection:
            with open(self.options.collection + ".tmp", "w") as file:
                json.dump(self.store, file, sort_keys=True)
            os.replace(self.options.collection + ".tmp", self.options.collection)

    def reset_connection(self):
        self.link = None
        self.peer_fingerprint = None
        self.requires_approval = False
        self.phone_nonce = None
        self.sent_accept = False
        self.got_accept = False
        self.up = False
        self.incoming = {}
        self.refused = set()
        self.outgoing = []
        self.waiting_receipts = {}
        self.next_resource = 1
        self.catalog_begin = None
        self.catalog_chunks = None
        self.catalog_chunk_index = -1
        self.catalog_file = None
        self.catalog_end = None
        self.sync = None

    # -- discovery --

    def announce(self):
        datagram = compact({"service": "qvd-rcam", "kind": "announce", "role": "iPhoneAdvertiser",
                            "protocolVersion": 3, "name": self.options.name, "port": self.port,
                            "fingerprint": self.fingerprint})
        try:
            self.udp.sendto(datagram, (self.options.target, self.options.browse_port))
        except OSError:
            pass
        self.last_announce = time.monotonic()

    # -- the main loop --

    def run(self):
        say("ready fingerprint=%s tcp=%d" % (self.fingerprint, self.port))
        self.announce()
        while True:
            readers = [self.listener, sys.stdin]
            writers = []
            if self.link:
                readers.append(self.link.tls)
                if self.link.outgoing or self.pending_chunks():
                    writers.append(self.link.tls)
            readable, writable, _ = select.select(readers, writers, [], 0.5)
            if sys.stdin in readable:
                line = sys.stdin.readline()
                if not line or line.strip() == "quit":
                    self.close("quit")
                    return
            if self.listener in readable:
                self.take_connection()
            if self.link:
                try:
                    if self.link.tls in readable or self.link.tls.pending():
                        for channel, body in self.link.frames():
                            self.on_frame(channel, body)
                    self.feed_chunks()
                    self.link.flush()
                    self.keep_alive()
                except LinkClosed as reason:
                    self.close(str(reason))
            if time.monotonic() - self.last_announce >= ANNOUNCE_EVERY:
                self.announce()

    def take_connection(self):
        try:
            raw, _ = self.listener.accept()
        except BlockingIOError:
            return
        if self.link:
            raw.close()
            return
        raw.settimeout(10)
        try:
            tls = self.context.wrap_socket(raw, server_side=True)
            der = tls.getpeercert(binary_form=True)
        except (ssl.SSLError, OSError) as error:
            raw.close()
            say("closed handshake %s" % error)
            return
        if not der:
            tls.close()
            say("closed no-certificate")
            return
        self.link = Link(tls)
        self.peer_fingerprint = hashlib.sha256(der).hexdigest()

    def keep_alive(self):
        now = time.monotonic()
        if now - self.link.last_ping >= PING_EVERY:
            self.link.control({"type": "ping"})
            self.link.last_ping = now
        if now - self.link.last_read >= SILENCE_LIMIT:
            raise LinkClosed("silent")

    def close(self, reason):
        if self.link:
            try:
                self.link.tls.setblocking(True)
                self.link.tls.settimeout(2)
                self.link.tls.unwrap()
            except (OSError, ValueError, ssl.SSLError):
                pass
            try:
                self.link.tls.close()
            except OSError:
                pass
            for resource in self.incoming.values():
                resource.drop()
            say("closed %s" % reason)
        self.reset_connection()

    # -- frames --

    def on_frame(self, channel, body):
        if not self.up and channel != CONTROL:
            raise LinkClosed("a frame before pairing ended")
        if channel == CONTROL:
            self.on_control(json.loads(body))
        elif channel == RESOURCE:
            self.on_resource(json.loads(body))
        elif channel == CHUNK:
            number, offset = struct.unpack(">IQ", body[:12])
            self.on_chunk(number, offset, body[12:])
        else:
            self.on_message(body)

    def on_control(self, message):
        kind = message.get("type")
        if kind == "invite":
            self.requires_approval = bool(message.get("context", {}).get("requiresApproval", False))
            self.phone_nonce = secrets.token_bytes(32)
            self.link.control({"type": "commit", "value": hashlib.sha256(self.phone_nonce).hexdigest()})
        elif kind == "nonce":
            desktop_nonce = bytes.fromhex(message["value"])
            self.link.control({"type": "reveal", "value": self.phone_nonce.hex()})
            first, second = sorted([self.fingerprint, self.peer_fingerprint])
            digest = hashlib.sha256(first.encode() + second.encode() + desktop_nonce + self.phone_nonce).digest()
            say("code %06d" % (int.from_bytes(digest[:4], "big") % 1000000))
            prompted = self.requires_approval or self.peer_fingerprint not in self.trusted
            # The phone's user accepts at once.
            self.link.control({"type": "accept", "prompted": prompted})
            self.sent_accept = True
            self.maybe_up()
        elif kind == "accept":
            self.got_accept = True
            self.maybe_up()
        elif kind == "reject":
            raise LinkClosed("rejected")

    def maybe_up(self):
        if self.up or not (self.sent_accept and self.got_accept):
            return
        self.up = True
        self.trusted.add(self.peer_fingerprint)
        with open(os.path.join(self.storage, "trusted.json"), "w") as file:
            json.dump(sorted(self.trusted), file)
        say("connected %s" % self.peer_fingerprint)
        self.send_collection("collectionStatusResponse", status=self.collection_status())
        self.send_collection("collectionStatusRequest")
        self.send_collection("collectionManifestRequest")

    def on_message(self, body):
        magic, payload = body[:4], body[4:]
        if magic == b"QVDK":
            self.on_catalog_chunk(payload)
            return
        if magic not in (b"QVDC", b"QVCL") or len(payload) > JSON_BODY_LIMIT:
            return
        try:
            envelope = json.loads(payload)
            kind = envelope["kind"]
            version = envelope["protocolVersion"]
            envelope["sentAt"]
        except (ValueError, KeyError, TypeError):
            return
        if magic == b"QVDC":
            if version != 1:
                self.send_catalog("catalogSyncError", error={"code": "incompatible-protocol", "detail": "version"})
                return
            self.on_catalog(kind, envelope)
        else:
            if version != 1:
                self.send_collection("collectionError", error={"code": "incompatible-protocol", "detail": "version"})
                return
            self.on_collection(kind, envelope)

    # -- resources in --

    def on_resource(self, message):
        kind = message.get("type")
        number = message.get("resource")
        if kind == "open":
            if number in self.incoming or len(self.incoming) >= 4:
                raise LinkClosed("a resource opened twice or a fifth one")
            name, size = message["name"], message["size"]
            form = resource_kind(name)
            if form is None or not 0 <= size <= RESOURCE_FORMS[form[0]][2]:
                self.refused.add(number)
                self.link.send(RESOURCE, compact({"type": "done", "resource": number, "ok": False}))
                return
            self.refused.discard(number)
            self.incoming[number] = IncomingResource(self.incoming_folder, name, size, form[0], form[1])
        elif kind == "end":
            if number in self.refused:
                self.refused.discard(number)
                return
            resource = self.incoming.pop(number, None)
            if resource is None:
                return
            kept = resource.finish()
            self.link.send(RESOURCE, compact({"type": "done", "resource": number, "ok": kept}))
            if kept:
                self.on_file(resource)
        elif kind == "cancel":
            resource = self.incoming.pop(number, None)
            if resource:
                resource.drop()
        elif kind == "done":
            send = self.waiting_receipts.pop(number, None)
            if send:
                send.done(bool(message.get("ok")))

    def on_chunk(self, number, offset, data):
        if number in self.refused:
            return
        resource = self.incoming.get(number)
        if resource is None:
            raise LinkClosed("a chunk of a resource never announced")
        resource.write(offset, data)

    def on_file(self, resource):
        if resource.kind == "catalog":
            self.catalog_file = (resource.transfer, resource.final, "resource")
            self.try_install_catalog()
        elif resource.kind == "records":
            self.on_batch_file(resource.transfer, resource.final)
        elif resource.kind == "image":
            self.on_image_file(resource.transfer, resource.final)
        else:
            os.remove(resource.final)

    # -- resources out --

    def send_file(self, path, name, done):
        send = OutgoingResource(self.next_resource, path, name, done)
        self.next_resource += 1
        self.outgoing.append(send)
        self.link.send(RESOURCE, compact({"type": "open", "resource": send.number, "name": name, "size": send.size}))

    def pending_chunks(self):
        return any(not send.ended for send in self.outgoing)

    def feed_chunks(self):
        # Messages first: file bytes go only while little else waits.
        while self.outgoing and len(self.link.outgoing) < (1 << 20):
            send = self.outgoing[0]
            data = send.file.read(CHUNK_DATA)
            if data:
                self.link.send(CHUNK, struct.pack(">IQ", send.number, send.offset) + data)
                send.offset += len(data)
                continue
            send.file.close()
            send.ended = True
            self.outgoing.pop(0)
            self.waiting_receipts[send.number] = send
            self.link.send(RESOURCE, compact({"type": "end", "resource": send.number}))

    # -- catalog --

    def send_catalog(self, kind, **payload):
        envelope = {"protocolVersion": 1, "kind": kind, "sentAt": now_text()}
        envelope.update(payload)
        self.link.send(MESSAGE, b"QVDC" + compact(envelope))

    def catalog_status(self):
        status = {"sharingEnabled": True, "deviceName": self.options.name, "schemaVersion": 8, "cardCount": 0,
                  "setCount": 0, "trusted": self.up}
        catalog = self.options.catalog
        if catalog and os.path.exists(catalog):
            fingerprint, schema, counts = catalog_fingerprint(catalog)
            status.update({"schemaVersion": schema, "cardCount": counts[0], "setCount": counts[1],
                           "seriesCount": counts[2], "contentFingerprint": fingerprint})
            version_file = catalog + ".version"
            if os.path.exists(version_file):
                with open(version_file) as file:
                    status["catalogVersion"] = file.read().strip()
        return status

    def on_catalog(self, kind, envelope):
        if kind == "catalogStatusRequest":
            self.send_catalog("catalogStatusResponse", status=self.catalog_status())
        elif kind == "catalogSnapshotOffer":
            manifest = envelope.get("manifest") or {}
            say("catalog-offer %s %s" % (manifest.get("catalogVersion"), manifest.get("databaseSize")))
            # The phone's user accepts at once.
            self.send_catalog("catalogSnapshotAccept")
        elif kind == "catalogSnapshotBegin":
            self.on_catalog_begin(envelope["snapshotBegin"])
        elif kind == "catalogSnapshotEnd":
            self.catalog_end = envelope["snapshotEnd"]
            if self.catalog_chunks is not None:
                self.catalog_chunks.close()
                self.catalog_chunks = None
                self.catalog_file = (self.catalog_begin["transferID"].upper(), self.chunk_path(), "chunks")
            self.try_install_catalog()
        elif kind == "catalogSnapshotCancel":
            self.drop_catalog_transfer()
        elif kind == "catalogSyncError":
            error = envelope.get("error") or {}
            say("catalog-failed peer %s %s" % (error.get("code"), error.get("detail")))

    def chunk_path(self):
        return os.path.join(self.incoming_folder, "catalog-chunks.sqlite")

    def on_catalog_begin(self, begin):
        self.drop_catalog_transfer()
        size, chunk_size, chunk_count = begin["byteCount"], begin["chunkSize"], begin["chunkCount"]
        expected_chunks = max(1, -(-size // chunk_size)) if chunk_size > 0 else -1
        if not (0 <= size <= (8 << 30) and 1 <= chunk_size <= 524288 and chunk_count == expected_chunks):
            self.send_catalog("catalogSyncError", error={"code": "malformedMessage", "detail": "malformedMessage"})
            return
        self.catalog_begin = begin
        if begin.get("transport") == "chunks":
            self.catalog_chunks = open(self.chunk_path(), "wb")
            self.catalog_chunk_index = -1

    def on_catalog_chunk(self, frame):
        if len(frame) < 8 or self.catalog_chunks is None:
            return
        index, length = struct.unpack(">II", frame[:8])
        data = frame[8:]
        begin = self.catalog_begin
        if length != len(data) or length > 524288 or index <= self.catalog_chunk_index:
            self.fail_catalog("transferTruncated")
            return
        offset = index * begin["chunkSize"]
        if offset + length > begin["byteCount"]:
            self.fail_catalog("transferTruncated")
            return
        self.catalog_chunks.seek(offset)
        self.catalog_chunks.write(data)
        self.catalog_chunk_index = index

    def try_install_catalog(self):
        begin, end, received = self.catalog_begin, self.catalog_end, self.catalog_file
        if not (begin and end and received) or received[0] != begin["transferID"].upper():
            return
        keys = ("transferID", "byteCount", "checksum", "catalogVersion", "schemaVersion", "fingerprint")
        if any(str(end.get(key)).upper() != str(begin.get(key)).upper() for key in keys):
            self.fail_catalog("identityMismatch")
            return
        path = received[1]
        if os.path.getsize(path) != begin["byteCount"]:
            self.fail_catalog("transferTruncated")
            return
        if sha256_file(path) != begin["checksum"]:
            self.fail_catalog("checksumMismatch")
            return
        try:
            fingerprint, schema, _ = catalog_fingerprint(path)
        except sqlite3.Error:
            self.fail_catalog("integrityCheckFailed")
            return
        if schema != begin["schemaVersion"]:
            self.fail_catalog("schemaMismatch")
            return
        if fingerprint != begin["fingerprint"]:
            self.fail_catalog("identityMismatch")
            return
        os.replace(path, self.options.catalog)
        with open(self.options.catalog + ".version", "w") as file:
            file.write(begin["catalogVersion"])
        say("catalog-installed %s %d %s" % (fingerprint, begin["byteCount"], received[2]))
        self.catalog_begin = self.catalog_end = self.catalog_file = None
        self.send_catalog("catalogStatusResponse", status=self.catalog_status())

    def fail_catalog(self, code):
        say("catalog-failed %s" % code)
        self.send_catalog("catalogSyncError", error={"code": code, "detail": code})
        self.drop_catalog_transfer()

    def drop_catalog_transfer(self):
        if self.catalog_chunks is not None:
            self.catalog_chunks.close()
            self.catalog_chunks = None
        for path in (self.chunk_path(), self.catalog_file[1] if self.catalog_file else None):
            if path and os.path.exists(path):
                os.remove(path)
        self.catalog_begin = self.catalog_end = self.catalog_file = None

    # -- collection --

    def send_collection(self, kind, **payload):
        envelope = {"protocolVersion": 1, "kind": kind, "sentAt": now_text()}
        envelope.update(payload)
        self.link.send(MESSAGE, b"QVCL" + compact(envelope))

    def live_records(self, record_type):
        return sum(1 for record in self.store["records"].values()
                   if record["recordType"] == record_type and not record["deleted"])

    def image_hashes(self):
        return sorted(self.store.get("images", {}).keys())

    def collection_status(self):
        return {"deviceID": self.device_id, "deviceName": self.options.name, "protocolVersion": 1,
                "trusted": self.up, "collectionRevision": self.store["revision"],
                "collectionItemCount": self.live_records("collectionItem"),
                "wishlistItemCount": self.live_records("wishlistItem"), "setGoalCount": self.live_records("setGoal"),
                "userCardCount": self.live_records("userCreatedCard")}

    def collection_manifest(self):
        records = self.store["records"].values()
        entities = {"collectionItems": self.live_records("collectionItem"),
                    "locations": self.live_records("location"),
                    "wishlistItems": self.live_records("wishlistItem"), "setGoals": self.live_records("setGoal"),
                    "userCards": self.live_records("userCreatedCard"), "personalImages": len(self.image_hashes()),
                    "cardFlags": self.live_records("cardFlag"),
                    "tombstones": sum(1 for record in records if record["deleted"])}
        manifest = {"protocolVersion": 1, "deviceID": self.device_id, "deviceName": self.options.name,
                    "collectionRevision": self.store["revision"], "entities": entities,
                    "personalImageHashes": self.image_hashes(), "schemaVersion": 8}
        if self.store.get("syncToken"):
            manifest["lastSyncToken"] = self.store["syncToken"]
        return manifest

    def on_collection(self, kind, envelope):
        if kind == "collectionStatusRequest":
            self.send_collection("collectionStatusResponse", status=self.collection_status())
        elif kind == "collectionManifestRequest":
            answer = {"manifest": self.collection_manifest()}
            if envelope.get("manifestQueryID"):
                answer["manifestQueryID"] = envelope["manifestQueryID"]
            self.send_collection("collectionManifestResponse", **answer)
        elif kind == "collectionSyncRequest":
            self.on_sync_request(envelope["changesRequest"])
        elif kind == "collectionBatchBegin" and self.sync:
            self.sync["inboundBegin"] = envelope["batchBegin"]
            self.try_apply_batch()
        elif kind == "collectionImageBegin" and self.sync:
            self.sync["imageBegins"][envelope["imageBegin"]["transferID"].upper()] = envelope["imageBegin"]
            self.try_keep_images()
        elif kind == "collectionComplete":
            self.on_peer_complete(envelope.get("complete") or {})
        elif kind in ("collectionError", "collectionCancel"):
            error = envelope.get("error") or {"code": "cancelled", "detail": "cancelled"}
            say("collection-failed %s %s" % (error.get("code"), error.get("detail")))
            self.sync = None

    def ordered_records(self):
        ranks = {"userCreatedCard": 0, "location": 1, "cardVariant": 2, "collectionItem": 3, "personalImage": 4,
                 "cardFlag": 5, "wishlistItem": 6, "setGoal": 7, "battleDeck": 8, "marketObservation": 20}

        def group(record):
            sub = 1 if record["recordType"] == "location" and record["fields"].get("parentID") else 0
            return (1 if record["deleted"] else 0, ranks.get(record["recordType"], 10), sub)

        return sorted(self.store["records"].values(), key=group)

    def on_sync_request(self, request):
        transfer = request["transferID"].upper()
        if self.sync and self.sync["transferID"] == transfer:
            return
        self.sync = {"transferID": transfer, "inboundBegin": None, "inboundFile": None, "applied": None,
                     "imageBegins": {}, "imageFiles": {}, "images": 0, "sent": 0}
        records = self.ordered_records()
        token = "%s|%d|%s" % (self.device_id, self.store["revision"], now_text())
        batch = {"collectionRevision": self.store["revision"], "deviceID": self.device_id, "images": [],
                 "protocolVersion": 1, "records": records, "syncToken": token}
        batch_id = str(uuid.uuid4()).upper()
        path = os.path.join(self.storage, "outgoing-%s.json" % batch_id)
        with open(path, "wb") as file:
            file.write(compact(batch))
        begin = {"transferID": batch_id, "byteCount": os.path.getsize(path), "checksum": sha256_file(path),
                 "recordCount": len(records), "collectionRevision": self.store["revision"], "kind": "remote"}
        self.sync["sent"] = len(records)
        self.sync["token"] = token
        self.send_collection("collectionBatchBegin", batchBegin=begin)

        def sent(ok):
            os.remove(path)
            if ok and self.sync:
                self.send_collection("collectionBatchEnd", batchBegin=begin)
            elif self.sync:
                self.send_collection("collectionError", error={"code": "transferInterrupted",
                                                               "detail": "transferInterrupted"})
                say("collection-failed transferInterrupted batch-refused")
                self.sync = None

        self.send_file(path, "qvd-colrec-%s.json" % batch_id, sent)

    def on_batch_file(self, transfer, path):
        if not self.sync:
            os.remove(path)
            return
        self.sync["inboundFile"] = (transfer, path)
        self.try_apply_batch()

    def try_apply_batch(self):
        sync = self.sync
        begin, received = sync["inboundBegin"], sync["inboundFile"]
        if not begin or not received or sync["applied"] is not None:
            return
        if received[0] != begin["transferID"].upper():
            return
        path = received[1]
        if os.path.getsize(path) != begin["byteCount"] or sha256_file(path) != begin["checksum"]:
            self.fail_sync("checksumMismatch")
            return
        with open(path, "rb") as file:
            batch = json.load(file)
        os.remove(path)
        required = ("recordType", "recordName", "syncVersion", "deleted", "originDeviceID", "updatedAt", "fields",
                    "fieldModifiedAt", "quantityEvents", "unknownFields")
        for key in ("collectionRevision", "deviceID", "images", "protocolVersion", "records", "syncToken"):
            if key not in batch:
                self.fail_sync("malformedMessage")
                return
        for record in batch["records"]:
            if any(key not in record for key in required):
                self.fail_sync("malformedMessage")
                return
        for record in batch["records"]:
            key = record["recordType"] + "/" + record["recordName"]
            held = self.store["records"].get(key)
            if held is None or record["updatedAt"] >= held["updatedAt"]:
                self.store["records"][key] = record
        self.store["revision"] += 1
        sync["applied"] = len(batch["records"])
        held_images = self.store.setdefault("images", {})
        sync["awaitedImages"] = {image["checksum"]: image for image in batch["images"]
                                 if image["checksum"] not in held_images}
        self.try_keep_images()

    def on_image_file(self, transfer, path):
        if not self.sync:
            os.remove(path)
            return
        self.sync["imageFiles"][transfer] = path
        self.try_keep_images()

    def try_keep_images(self):
        sync = self.sync
        for transfer in list(sync["imageFiles"]):
            begin = sync["imageBegins"].get(transfer)
            if not begin:
                continue
            path = sync["imageFiles"].pop(transfer)
            del sync["imageBegins"][transfer]
            if os.path.getsize(path) == begin["byteCount"] and sha256_file(path) == begin["checksum"]:
                kept = os.path.join(self.storage, "images", begin["checksum"])
                os.makedirs(os.path.dirname(kept), exist_ok=True)
                os.replace(path, kept)
                self.store.setdefault("images", {})[begin["checksum"]] = begin["relativePath"]
                sync["images"] += 1
            else:
                os.remove(path)
        if sync["applied"] is None:
            return
        if any(checksum not in self.store["images"] for checksum in sync["awaitedImages"]):
            return
        self.save_store()
        self.send_collection("collectionComplete", complete={
            "transferID": sync["transferID"], "deviceID": self.device_id,
            "collectionRevision": self.store["revision"], "uploaded": sync["sent"], "downloaded": sync["applied"],
            "imagesTransferred": sync["images"], "conflicts": 0, "syncToken": sync["token"]})
        sync["completeSent"] = True

    def on_peer_complete(self, complete):
        sync = self.sync
        if not sync or complete.get("transferID", "").upper() != sync["transferID"] or not sync.get("completeSent"):
            return
        self.store["syncToken"] = complete.get("syncToken")
        self.save_store()
        say("collection-complete uploaded=%d downloaded=%d images=%d" % (sync["sent"], sync["applied"],
                                                                         sync["images"]))
        self.sync = None

    def fail_sync(self, code):
        say("collection-failed %s local" % code)
        self.send_collection("collectionError", error={"code": code, "detail": code})
        self.sync = None


def main():
    parser = argparse.ArgumentParser()
    if len(sys.argv) == 3 and sys.argv[1] == "--fingerprint":
        say("fingerprint %s" % catalog_fingerprint(sys.argv[2])[0])
        return
    parser.add_argument("--storage", required=True)
    parser.add_argument("--name", default="Independent Phone")
    parser.add_argument("--browse-port", type=int, required=True)
    parser.add_argument("--target", default="127.0.0.1")
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--catalog", help="where a received catalog is installed")
    parser.add_argument("--collection", help="the phone's records, a JSON file")
    parser.add_argument("--own-copy", help="card:item:quantity, a copy the phone holds from the start")
    Phone(parser.parse_args()).run()


if __name__ == "__main__":
    main()
