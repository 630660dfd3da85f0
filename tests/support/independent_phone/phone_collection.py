"""The collection conversation ("QVCL") of the test phone: it answers a sync with the records of its store."""

import json
import os
import uuid

from phone_link import MESSAGE, compact, now_text, say, sha256_file


class CollectionConversation:
    """The collection messages of the phone: a mixin of Phone, which holds the link, the store and the options."""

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
        for issue in complete.get("recordIssues") or []:
            say("collection-issue %s %s %s %s %s" % (issue.get("outcome"), issue.get("recordType"),
                                                     issue.get("recordName"), issue.get("field", "-"),
                                                     issue.get("reason")))
        say("collection-complete uploaded=%d downloaded=%d images=%d" % (sync["sent"], sync["applied"],
                                                                         sync["images"]))
        self.sync = None

    def fail_sync(self, code):
        say("collection-failed %s local" % code)
        self.send_collection("collectionError", error={"code": code, "detail": code})
        self.sync = None
