#pragma once

#include "data/catalog_distribution/catalog_installer.h"
#include "models/catalog_distribution/catalog_channel_check.h"
#include "models/catalog_distribution/catalog_distribution_error.h"
#include "models/catalog_distribution/catalog_refresh_outcome.h"
#include "models/catalog_distribution/catalog_selectable_release.h"
#include "services/catalog_distribution/catalog_distribution_transport.h"
#include "services/catalog_distribution/catalog_release_pipe.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

class SQLiteDatabase;

// Keeps the reference catalog current from a configured catalog channel: fetches the channel document (completing a
// missing package hash from the "SHA256SUMS" file beside it), plans against the installed release, then downloads,
// validates, swaps in and projects the chosen release and reconciles the user's own cards with the new official
// ones. Everything it writes stays inside the storage root, and the package's extraction is removed however the
// install ends. Without a channel it does nothing. It logs nothing: every run ends in its outcome.
class CatalogDistributionService {
public:
    // The configured channel URL; by default the environment variable or the built-in channel.
    using ConfiguredURL = std::function<std::optional<std::string>()>;

    // `files` are the slot swap's file operations; tests replace one to interrupt an install at a chosen step.
    CatalogDistributionService(SQLiteDatabase& database, std::filesystem::path storageRoot,
                               CatalogDistributionTransport transport,
                               std::optional<std::string> manifestURL = std::nullopt, ConfiguredURL configuredURL = {},
                               CatalogFileOperations files = CatalogFileOperations::standard());

    // Runs a refresh when a channel is configured and keeps its outcome; otherwise leaves the last outcome as it was.
    // Blocking (network, files, database): callers run it off the UI thread. An install sends its stages
    // ("downloading", "verifying", "installing", "finishing") through `stages` when given.
    void refreshIfConfigured(StagePipe* stages = nullptr);
    const std::optional<CatalogRefreshOutcome>& lastOutcome() const { return m_lastOutcome; }
    // What the channel published when its document was last fetched and read; none before that.
    const std::optional<CatalogChannelCheck>& lastCheck() const { return m_lastCheck; }

    // The hash of the first line of a "SHA256SUMS" list whose last field is exactly `artifact`.
    static std::optional<std::string> packageHash(std::string_view bytes, std::string_view artifact);

private:
    CatalogRefreshOutcome performRefresh(StagePipe* stages);
    CatalogRefreshOutcome install(const CatalogSelectableRelease& release, StagePipe* stages);
    // The error as the outcome of a catalog still in use, or of an installation still waiting for one.
    CatalogRefreshOutcome preservedOrWaiting(const CatalogDistributionError& error);
    std::optional<std::string> channelURL() const;

    SQLiteDatabase& m_database;
    std::filesystem::path m_storageRoot;
    CatalogDistributionTransport m_transport;
    std::optional<std::string> m_manifestURLOverride;
    ConfiguredURL m_configuredURL;
    CatalogFileOperations m_files;
    std::optional<CatalogRefreshOutcome> m_lastOutcome;
    std::optional<CatalogChannelCheck> m_lastCheck;
};

} // namespace tessavane
