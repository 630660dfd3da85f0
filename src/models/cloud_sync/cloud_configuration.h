#pragma once

#include "models/cloud_sync/personal_sync_record.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane::CloudConfiguration {

// The record zone of the collection (the user's database on the CouchDB server).
inline constexpr std::string_view zoneName = "TessavaneCollection";
// The application's "bundle key" of the cloud container: the environment variable of that name's Linux stand-in.
inline constexpr std::string_view containerEnvironmentVariable = "TESSAVANE_CLOUD_CONTAINER";
inline constexpr std::string_view defaultContainerIdentifier = "iCloud.app.tessavane.Tessavane";

// "Tessavane" and the kind's name from a fixed table (a location is "TessavaneCollectionLocation").
std::string_view recordType(SyncEntityType type);
// The configured container, read each time; the built-in default when it is unset or empty.
std::string containerIdentifier();
// The same rule over a given bundle value.
std::string containerIdentifier(const std::optional<std::string>& configured);

} // namespace tessavane::CloudConfiguration
