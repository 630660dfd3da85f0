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
  collection-issue <outcome> <recordType> <recordName> <field or -> <reason>   for each record the desktop did not
                                 take as sent, before its collection-complete
  collection-complete uploaded=<n> downloaded=<n> images=<n>
  collection-failed <code> <detail>
  closed <reason>

and takes "quit" on stdin. Run with "--fingerprint <catalog file>" it prints the catalog's fingerprint and ends.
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
from phone_link import (ANNOUNCE_EVERY, CHUNK, CHUNK_DATA, CONTROL, JSON_BODY_LIMIT, PING_EVERY, RESOURCE,
                        RESOURCE_FORMS, SILENCE_LIMIT, IncomingResource, Link, LinkClosed, OutgoingResource, compact,
                        load_identity, now_text, resource_kind, say, server_context)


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
