#pragma once

#include "models/trust_manifest/trust_manifest_validator.h"

#include <string>
#include <string_view>

namespace tessavane::CatalogArtifactName {

// The file name a downloaded release is stored under in the staging folder: the URL's last path component
// (percent escapes decoded) when it is not empty, "." or "..", and holds only letters, marks and numbers of any
// script, "-", "." and "_"; otherwise "catalog.sqlite" for a database and "catalog-release.zip" for anything else.
std::string sanitized(std::string_view url, ChecksumSubject subject);

} // namespace tessavane::CatalogArtifactName
