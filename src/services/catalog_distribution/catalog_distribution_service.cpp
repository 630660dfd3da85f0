/*
 * Runs one catalog refresh from start to end and turns its result into an outcome.
 * refreshIfConfigured calls performRefresh, which fetches and decodes the channel document, fills
 * in a missing package hash and asks the planner what to do; install then stages, validates, swaps
 * and projects the chosen release. Failures on the way end in preservedOrWaiting, which looks at
 * the database to tell whether a catalog is still in use. The files are swapped before the
 * database is projected, so a failed projection has to put the earlier reference back.
 */
#include "services/catalog_distribution/catalog_distribution_service.h"

#include "data/catalog_distribution/catalog_installer.h"
#include "data/catalog_distribution/catalog_package_validator.h"
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_distribution/catalog_identity_store.h"
#include "data/stores/catalog_distribution/catalog_projection_store.h"
#include "data/stores/catalog_distribution/catalog_reconciliation_store.h"
#include "data/stores/evolution/evolution_store.h"
#include "foundation/files/atomic_file.h"
#include "models/catalog_distribution/catalog_channel_decoder.h"
#include "models/catalog_distribution/catalog_distribution_paths.h"
#include "models/catalog_distribution/catalog_package_hash_list.h"
#include "models/catalog_distribution/catalog_update_planner.h"
#include "services/catalog_distribution/catalog_distribution_configuration.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace tessavane {

namespace {

// The URL with its last path component replaced by `name`; query and fragment are dropped.
std::string siblingURL(const std::string& url, std::string_view name)
{
    const auto end = url.find_first_of("?#");
    const auto path = url.substr(0, end);
    const auto schemeEnd = path.find("://");
    const auto pathStart = schemeEnd == std::string::npos ? 0 : path.find('/', schemeEnd + 3);
    const auto slash = path.rfind('/');
    if (pathStart == std::string::npos || slash == std::string::npos || slash < pathStart) {
        return path + "/" + std::string(name);
    }
    return path.substr(0, slash + 1) + std::string(name);
}

// Removes the validator's extraction folder however the install ends; the swap has its own copy by then.
struct ExtractionRemoval {
    std::filesystem::path folder;
    ~ExtractionRemoval()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// An identity that cannot be read counts as no installed release, so a refresh goes on to plan
// instead of ending in an exception.
std::optional<std::string> installedRelease(SQLiteDatabase& database)
{
    try {
        return CatalogIdentityStore(database).installedCatalogIdentity().release;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// The database is held by reference and must outlive the service. An empty `configuredURL` is
// replaced here, so channelURL can call the function without testing it.
CatalogDistributionService::CatalogDistributionService(SQLiteDatabase& database, std::filesystem::path storageRoot,
                                                       CatalogDistributionTransport transport,
                                                       std::optional<std::string> manifestURL,
                                                       ConfiguredURL configuredURL, CatalogFileOperations files)
    : m_database(database)
    , m_storageRoot(std::move(storageRoot))
    , m_transport(std::move(transport))
    , m_manifestURLOverride(std::move(manifestURL))
    , m_configuredURL(configuredURL ? std::move(configuredURL)
                                    : ConfiguredURL([] { return CatalogDistributionConfiguration::manifestURL(); }))
    , m_files(std::move(files))
{
}

// A URL given to the constructor wins and is not checked for usability here. Otherwise the source
// is asked again on each call, so a changed configuration can take effect at the next refresh.
std::optional<std::string> CatalogDistributionService::channelURL() const
{
    return m_manifestURLOverride ? m_manifestURLOverride : m_configuredURL();
}

void CatalogDistributionService::refreshIfConfigured(StagePipe* stages)
{
    if (!channelURL()) {
        return;
    }
    m_lastOutcome = performRefresh(stages);
}

std::optional<std::string> CatalogDistributionService::packageHash(std::string_view bytes, std::string_view artifact)
{
    return CatalogPackageHashList::packageHash(bytes, artifact);
}

CatalogRefreshOutcome CatalogDistributionService::performRefresh(StagePipe* stages)
{
    const auto url = channelURL();
    // channelURL is asked a second time here, and the source may answer differently from the call
    // in refreshIfConfigured.
    if (!url) {
        return preservedOrWaiting(CatalogDistributionError::manifestUnavailable());
    }
    const auto installed = installedRelease(m_database);

    std::string document;
    // The transport can be any function, so an exception of another type is reported as a network
    // failure, while a catalog error keeps its own kind.
    try {
        document = m_transport.fetch(*url);
    } catch (const CatalogDistributionError& error) {
        return preservedOrWaiting(error);
    } catch (const std::exception&) {
        return preservedOrWaiting(CatalogDistributionError::networkUnavailable());
    }

    std::vector<CatalogSelectableRelease> releases;
    try {
        releases = CatalogChannelDecoder::releases(document, *url);
    } catch (const CatalogDistributionError& error) {
        return preservedOrWaiting(error);
    } catch (const std::exception&) {
        return preservedOrWaiting(CatalogDistributionError::manifestUnavailable());
    }
    // Recorded before hashes are completed and before planning, so the check shows what the
    // channel published even when a later step fails. A failed fetch or decode leaves the previous
    // check in place.
    m_lastCheck = CatalogChannelCheck::of(releases, Timestamp(std::chrono::system_clock::now()));

    // At most one hash list per refresh, for the first release that lacks its package hash.
    const auto unhashed = std::find_if(releases.begin(), releases.end(), [](const CatalogSelectableRelease& release) {
        return release.packageSHA256.empty();
    });
    if (unhashed != releases.end()) {
        std::string hashList;
        try {
            // The list is looked up beside the channel document, not beside the package. Without
            // it the release's package could not be verified, so the refresh ends here.
            hashList = m_transport.fetch(siblingURL(*url, CatalogPackageHashList::fileName));
        } catch (const std::exception&) {
            return preservedOrWaiting(CatalogDistributionError::packageChecksumMismatch());
        }
        auto hash = packageHash(hashList, unhashed->artifactName);
        if (!hash) {
            return preservedOrWaiting(CatalogDistributionError::packageChecksumMismatch());
        }
        // `unhashed` points into `releases`, so the planner and install see the completed hash.
        unhashed->packageSHA256 = std::move(*hash);
    }

    const auto plan = CatalogUpdatePlanner::plan(installed, releases);
    using Kind = CatalogDistributionPlan::Kind;
    switch (plan.kind) {
    case Kind::installFull:
        return install(*plan.release, stages);
    case Kind::applyIncremental:
        // An incremental release that names no base cannot be matched to what is installed, so it
        // is refused before anything is downloaded.
        if (plan.release->kind == CatalogReleaseKind::incremental && !plan.release->baseRelease) {
            return preservedOrWaiting(CatalogDistributionError::incrementalUnsupported());
        }
        return install(*plan.release, stages);
    case Kind::current:
        return CatalogRefreshOutcome::alreadyCurrent(plan.installedRelease.value_or(""));
    case Kind::incompatible:
        return preservedOrWaiting(CatalogDistributionError::incompatibleSchema());
    case Kind::noFullRelease:
        break;
    }
    return preservedOrWaiting(CatalogDistributionError::noCompatibleFullRelease());
}

// Works through staging, validation, swap, projection and reconciliation in that order. Exceptions
// derived from std::exception become an outcome here and do not reach the caller.
CatalogRefreshOutcome CatalogDistributionService::install(const CatalogSelectableRelease& release, StagePipe* stages)
{
    const auto stage = [stages](const char* name) {
        if (stages != nullptr) {
            stages->send(name);
        }
    };
    const auto staging = CatalogDistributionPaths::stagingDirectory(m_storageRoot);
    try {
        std::filesystem::create_directories(staging);
        // Only the artifact's own file name, so the package always lands inside the staging folder.
        const auto fileName = std::filesystem::path(release.artifactName).filename();
        if (fileName.empty() || fileName == "." || fileName == "..") {
            throw std::filesystem::filesystem_error("unusable artifact name", fileName,
                                                    std::make_error_code(std::errc::invalid_argument));
        }
        const auto packagePath = staging / fileName;
        // Clears a package of the same name left by an earlier run; a missing file is no error.
        std::filesystem::remove(packagePath);
        stage("downloading");
        AtomicFile::replace(packagePath, m_transport.fetch(release.downloadURL));
        stage("verifying");

        const auto catalog = CatalogPackageValidator::validatePackage(packagePath, release, staging);
        // Declared right after validation, so the folder goes on the normal way out and when a
        // later step throws.
        const ExtractionRemoval extraction{catalog.parent_path()};
        stage("installing");
        EvolutionStore evolution(m_database);
        CatalogProjectionStore projection(m_database, evolution);
        // Returns what the slot held before the swap, which the handler below needs to undo it.
        const auto previous =
            CatalogInstaller::installReference(catalog, m_storageRoot, projection.projectedRelease(), m_files);
        try {
            projection.projectVellorCatalog(CatalogDistributionPaths::currentCatalog(m_storageRoot), release.release,
                                            release.catalogSHA256);
        } catch (...) {
            try {
                // A failure to restore is swallowed so that the `throw` below passes on the
                // projection's error, which is the cause to report. By then the inner exception is
                // finished and the outer one is current again.
                CatalogInstaller::restoreReference(previous, m_storageRoot, m_files);
            } catch (...) {
            }
            throw;
        }

        stage("finishing");
        CatalogReconciliationStore reconciliation(m_database);
        std::optional<std::string> reconciled;
        try {
            // A key that cannot be read leaves `reconciled` empty, which differs from the release,
            // so reconciliation runs. Only a recorded match with this release skips it.
            reconciled = CatalogIdentityStore(m_database).metadata(CatalogReconciliationStore::reconciledReleaseKey);
        } catch (const std::exception&) {
        }
        if (reconciled != release.release) {
            // Runs after the projection, since the user's cards are matched against the official
            // cards it brought in.
            static_cast<void>(reconciliation.reconcileProvisionalCards(release.release));
            const auto autoReplace =
                CatalogIdentityStore(m_database).metadata(CatalogReconciliationStore::autoReplaceExactMatchesKey);
            if (CatalogAutoReplaceSetting::replacesExactMatches(autoReplace)) {
                static_cast<void>(reconciliation.replaceAllExactProvisionalMatches());
            }
        }
    } catch (const CatalogDistributionError& error) {
        return preservedOrWaiting(error);
    } catch (const std::exception&) {
        // Any other standard exception, from files and the database alike, is reported under this
        // one kind.
        return preservedOrWaiting(CatalogDistributionError::corruptArchive());
    }
    std::error_code ignored;
    // Reached only on success. The error code overload keeps a failed clean-up from turning a
    // finished install into an exception.
    std::filesystem::remove_all(staging, ignored);
    return CatalogRefreshOutcome::installed(release.release);
}

// Either sign is enough for a catalog in use: a counted card, or a recorded release. With 0 cards
// and a recorded release the catalog counts as preserved; a failed count leaves 0, so the release
// alone decides.
CatalogRefreshOutcome CatalogDistributionService::preservedOrWaiting(const CatalogDistributionError& error)
{
    std::int64_t cards = 0;
    try {
        cards = CatalogStore(m_database).catalogCounts().cards;
    } catch (const std::exception&) {
    }
    if (cards > 0 || installedRelease(m_database)) {
        return CatalogRefreshOutcome::preservedExistingCatalog(error);
    }
    return CatalogRefreshOutcome::waitingForCatalog(error);
}

} // namespace tessavane
