#pragma once

#include "models/cloud_sync/personal_sync_record.h"

#include <string_view>

namespace tessavane::CloudConfiguration {

// The record zone of the collection (the user's database on the CouchDB server).
inline constexpr std::string_view zoneName = "TessavaneCollection";

// "Tessavane" and the kind's name from a fixed table (a location is "TessavaneCollectionLocation").
std::string_view recordType(SyncEntityType type);

} // namespace tessavane::CloudConfiguration
