#!/usr/bin/env python3
"""A companion phone for tests, written from docs/peer-link-protocol.md alone.

It announces itself, takes the desktop's connection, pairs (accepting at once), takes a catalog the desktop
offers and installs it after checking its size, checksum and fingerprint, and syncs the records and photos of a
small store of its own, answering the desktop's sync or starting one. It greets the desktop with a camera `hello` and
says its camera is unavailable. It speaks on stdout in lines a test reads:

  ready fingerprint=<own fingerprint> tcp=<port>
  tcp <n>                        for the n-th TCP connection that reached it, taken or closed
  code <six digits>
  connected <desktop fingerprint>
  camera-hello <protocolVersion of the desktop's hello>
  camera-error <code> <detail>
  photo <recordName> <checksum>  once a photo command is in the store
  favourite <item> <1|0> <date>  once a favourite command is in the store, with the time it was dated
  collection-progress <stage>    for each collectionProgress the desktop sends
  images-needed <checksum>...    for each collectionImagesNeeded the desktop sends
  image-sent <checksum>          once an image it pushed has its positive receipt
  batch-missed begin|file        with --batch-after-push, for the desktop's batch that came before that point
  catalog-offer <version> <bytes>
  catalog-installed <fingerprint> <bytes> <transport>
  catalog-kept <bytes>           with --never-install-catalog, once the whole catalog is in (it is never installed)
  catalog-failed <reason>
  collection-issue <outcome> <recordType> <recordName> <field or -> <reason>   for each record the desktop did not
                                 take as sent, before its collection-complete
  collection-complete uploaded=<n> downloaded=<n> images=<n>
  collection-failed <code> <detail>
  closed <reason>

and takes on stdin:

  quit
  close                              closes its link (TLS only: the desktop may trust it next time)
  vanish                             drops its link without close_notify, as a killed app or lost Wi-Fi does
  delete <item>                      deletes the copy: its record becomes a tombstone with the fields it had
  favourite <item> 1|0               marks the copy a favourite, or not, dated now (even when it already was)
  sync                               starts a sync as its initiator
  photo <item> <file name> <text>    gives the copy a photo of those bytes (replacing the one it had), at
                                     Images/Collection/<item>/<file name>
  stray <relative path> <text>       lists and pushes an image of those bytes that no record names

Run with "--fingerprint <catalog file>" it prints the catalog's fingerprint and ends.
"""

import argparse
import hashlib
import json
import os
import secrets
import select
import socket
import ssl
import struct
import sys
import time
import uuid

from phone_catalog import CatalogConversation, catalog_fingerprint
from phone_collection import CollectionConversation
from phone_link import (ANNOUNCE_EVERY, CHUNK, CHUNK_DATA, CONTROL, JSON_BODY_LIMIT, MESSAGE, OPEN_RESOURCES,
                        PING_EVERY, RESOURCE, RESOURCE_FORMS, SILENCE_LIMIT, IncomingResource, Link, LinkClosed,
                        OutgoingResource, compact, load_identity, now_text, resource_kind, say, server_context)


# ---- The phone ----

class Phone(CatalogConversation, CollectionConversation):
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
        self.connections = 0
        self.typed = b""
        self.device_id = None
        self.store = self.load_store()
        # The code with which the next sync asked of this phone is refused, when its user asked for that.
        self.refusal = None
        self.reset_connection()

    # -- the phone's collection, a file of records --

    def load_store(self):
        path = self.options.collection
        if path and os.path.exists(path):
            with open(path) as file:
                held = json.load(file)
        else:
            held = {"deviceID": str(uuid.uuid4()).upper(), "revision": 1, "records": {}}
            stamp = now_text()
            for own in self.options.own_copy or []:
                card, item, quantity = own.split(":")
                held["records"]["collectionItem/" + item] = {
                    "recordType": "collectionItem", "recordName": item, "syncVersion": 1, "deleted": False,
                    "originDeviceID": held["deviceID"], "updatedAt": stamp,
                    "fields": {"quantity": quantity, "isFavorite": "0", "isForTrade": "0", "isForSale": "0",
                               "createdAt": stamp, "notes": "from the independent phone"},
                    "fieldModifiedAt": {}, "quantityEvents": [], "unknownFields": {},
                    "catalog": {"cardID": card}, "payloadVersion": 1}
            for setting in self.options.copy_field or []:
                item, assignment = setting.split(":", 1)
                fields = held["records"]["collectionItem/" + item]["fields"]
                if "=" in assignment:
                    key, value = assignment.split("=", 1)
                    fields[key] = value
                else:
                    fields.pop(assignment, None)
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
        self.queued = []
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
                # Read raw: lines buffered behind the first would not wake select again.
                data = os.read(sys.stdin.fileno(), 4096)
                self.typed += data
                lines = self.typed.split(b"\n")
                self.typed = lines.pop()
                for line in [line.decode() for line in lines] + ([] if data else ["quit"]):
                    if line.strip() == "quit":
                        self.close("quit")
                        return
                    self.on_command(line.split(" "))
            if self.listener in readable:
                self.take_connection()
            if self.link:
                try:
                    if self.link.tls in readable or self.link.tls.pending():
                        for channel, body in self.link.frames():
                            self.on_frame(channel, body)
                    self.push_due()
                    self.feed_chunks()
                    self.link.flush()
                    self.keep_alive()
                except LinkClosed as reason:
                    self.close(str(reason))
            if time.monotonic() - self.last_announce >= ANNOUNCE_EVERY:
                self.announce()

    def on_command(self, words):
        if words[0] == "close":
            self.close("asked")
        elif words[0] == "vanish":
            self.vanish()
        elif words[0] == "delete" and len(words) == 2:
            self.delete_copy(words[1])
        elif words[0] == "favourite" and len(words) == 3:
            self.set_copy_favourite(words[1], words[2] == "1")
        elif words[0] == "sync":
            self.start_sync()
        elif words[0] == "refuse-sync" and len(words) == 2:
            self.refusal = words[1]
        elif words[0] == "request-catalog":
            self.send_catalog("catalogSnapshotRequest")
        elif words[0] == "photo" and len(words) >= 4:
            self.set_photo(words[1], words[2], " ".join(words[3:]).encode())
        elif words[0] == "stray" and len(words) >= 3:
            self.add_stray(words[1], " ".join(words[2:]).encode())

    def take_connection(self):
        try:
            raw, _ = self.listener.accept()
        except BlockingIOError:
            return
        self.connections += 1
        say("tcp %d" % self.connections)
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

    def vanish(self):
        if self.link:
            # The socket goes, TLS never says goodbye: the desktop reads the end of the stream.
            os.close(self.link.tls.detach())
            for resource in self.incoming.values():
                resource.drop()
            say("closed vanished")
        self.reset_connection()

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

    def save_trust(self):
        with open(os.path.join(self.storage, "trusted.json"), "w") as file:
            json.dump(sorted(self.trusted), file)

    def maybe_up(self):
        if self.up or not (self.sent_accept and self.got_accept):
            return
        self.up = True
        self.trusted.add(self.peer_fingerprint)
        self.save_trust()
        say("connected %s" % self.peer_fingerprint)
        self.send_camera("hello", {"protocolVersion": self.options.hello_version, "role": "iPhoneAdvertiser",
                                   "displayName": self.options.name, "sessionID": str(uuid.uuid4()).upper()})
        self.send_camera("capabilities", {"hasFlash": False, "hasTorch": False, "supportsRearCamera": False,
                                          "permission": "unavailable"})
        self.send_camera("permission", "unavailable")
        self.send_collection("collectionStatusResponse", status=self.collection_status())
        self.send_collection("collectionStatusRequest")
        self.send_collection("collectionManifestRequest")

    # -- camera envelopes --

    def send_camera(self, kind, payload=None):
        envelope = {"protocolVersion": self.options.envelope_version, "kind": kind, "sentAt": now_text()}
        if payload is not None:
            envelope[kind] = payload
        self.link.send(MESSAGE, b"QVDJ" + compact(envelope))

    def on_camera(self, payload):
        try:
            envelope = json.loads(payload)
            kind = envelope["kind"]
        except (ValueError, KeyError, TypeError):
            return
        content = envelope.get(kind)
        if kind == "hello" and isinstance(content, dict):
            say("camera-hello %s" % content.get("protocolVersion"))
        elif kind == "error" and isinstance(content, dict):
            say("camera-error %s %s" % (content.get("code"), content.get("detail")))
        elif kind == "captureRequest":
            self.send_camera("error", {"code": "cameraUnavailable", "detail": "this phone has no camera"})
        elif kind == "disconnect":
            # The desktop's user ended the pairing: it is asked for again next time.
            self.trusted.discard(self.peer_fingerprint)
            self.save_trust()
            raise LinkClosed("disconnect")

    def on_message(self, body):
        magic, payload = body[:4], body[4:]
        if magic == b"QVDK":
            self.on_catalog_chunk(payload)
            return
        if magic == b"QVDJ":
            self.on_camera(payload)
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
                if self.link:
                    self.open_queued()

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
        self.queued.append((path, name, done))
        self.open_queued()

    def open_queued(self):
        # At most four open from their open until their receipt; the rest wait their turn.
        while self.queued and len(self.outgoing) + len(self.waiting_receipts) < OPEN_RESOURCES:
            path, name, done = self.queued.pop(0)
            send = OutgoingResource(self.next_resource, path, name, done)
            self.next_resource += 1
            self.outgoing.append(send)
            self.link.send(RESOURCE, compact({"type": "open", "resource": send.number, "name": name,
                                              "size": send.size}))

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
    parser.add_argument("--own-copy", action="append", help="card:item:quantity, a copy the phone holds from the start")
    parser.add_argument("--copy-field", action="append", help="item:key=value, a field of such a copy, as written; item:key leaves the key out")
    parser.add_argument("--hello-version", type=int, default=3, help="the protocolVersion its hello names")
    parser.add_argument("--envelope-version", type=int, default=3, help="the protocolVersion of its camera envelopes")
    parser.add_argument("--push-pause", type=float, default=0,
                        help="seconds it waits after its batch's receipt before it pushes the batch's images")
    parser.add_argument("--decline-catalog", action="store_true",
                        help="its user turns down every catalog offered; one it asks for itself it takes")
    parser.add_argument("--never-install-catalog", action="store_true",
                        help="take an offered catalog whole, then neither install it nor say anything more")
    parser.add_argument("--batch-after-push", action="store_true",
                        help="as responder, take the desktop's batch only once its last pushed image's receipt came")
    Phone(parser.parse_args()).run()


if __name__ == "__main__":
    main()
