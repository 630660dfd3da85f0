"""The collection conversation ("QVCL") of the test phone: it syncs the records and photos of its store, answering the
desktop's sync or starting one."""

import hashlib
import json
import os
import time
import uuid

from phone_link import MESSAGE, compact, now_text, say, sha256_file

REQUIRED_RECORD_KEYS = ("recordType", "recordName", "syncVersion", "deleted", "originDeviceID", "updatedAt", "fields",
                        "fieldModifiedAt", "quantityEvents", "unknownFields")
BATCH_KEYS = ("collectionRevision", "deviceID", "images", "protocolVersion", "records", "syncToken")


def record_image_checksum(record):
    return (record.get("asset") or {}).get("checksum") or record.get("checksum")


class CollectionConversation:
    """The collection messages of the phone: a mixin of Phone, which holds the link, the store and the options."""

    def send_collection(self, kind, **payload):
        envelope = {"protocolVersion": 1, "kind": kind, "sentAt": now_text()}
        envelope.update(payload)
        self.link.send(MESSAGE, b"QVCL" + compact(envelope))

    # -- the store: records by "<recordType>/<recordName>", image files by checksum --

    def live_records(self, record_type):
        return sum(1 for record in self.store["records"].values()
                   if record["recordType"] == record_type and not record["deleted"])

    def image_hashes(self):
        return sorted(self.store.get("images", {}).keys())

    def image_file(self, checksum):
        return os.path.join(self.storage, "images", checksum)

    def keep_image_bytes(self, data):
        checksum = hashlib.sha256(data).hexdigest()
        os.makedirs(os.path.dirname(self.image_file(checksum)), exist_ok=True)
        with open(self.image_file(checksum), "wb") as file:
            file.write(data)
        return checksum

    def set_photo(self, item, name, data):
        """The user gives the copy a photo; a replaced one keeps its record, and its old file goes."""
        copy = self.store["records"]["collectionItem/" + item]
        stamp = now_text()
        checksum = self.keep_image_bytes(data)
        path = "Images/Collection/%s/%s" % (item, name)
        photo_name = "photo-" + item
        key = "personalImage/" + photo_name
        photo = self.store["records"].get(key) or {
            "recordType": "personalImage", "recordName": photo_name, "syncVersion": 0, "deleted": False,
            "originDeviceID": self.device_id, "fieldModifiedAt": {}, "quantityEvents": [], "unknownFields": {},
            "payloadVersion": 1}
        photo["fields"] = {"kind": "collectionPhoto", "provider": "local", "relativePath": path,
                           "mimeType": "image/jpeg", "cardID": copy["catalog"]["cardID"], "itemID": item}
        photo["fieldModifiedAt"] = {field: stamp for field in photo["fields"]}
        photo["checksum"] = checksum
        photo["asset"] = {"byteCount": len(data), "checksum": checksum, "relativePath": path}
        photo["syncVersion"] += 1
        photo["updatedAt"] = stamp
        self.store["records"][key] = photo
        copy["fields"]["userPhotoImageID"] = photo_name
        copy["fieldModifiedAt"]["userPhotoImageID"] = stamp
        copy["syncVersion"] += 1
        copy["updatedAt"] = stamp
        self.store.setdefault("images", {})[checksum] = path
        self.store["revision"] += 1
        self.drop_unnamed_images()
        self.save_store()
        say("photo %s %s" % (photo_name, checksum))

    def set_copy_favourite(self, item, favourite):
        """The user marks the copy a favourite, or not: the one field changes, dated now."""
        copy = self.store["records"]["collectionItem/" + item]
        stamp = now_text()
        copy["fields"]["isFavorite"] = "1" if favourite else "0"
        copy["fieldModifiedAt"]["isFavorite"] = stamp
        copy["syncVersion"] += 1
        copy["updatedAt"] = stamp
        self.store["revision"] += 1
        self.save_store()
        say("favourite %s %s %s" % (item, copy["fields"]["isFavorite"], stamp))

    def delete_copy(self, item):
        """The user deletes the copy: its record is kept as a tombstone, its fields as the phone last held them."""
        copy = self.store["records"]["collectionItem/" + item]
        stamp = now_text()
        copy.update({"deleted": True, "deletedAt": stamp, "updatedAt": stamp, "syncVersion": copy["syncVersion"] + 1,
                     "fieldModifiedAt": {}, "quantityEvents": []})
        self.store["revision"] += 1
        self.save_store()
        say("deleted %s" % item)

    def add_stray(self, path, data):
        checksum = hashlib.sha256(data).hexdigest()
        folder = os.path.join(self.storage, "strays")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, checksum), "wb") as file:
            file.write(data)
        self.store.setdefault("strays", {})[checksum] = path
        self.save_store()

    def named_images(self):
        return {record_image_checksum(record) for record in self.store["records"].values()
                if not record["deleted"] and record["recordType"] in ("personalImage", "userCreatedCard")}

    def drop_unnamed_images(self):
        # A replaced or deleted photo's file goes once no record names it.
        held = self.store.setdefault("images", {})
        for checksum in set(held) - self.named_images():
            del held[checksum]
            if os.path.exists(self.image_file(checksum)):
                os.remove(self.image_file(checksum))

    # -- status and manifest --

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

    # -- messages --

    def on_collection(self, kind, envelope):
        if kind == "collectionStatusRequest":
            self.send_collection("collectionStatusResponse", status=self.collection_status())
        elif kind == "collectionManifestRequest":
            answer = {"manifest": self.collection_manifest()}
            if envelope.get("manifestQueryID"):
                answer["manifestQueryID"] = envelope["manifestQueryID"]
            self.send_collection("collectionManifestResponse", **answer)
        elif kind == "collectionManifestResponse":
            self.on_peer_manifest(envelope)
        elif kind == "collectionSyncRequest":
            self.on_sync_request(envelope["changesRequest"])
        elif kind == "collectionBatchBegin" and self.sync:
            if self.misses_early_batch():
                say("batch-missed begin")
                return
            self.sync["inboundBegin"] = envelope["batchBegin"]
            self.try_apply_batch()
        elif kind == "collectionImageBegin" and self.sync:
            self.sync["imageBegins"][envelope["imageBegin"]["transferID"].upper()] = envelope["imageBegin"]
            self.try_keep_images()
        elif kind == "collectionImagesNeeded":
            # Every listed image is pushed, so a request is answered with nothing.
            say("images-needed %s" % " ".join((envelope.get("imagesNeeded") or {}).get("hashes", [])))
        elif kind == "collectionProgress":
            say("collection-progress %s" % (envelope.get("progress") or {}).get("stage"))
        elif kind == "collectionComplete":
            self.on_peer_complete(envelope.get("complete") or {})
        elif kind in ("collectionError", "collectionCancel"):
            error = envelope.get("error") or {"code": "cancelled", "detail": "cancelled"}
            say("collection-failed %s %s" % (error.get("code"), error.get("detail")))
            self.sync = None

    def new_sync(self, role, transfer, peer_known):
        self.sync = {"role": role, "transferID": transfer, "peerKnown": set(peer_known), "inboundBegin": None,
                     "inboundFile": None, "applied": None, "imageBegins": {}, "imageFiles": {}, "arrived": {},
                     "awaitedImages": {}, "images": 0, "sent": 0, "token": None}

    def start_sync(self):
        if not self.up or self.sync:
            say("collection-failed busy local")
            return
        self.new_sync("initiator", str(uuid.uuid4()).upper(), [])
        self.sync["query"] = str(uuid.uuid4()).upper()
        self.send_collection("collectionManifestResponse", manifest=self.collection_manifest(),
                             manifestQueryID=self.sync["query"])
        self.send_collection("collectionManifestRequest", manifestQueryID=self.sync["query"])

    def on_peer_manifest(self, envelope):
        sync = self.sync
        if not sync or sync["role"] != "initiator" or sync["token"] is not None:
            return
        if str(envelope.get("manifestQueryID", "")).upper() != sync["query"]:
            return
        sync["peerKnown"] = set(envelope["manifest"].get("personalImageHashes", []))
        sync["token"] = "%s|%d|%s" % (self.device_id, self.store["revision"], now_text())
        self.send_collection("collectionSyncRequest", changesRequest={
            "transferID": sync["transferID"], "lastReceivedRevision": 0, "knownImageHashes": self.image_hashes()})

    def on_sync_request(self, request):
        transfer = request["transferID"].upper()
        if self.sync and self.sync["transferID"] == transfer:
            return
        if self.refusal:
            # A phone that cannot take this sync says why, as the document's error codes allow.
            code, self.refusal = self.refusal, None
            detail = "version" if code == "incompatible-protocol" else code
            self.send_collection("collectionError", error={"code": code, "detail": detail})
            say("collection-refused %s" % code)
            return
        self.new_sync("responder", transfer, request.get("knownImageHashes", []))
        self.send_batch("remote")

    def send_progress(self, stage, completed, total):
        # Each stage as this side sees its own part.
        sync = self.sync
        self.send_collection("collectionProgress", progress={
            "stage": stage, "completed": completed, "total": total, "imagesCompleted": sync["images"],
            "imagesTotal": len(sync["awaitedImages"])})

    # -- a batch out, then its images --

    def ordered_records(self):
        ranks = {"userCreatedCard": 0, "location": 1, "cardVariant": 2, "collectionItem": 3, "personalImage": 4,
                 "cardFlag": 5, "wishlistItem": 6, "setGoal": 7, "battleDeck": 8, "marketObservation": 20}

        def group(record):
            sub = 1 if record["recordType"] == "location" and record["fields"].get("parentID") else 0
            return (1 if record["deleted"] else 0, ranks.get(record["recordType"], 10), sub)

        return sorted(self.store["records"].values(), key=group)

    def listed_images(self, peer_known):
        """Descriptors and files of the images the batch lists: the photos held, and the strays no record names."""
        listed = []
        held = self.store.get("images", {})
        for record in self.store["records"].values():
            checksum = record_image_checksum(record)
            if record["deleted"] or record["recordType"] != "personalImage" or checksum not in held:
                continue
            listed.append(({"entityID": record["recordName"], "entityType": "personalImage",
                            "kind": "collectionPhoto", "relativePath": held[checksum], "checksum": checksum},
                           self.image_file(checksum)))
        for checksum, path in self.store.get("strays", {}).items():
            listed.append(({"entityID": "stray", "entityType": "personalImage", "kind": "collectionPhoto",
                            "relativePath": path, "checksum": checksum},
                           os.path.join(self.storage, "strays", checksum)))
        for descriptor, file in listed:
            descriptor["byteCount"] = os.path.getsize(file)
        return [(descriptor, file) for descriptor, file in listed if descriptor["checksum"] not in peer_known]

    def send_batch(self, kind):
        sync = self.sync
        records = self.ordered_records()
        images = self.listed_images(sync["peerKnown"])
        sync["token"] = sync["token"] or "%s|%d|%s" % (self.device_id, self.store["revision"], now_text())
        batch = {"collectionRevision": self.store["revision"], "deviceID": self.device_id,
                 "images": [descriptor for descriptor, _ in images], "protocolVersion": 1, "records": records,
                 "syncToken": sync["token"]}
        batch_id = str(uuid.uuid4()).upper()
        path = os.path.join(self.storage, "outgoing-%s.json" % batch_id)
        with open(path, "wb") as file:
            file.write(compact(batch))
        begin = {"transferID": batch_id, "byteCount": os.path.getsize(path), "checksum": sha256_file(path),
                 "recordCount": len(records), "collectionRevision": self.store["revision"], "kind": kind}
        sync["sent"] = len(records)
        self.send_progress("sending", 0, len(records))
        self.send_collection("collectionBatchBegin", batchBegin=begin)

        def sent(ok):
            os.remove(path)
            if not self.sync:
                return
            if not ok:
                self.fail_sync("transferInterrupted")
                return
            self.send_collection("collectionBatchEnd", batchBegin=begin)
            sync["pushesLeft"] = len(images)
            sync["pushDone"] = not images
            # A slow phone: its images go some time after its batch's receipt.
            sync["pushQueue"] = images
            sync["pushAt"] = time.monotonic() + (self.options.push_pause or 0)
            self.push_due()

        self.send_file(path, "qvd-colrec-%s.json" % batch_id, sent)

    def push_due(self):
        sync = self.sync
        if not sync or not sync.get("pushQueue") or time.monotonic() < sync["pushAt"]:
            return
        images, sync["pushQueue"] = sync["pushQueue"], []
        for descriptor, file in images:
            self.push_image(descriptor, file)

    def misses_early_batch(self):
        """As the document's step 5 has a responder: it waits for the initiator's batch only from its last pushed
        image's receipt on, so a batch that came before is missed."""
        sync = self.sync
        return (self.options.batch_after_push and sync["role"] == "responder" and
                not sync.get("pushDone", False))

    def push_image(self, descriptor, file):
        image_begin = {"transferID": str(uuid.uuid4()).upper(), "checksum": descriptor["checksum"],
                       "relativePath": descriptor["relativePath"], "byteCount": descriptor["byteCount"]}
        self.send_collection("collectionImageBegin", imageBegin=image_begin)

        def sent(ok):
            if ok and self.link:
                self.send_collection("collectionImageEnd", imageBegin=image_begin)
                say("image-sent %s" % image_begin["checksum"])
            sync = self.sync
            if sync and "pushesLeft" in sync:
                sync["pushesLeft"] -= 1
                sync["pushDone"] = sync["pushesLeft"] <= 0

        self.send_file(file, "qvd-colimg-%s.bin" % image_begin["transferID"], sent)

    # -- the peer's batch in, then its images --

    def on_batch_file(self, transfer, path):
        if not self.sync or self.misses_early_batch():
            if self.sync:
                say("batch-missed file")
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
        if any(key not in batch for key in BATCH_KEYS) or any(
                key not in record for record in batch["records"] for key in REQUIRED_RECORD_KEYS):
            self.fail_sync("malformedMessage")
            return
        for record in batch["records"]:
            key = record["recordType"] + "/" + record["recordName"]
            held = self.store["records"].get(key)
            if held is None or record["updatedAt"] >= held["updatedAt"]:
                self.store["records"][key] = record
        self.store["revision"] += 1
        sync["applied"] = len(batch["records"])
        self.send_progress("merging", sync["applied"], sync["applied"])
        held_images = self.store.setdefault("images", {})
        sync["awaitedImages"] = {image["checksum"]: image for image in batch["images"]
                                 if image["checksum"] not in held_images}
        missing = [checksum for checksum in sync["awaitedImages"] if checksum not in sync["arrived"]]
        if missing:
            self.send_progress("images", sync["applied"], sync["applied"])
            self.send_collection("collectionImagesNeeded", imagesNeeded={"hashes": missing})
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
            if os.path.getsize(path) != begin["byteCount"] or sha256_file(path) != begin["checksum"]:
                os.remove(path)
                self.fail_sync("checksumMismatch")
                return
            if begin["checksum"] in sync["arrived"]:
                os.remove(path)
            else:
                sync["arrived"][begin["checksum"]] = path
        if sync["applied"] is None:
            return
        for checksum, descriptor in sync["awaitedImages"].items():
            if checksum in sync["arrived"] and checksum not in self.store["images"]:
                os.makedirs(os.path.dirname(self.image_file(checksum)), exist_ok=True)
                os.replace(sync["arrived"].pop(checksum), self.image_file(checksum))
                # Kept at the path its descriptor in the batch names.
                self.store["images"][checksum] = descriptor["relativePath"]
                sync["images"] += 1
        if any(checksum not in self.store["images"] for checksum in sync["awaitedImages"]):
            return
        if sync.get("inboundDone"):
            return
        sync["inboundDone"] = True
        for path in sync["arrived"].values():
            os.remove(path)
        sync["arrived"] = {}
        self.drop_unnamed_images()
        self.save_store()
        if sync["role"] == "initiator":
            self.send_batch("local")
        else:
            self.send_complete()

    # -- completions --

    def send_complete(self):
        sync = self.sync
        self.send_collection("collectionComplete", complete={
            "transferID": sync["transferID"], "deviceID": self.device_id,
            "collectionRevision": self.store["revision"], "uploaded": sync["sent"], "downloaded": sync["applied"],
            "imagesTransferred": sync["images"], "conflicts": 0, "syncToken": sync["token"]})
        sync["completeSent"] = True

    def on_peer_complete(self, complete):
        sync = self.sync
        if not sync or complete.get("transferID", "").upper() != sync["transferID"]:
            return
        if sync["role"] == "responder" and not sync.get("completeSent"):
            return
        self.store["syncToken"] = complete.get("syncToken")
        self.save_store()
        for issue in complete.get("recordIssues") or []:
            say("collection-issue %s %s %s %s %s" % (issue.get("outcome"), issue.get("recordType"),
                                                     issue.get("recordName"), issue.get("field", "-"),
                                                     issue.get("reason")))
        if sync["role"] == "initiator":
            self.send_complete()
        say("collection-complete uploaded=%d downloaded=%d images=%d" % (sync["sent"], sync["applied"] or 0,
                                                                         sync["images"]))
        self.sync = None

    def fail_sync(self, code):
        say("collection-failed %s local" % code)
        self.send_collection("collectionError", error={"code": code, "detail": code})
        self.sync = None
