#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace tessavane {

// The error line a portability screen shows for a failed export, import, backup or restore: one text for each
// refusal the services name (a file too large, another program's CSV header, a quote left open, a file that is not
// an export, not a backup, a damaged or incomplete backup, a backup holding no collection, no free space, a preview
// already imported), otherwise the operation's own failure text. Never the raw reason.
namespace PortabilityFailureText {

std::string describe(const std::exception_ptr& error, std::string_view fallbackKey);

} // namespace PortabilityFailureText

} // namespace tessavane
