"""The catalog conversation ("QVDC") of the test phone: the fingerprint rule and the receipt of a catalog."""

import hashlib
import os
import sqlite3
import struct

from phone_link import MESSAGE, compact, now_text, say, sha256_file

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


class CatalogConversation:
    """The catalog messages of the phone: a mixin of Phone, which holds the link and the options."""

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
            # The phone's user answers at once.
            self.send_catalog("catalogSnapshotReject" if self.options.decline_catalog else "catalogSnapshotAccept")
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
        if self.options.never_install_catalog:
            # A phone that takes the whole file and then says nothing more, as one that crashed would.
            say("catalog-kept %d" % os.path.getsize(received[1]))
            self.catalog_begin = self.catalog_end = self.catalog_file = None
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
