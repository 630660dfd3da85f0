#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tessavane::BaselineSchema {

// The embedded baseline scripts in install order; each one is complete SQL on its own.
const std::array<std::string_view, 12>& scriptNames();
// The embedded text of one script; throws AppError::database for a name that is not embedded.
std::string_view scriptText(std::string_view name);
// The token in a script's text that the installer replaces by the cloud zone identifier, quoted as an SQL string.
inline constexpr std::string_view zoneIdentifierPlaceholder = "'{{cloud_zone_identifier}}'";
// Every script in order, with the zone identifier in place of its one placeholder: the text the installer runs.
const std::string& installScript();

} // namespace tessavane::BaselineSchema
