#pragma once

#include "data/database/content_kept_value.h"
#include "models/catalog_transfer/catalog_manifest.h"

#include <string>

namespace tessavane {

class SQLiteDatabase;

// The live catalog's manifest as received snapshots and status answers compare with it (its versions and content
// fingerprint, no checksum), read anew only once the file's content may have changed: a commit on its connection or
// on another one, or a reopen. Safe to share between the threads that read it.
class CatalogLiveManifest {
public:
    CatalogManifest read(SQLiteDatabase& database, const std::string& source = "tcgdex");

private:
    // Nothing in the manifest ages with the clock; the lifetime only lets an idle value be read again.
    ContentKeptValue<std::string, CatalogManifest> m_kept{std::chrono::hours(1)};
};

} // namespace tessavane
