/*
 * Takes one offered release from download to live use in a fixed order: the offer is checked, then
 * free space, then the artifact is downloaded, hashed, unpacked if it is an archive, validated,
 * swapped into the current slot and projected into the main database. `install` wraps these steps
 * in a busy flag and in cleanup that runs on success and failure alike. The mutex guards that flag
 * and the download handle, which `cancelDownload` reads from outside the run. Errors of the single
 * steps become `CatalogReleaseFailure` kinds, though cancellation and filesystem errors can pass
 * through unchanged.
 */
#include "services/catalog_distribution/catalog_release_installer.h"

#include "data/catalog_distribution/catalog_artifact_lifecycle.h"
#include "data/catalog_distribution/catalog_installer.h"
#include "data/catalog_distribution/catalog_package_validator.h"
#include "data/catalog_distribution/stored_zip_extractor.h"
#include "data/stores/catalog_distribution/catalog_projection_store.h"
#include "foundation/checksum/checksum.h"
#include "foundation/network/http_transport.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/text/text_folding.h"
#include "models/catalog_distribution/catalog_artifact_name.h"
#include "models/catalog_distribution/catalog_channel_document.h"
#include "models/catalog_distribution/catalog_distribution_error.h"
#include "models/catalog_distribution/catalog_distribution_paths.h"
#include "models/catalog_distribution/catalog_release_compatibility.h"
#include "models/catalog_distribution/catalog_release_failure.h"
#include "models/trust_manifest/trust_manifest_validator.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tessavane {
namespace {

constexpr std::int64_t reserveBytes = 67'108'864;

// Hex digests may be written in either case, so "AB12" and "ab12" must count as the same checksum.
bool equalIgnoringCase(std::string_view first, std::string_view second)
{
    return Text::asciiLowercased(first) == Text::asciiLowercased(second);
}

bool hasHTTPSScheme(std::string_view url)
{
    const auto colon = url.find(':');
    return colon != std::string_view::npos && Text::asciiLowercased(url.substr(0, colon)) == "https";
}

// The folder itself, whether or not the path ends in a separator.
std::filesystem::path normalizedFolder(const std::filesystem::path& folder)
{
    // Normalizing "root/staging/" leaves an empty last part, so the parent "root/staging" is
    // taken; without the separator the path stays as it is. A file's parent path never ends in
    // that separator, so the comparison in `runInstall` would fail without this step.
    auto normal = folder.lexically_normal();
    return normal.has_filename() ? normal : normal.parent_path();
}

// S + max(8S, S) + C + 64 MiB; none when it does not fit in 64 bits.
std::optional<std::int64_t> requiredBytes(std::int64_t size, std::int64_t currentCatalog)
{
    std::int64_t eightfold = 0;
    std::int64_t total = 0;
    // The size comes from the offer, so every step is checked for overflow; a size of 2^60 already
    // fails in the product. With S = 100 MiB and C = 300 MiB the result is 100 + 800 + 300 + 64 =
    // 1264 MiB. The maximum matters only for a negative S, where 8S is the smaller value.
    if (__builtin_mul_overflow(size, std::int64_t{8}, &eightfold) ||
        __builtin_add_overflow(size, std::max(eightfold, size), &total) ||
        __builtin_add_overflow(total, currentCatalog, &total) || __builtin_add_overflow(total, reserveBytes, &total)) {
        return std::nullopt;
    }
    return total;
}

// A cancelled transfer keeps its own kind, so it is not reported as a network fault. Codes not
// listed fall back to the general `network` kind.
CatalogReleaseFailure mapURLError(const URLError& error)
{
    switch (error.code()) {
    case URLErrorCode::cancelled:
        return CatalogReleaseFailure(CatalogReleaseFailure::Kind::cancelled);
    case URLErrorCode::notConnectedToInternet:
    case URLErrorCode::networkConnectionLost:
        return CatalogReleaseFailure(CatalogReleaseFailure::Kind::offline);
    case URLErrorCode::timedOut:
        return CatalogReleaseFailure(CatalogReleaseFailure::Kind::timeout);
    default:
        return CatalogReleaseFailure(CatalogReleaseFailure::Kind::network);
    }
}

// Both checksum cases share one kind, as do both archive cases; whatever else the validator
// reports counts as an invalid database.
CatalogReleaseFailure mapValidationError(const CatalogDistributionError& error)
{
    switch (error.kind()) {
    case CatalogDistributionError::Kind::wrongSchemaVersion:
        return CatalogReleaseFailure(CatalogReleaseFailure::Kind::unsupportedSchema);
    case CatalogDistributionError::Kind::packageChecksumMismatch:
    case CatalogDistributionError::Kind::catalogChecksumMismatch:
        return CatalogReleaseFailure(CatalogReleaseFailure::Kind::checksumMismatch);
    case CatalogDistributionError::Kind::corruptArchive:
    case CatalogDistributionError::Kind::unsafeArchivePath:
        return CatalogReleaseFailure(CatalogReleaseFailure::Kind::corruptArchive);
    default:
        return CatalogReleaseFailure(CatalogReleaseFailure::Kind::invalidDatabase);
    }
}

// Used for the log line only; a subject other than the catalog database is named as the downloaded
// artifact.
std::string_view subjectName(ChecksumSubject subject)
{
    return subject == ChecksumSubject::catalogDatabase ? "catalogDatabase" : "downloadedArtifact";
}

// None means that the file could not be opened, while an empty file gives an empty string. Binary
// mode keeps the bytes unchanged on every platform.
std::optional<std::string> readWholeFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

} // namespace

CatalogReleaseInstaller::CatalogReleaseInstaller(CatalogProjectionStore& projection, std::filesystem::path storageRoot,
                                                 std::string applicationVersion, CatalogArtifactClient client,
                                                 NotificationCenter& notifications)
    : CatalogReleaseInstaller(projection, std::move(storageRoot), std::move(applicationVersion), std::move(client),
                              notifications, Options{})
{
}

// `availableBytes` may be left empty, which turns the free space check off. `promote` is called
// without such a test, so the options must supply it.
CatalogReleaseInstaller::CatalogReleaseInstaller(CatalogProjectionStore& projection, std::filesystem::path storageRoot,
                                                 std::string applicationVersion, CatalogArtifactClient client,
                                                 NotificationCenter& notifications, Options options)
    : m_projection(projection)
    , m_storageRoot(std::move(storageRoot))
    , m_applicationVersion(std::move(applicationVersion))
    , m_client(std::move(client))
    , m_notifications(notifications)
    , m_options(std::move(options))
{
}

// Has the argument order in which `swapAndProject` calls the `promote` option. The returned
// reference is what `CatalogInstaller::restoreReference` takes to undo the swap.
std::optional<std::filesystem::path>
CatalogReleaseInstaller::installReference(const std::filesystem::path& validated,
                                          const std::filesystem::path& storageRoot,
                                          const std::optional<std::string>& projectedRelease)
{
    return CatalogInstaller::installReference(validated, storageRoot, projectedRelease);
}

void CatalogReleaseInstaller::install(const CatalogReleaseOffer& offer, ProgressPipe& progress, StagePipe& stages,
                                      const CancellationToken& cancellation)
{
    {
        // Held only to test and set the flag. Keeping it through the install would block
        // `cancelDownload` until there was nothing left to cancel, and `download` would deadlock
        // when it locks the same mutex to store its handle.
        std::lock_guard lock(m_mutex);
        if (m_busy) {
            // The running install keeps its staging and state; only this call's own pipes end, so no reader
            // waits on them.
            progress.finish();
            stages.finish();
            throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::busy);
        }
        m_busy = true;
    }
    try {
        runInstall(offer, progress, stages, cancellation);
    } catch (...) {
        progress.finish();
        stages.finish();
        // Staging is cleared before the busy flag drops. In the opposite order a new install could
        // start in between and lose its fresh files to this cleanup.
        discardIncompleteStaging();
        std::lock_guard lock(m_mutex);
        m_busy = false;
        m_downloadHandle.reset();
        throw;
    }
    // Success needs the same steps as failure: the pipes end so that their readers stop waiting,
    // staging goes, and only then may the next install enter.
    progress.finish();
    stages.finish();
    discardIncompleteStaging();
    std::lock_guard lock(m_mutex);
    m_busy = false;
    m_downloadHandle.reset();
}

void CatalogReleaseInstaller::discardIncompleteStaging()
{
    // Removal errors are dropped, so a failed cleanup neither hides the failure being rethrown nor
    // turns a finished install into a failed one. Missing files are no error here.
    std::error_code ignored;
    std::filesystem::remove_all(CatalogDistributionPaths::stagingDirectory(m_storageRoot), ignored);
    std::filesystem::remove(CatalogDistributionPaths::incomingCatalog(m_storageRoot), ignored);
}

void CatalogReleaseInstaller::cancelDownload()
{
    // The handle is copied under the lock and cancelled outside it, so the canceler never runs
    // with the mutex held. The copy also keeps the handle alive if the install ends meanwhile.
    // Before the transfer starts there is no handle and the call does nothing; `runInstall` then
    // relies on its cancellation token.
    std::shared_ptr<DownloadHandle> handle;
    {
        std::lock_guard lock(m_mutex);
        handle = m_downloadHandle;
    }
    if (handle) {
        handle->cancel();
    }
}

void CatalogReleaseInstaller::runInstall(const CatalogReleaseOffer& offer, ProgressPipe& progress, StagePipe& stages,
                                         const CancellationToken& cancellation)
{
    cancellation.throwIfCancelled();
    // Decided before any network or disk work, so an offer this application cannot use costs no
    // download and leaves the current catalog untouched.
    switch (CatalogReleaseCompatibility::decision(offer, m_applicationVersion,
                                                  CatalogReleaseCompatibility::supportedCatalogSchema)) {
    case CatalogReleaseCompatibility::Decision::appUpdateRequired:
        throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::appUpdateRequired);
    case CatalogReleaseCompatibility::Decision::unsupportedSchema:
        throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::unsupportedSchema);
    case CatalogReleaseCompatibility::Decision::compatible:
        break;
    }
    // The content type and compression together tell whether the file is the catalog itself or an
    // archive around it. A pair without an answer is refused here, because the file name and the
    // unpacking both depend on it.
    const auto subject = TrustManifestValidator::checksumSubject(offer.contentType, offer.compression);
    if (!subject) {
        throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::checksumMismatch);
    }
    if (!hasHTTPSScheme(offer.downloadURL)) {
        throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::invalidDownloadURL);
    }

    const auto staging = CatalogDistributionPaths::stagingDirectory(m_storageRoot);
    std::filesystem::create_directories(staging);
    const auto destination = staging / CatalogArtifactName::sanitized(offer.downloadURL, *subject);
    // The sanitized name must give a direct child of staging: "../x" would normalize to a file
    // outside and is refused. The second test keeps the download from landing on "catalog.sqlite"
    // directly below the storage root. Both paths are normalized first, since a plain comparison
    // would see ".." as an ordinary part.
    if (destination.lexically_normal().parent_path() != normalizedFolder(staging) ||
        destination.lexically_normal() == (m_storageRoot / "catalog.sqlite").lexically_normal()) {
        throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::filesystem);
    }
    checkFreeSpace(offer);

    download(offer, destination, progress);
    // Last look at the token: a cancellation after this point no longer stops the verification,
    // the swap or the projection.
    cancellation.throwIfCancelled();

    const auto size = CatalogArtifactLifecycle::fileSize(destination);
    // Tested ahead of the digest, so an empty file is reported as `zeroByte` and not as a checksum
    // mismatch.
    if (size < 1) {
        m_log.error("trust.catalog.download.zero");
        throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::zeroByte);
    }
    m_log.info("trust.catalog.download.completed bytes=" + std::to_string(size));
    stages.send("verifying");
    // The digest covers the file as downloaded, archive or not, and must match before anything is
    // unpacked or opened as a database.
    verifyDigest(offer, destination);
    m_log.info("trust.catalog.checksum.passed subject=" + std::string(subjectName(*subject)));
    stages.send("preparing");

    const auto prepared = preparedCatalog(destination, *subject);
    validate(prepared, offer.release);
    m_log.info("trust.catalog.validation.passed release=" + offer.release);
    stages.send("installing");
    swapAndProject(offer, prepared);
}

void CatalogReleaseInstaller::checkFreeSpace(const CatalogReleaseOffer& offer)
{
    // Without a probe, or when the probe gives no figure, the install goes on unchecked: an
    // unknown amount is not treated as too little.
    const auto available = m_options.availableBytes ? m_options.availableBytes(m_storageRoot) : std::nullopt;
    if (!available) {
        return;
    }
    const auto current = CatalogArtifactLifecycle::fileSize(CatalogDistributionPaths::currentCatalog(m_storageRoot));
    const auto required = requiredBytes(offer.sizeBytes, current);
    if (!required) {
        // A size past what 64 bits can count is refused like any request for more space than there is.
        m_log.error("trust.catalog.disk.insufficient available=" + std::to_string(*available) +
                    " required=unrepresentable");
        throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::insufficientDisk);
    }
    // An exact fit passes: where 1264 MiB are required, 1264 MiB are enough and one byte less is
    // refused.
    if (*available < *required) {
        m_log.error("trust.catalog.disk.insufficient available=" + std::to_string(*available) +
                    " required=" + std::to_string(*required));
        throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::insufficientDisk);
    }
}

void CatalogReleaseInstaller::download(const CatalogReleaseOffer& offer, const std::filesystem::path& destination,
                                       ProgressPipe& progress)
{
    m_log.notice("trust.catalog.download.started release=" + offer.release);
    // The handle is stored before the transfer begins, so a cancel arriving during the transfer
    // finds it. It is shared because `cancelDownload` may still hold a copy after this call
    // returns.
    auto handle = std::make_shared<DownloadHandle>();
    {
        std::lock_guard lock(m_mutex);
        m_downloadHandle = handle;
    }
    // Failures that already have a kind and filesystem errors pass unchanged. Cancellation and URL
    // errors are translated, and the last handler turns everything else into `interrupted`. The
    // specific handlers must stay above it, or their kinds would be lost.
    try {
        m_client.download(offer.downloadURL, destination, progress, *handle);
    } catch (const CatalogReleaseFailure&) {
        throw;
    } catch (const CancellationError&) {
        throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::cancelled);
    } catch (const URLError& error) {
        throw mapURLError(error);
    } catch (const std::filesystem::filesystem_error&) {
        throw;
    } catch (...) {
        throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::interrupted);
    }
    // The finished transfer no longer reacts to the canceler.
    handle->setCanceler({});
}

void CatalogReleaseInstaller::verifyDigest(const CatalogReleaseOffer& offer, const std::filesystem::path& artifact)
{
    const auto digest = Checksum::sha256File(artifact);
    if (!equalIgnoringCase(offer.sha256, digest)) {
        m_log.error("trust.catalog.checksum.failed expected=" + offer.sha256 + " actual=" + digest);
        throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::checksumMismatch);
    }
}

std::filesystem::path CatalogReleaseInstaller::preparedCatalog(const std::filesystem::path& artifact,
                                                               ChecksumSubject subject)
{
    // A plain database needs no unpacking; the digest check has already covered it in full.
    if (subject == ChecksumSubject::catalogDatabase) {
        return artifact;
    }
    // Lies inside staging, so the unpacked files disappear with it when the install ends.
    const auto folder = artifact.parent_path() / "extract";
    std::filesystem::create_directories(folder);
    StoredZipExtractor::ExtractedPackage extracted;
    try {
        extracted = StoredZipExtractor::extractWithCatalogDigest(artifact, folder);
    } catch (const std::exception& error) {
        m_log.error("trust.catalog.archive.failed", error);
        throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::corruptArchive);
    }
    const auto& names = extracted.names;
    // Both are needed: the name shows that the archive held a catalog at its top level, and the
    // digest taken during extraction is compared below without reading the file a second time.
    if (std::find(names.begin(), names.end(), "catalog.sqlite") == names.end() || !extracted.catalogSHA256) {
        throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::missingDatabase);
    }
    const auto catalog = folder / "catalog.sqlite";
    std::optional<std::string> expected;
    if (const auto manifest = readWholeFile(folder / "manifest.json")) {
        try {
            expected = CatalogChannelDocument::decode(*manifest).catalogSHA256;
        } catch (...) {
            // A manifest that does not decode leaves the catalog to the validator alone.
        }
    }
    // The inner checksum is an extra check, made only when the manifest supplies one. A manifest
    // that is absent, does not decode or has an empty checksum leads here, and `validate` still
    // follows.
    if (!expected || expected->empty()) {
        return catalog;
    }
    const auto& digest = *extracted.catalogSHA256;
    if (!equalIgnoringCase(*expected, digest)) {
        m_log.error("trust.catalog.checksum.failed expected=" + *expected + " actual=" + digest);
        throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::checksumMismatch);
    }
    return catalog;
}

void CatalogReleaseInstaller::validate(const std::filesystem::path& catalog, const std::string& release)
{
    // Works on the staged file, so a catalog that fails, or does not fit the offered release,
    // never reaches the current slot. Errors outside the validator's own type all count as an
    // invalid database.
    try {
        CatalogPackageValidator::validateCatalogFile(catalog, release);
    } catch (const CatalogDistributionError& error) {
        m_log.error("trust.catalog.validation.failed " + error.caseDescription());
        throw mapValidationError(error);
    } catch (const std::exception& error) {
        m_log.error("trust.catalog.validation.failed", error);
        throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::invalidDatabase);
    }
}

void CatalogReleaseInstaller::swapAndProject(const CatalogReleaseOffer& offer, const std::filesystem::path& catalog)
{
    std::optional<std::filesystem::path> previous;
    try {
        // The projected release is read inside the same try, so a database error there is also
        // reported as `swapFailed`. The result is kept because the projection below may still fail
        // and need the former reference back.
        previous = m_options.promote(catalog, m_storageRoot, m_projection.projectedRelease());
    } catch (const std::exception& error) {
        m_log.error("trust.catalog.swap.failed", error);
        throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::swapFailed);
    }
    m_log.info("trust.catalog.swap.completed release=" + offer.release);
    try {
        // Reads from the current slot, not from staging, so the swap has to come first.
        m_projection.projectVellorCatalog(CatalogDistributionPaths::currentCatalog(m_storageRoot), offer.release,
                                          offer.sha256);
    } catch (const std::exception& error) {
        // Puts the former reference back, so the slot does not stay ahead of the main database. An
        // error in doing so is swallowed to let the projection error be logged and reported as the
        // cause.
        try {
            CatalogInstaller::restoreReference(previous, m_storageRoot);
        } catch (...) {
        }
        m_log.error("trust.catalog.reopen.failed", error);
        throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::reopenFailed);
    }
    // Posted only once both the swap and the projection have succeeded, so observers that reload
    // find the new catalog in the main database.
    m_notifications.post(NotificationName::catalogStoreDidReplace);
    m_log.notice("trust.catalog.install.completed release=" + offer.release);
}

} // namespace tessavane
