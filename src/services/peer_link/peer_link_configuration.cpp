#include "services/peer_link/peer_link_configuration.h"

#include "foundation/preferences/preference_store.h"

#include <arpa/inet.h>

namespace tessavane {
namespace {

std::string addressSetting(const PreferenceStore& defaults, std::string_view key, const std::string& fallback)
{
    const auto value = defaults.textValue(key);
    in_addr parsed{};
    return value && ::inet_pton(AF_INET, value->c_str(), &parsed) == 1 ? *value : fallback;
}

std::uint16_t portSetting(const PreferenceStore& defaults, std::string_view key, std::uint16_t fallback)
{
    const auto value = defaults.integerValue(key);
    return value && *value > 0 && *value <= 65535 ? static_cast<std::uint16_t>(*value) : fallback;
}

} // namespace

PeerLinkConfiguration PeerLinkConfiguration::fromDefaults(const PreferenceStore& defaults)
{
    PeerLinkConfiguration configuration;
    configuration.bindAddress =
        addressSetting(defaults, "tessavane.remoteCamera.bindAddress", configuration.bindAddress);
    configuration.targetAddress =
        addressSetting(defaults, "tessavane.remoteCamera.targetAddress", configuration.targetAddress);
    configuration.browsePort = portSetting(defaults, "tessavane.remoteCamera.browsePort", configuration.browsePort);
    configuration.advertisePort =
        portSetting(defaults, "tessavane.remoteCamera.advertisePort", configuration.advertisePort);
    return configuration;
}

PeerLinkFolders PeerLinkFolders::under(const std::filesystem::path& temporaryFolder)
{
    return {temporaryFolder / "PeerLinkIncoming", temporaryFolder / "CatalogSyncIncoming",
            temporaryFolder / "CollectionSyncIncoming", temporaryFolder / "RemoteCamera",
            temporaryFolder / "CollectionSyncOutgoing"};
}

std::filesystem::path PeerLinkFolders::prepareTemporaryFolder(const std::filesystem::path& storageRoot)
{
    const auto folder = storageRoot / "tmp";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

} // namespace tessavane
