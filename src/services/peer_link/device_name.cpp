/*
 * Finds a display name for this computer, trying the machine-info file first and the system host
 * name second.
 */
#include "services/peer_link/device_name.h"

#include "foundation/files/file_contents.h"
#include "foundation/text/text_lines.h"
#include "models/peer_link/peer_link_names.h"

#include <limits.h>
#include <unistd.h>

namespace tessavane::DeviceName {
namespace {

// The value may be quoted as in a shell assignment.
std::string unquoted(std::string value)
{
    // Only a matching outer pair is removed: "Desk" in quotes becomes Desk, while a lone quote
    // character fails the size check and stays.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

std::string prettyHostName(const std::filesystem::path& machineInfo)
{
    const auto contents = readFileContents(machineInfo);
    if (!contents) {
        return {};
    }
    constexpr std::string_view prefix = "PRETTY_HOSTNAME=";
    std::string found;
    for (const auto line : Text::nonEmptyLines(*contents)) {
        if (line.starts_with(prefix)) {
            // No early exit, so the last assignment in the file wins, as it would in a shell.
            found = unquoted(std::string(line.substr(prefix.size())));
        }
    }
    return found;
}

std::string hostName()
{
    char buffer[HOST_NAME_MAX + 1] = {};
    // One byte less than the buffer is offered, so the final zero stays and even a cut name is
    // terminated.
    if (::gethostname(buffer, sizeof(buffer) - 1) != 0) {
        return {};
    }
    return buffer;
}

} // namespace

std::string current(const std::filesystem::path& machineInfo)
{
    auto name = PeerLinkNames::peerName(prettyHostName(machineInfo));
    // Tested after peerName, so a pretty name that it reduces to nothing also falls back to the
    // host name.
    if (name.empty()) {
        name = PeerLinkNames::peerName(hostName());
    }
    return name;
}

} // namespace tessavane::DeviceName
