/*
 * Builds a full card catalog from the TCGdex API and publishes it as a zip package with a channel
 * file and a hash list. A run fetches the series and sets, then the cards of one set at a time on
 * several threads, reading through a document cache that later builds use again. One thread writes
 * the rows to a working database in a staging folder. That database is then indexed, stripped of
 * personal tables, stamped, compacted, hashed and zipped. Finished files move to the output folder
 * at the very end, so a build that fails or is cancelled earlier leaves the published ones
 * untouched.
 */
#include "catalog_builder/catalog_builder.h"

#include "data/catalog_distribution/zip_package_writer.h"
#include "data/database/sqlite_database.h"
#include "data/providers/tcgdex/client/tcgdex_endpoint.h"
#include "data/providers/tcgdex/client/tcgdex_http_client.h"
#include "data/providers/tcgdex/mapping/tcgdex_mapper.h"
#include "data/providers/tcgdex/records/tcgdex_json_reader.h"
#include "data/providers/tcgdex/records/tcgdex_set_records.h"
#include "data/providers/tcgdex/scheduling/tcgdex_request_scheduler.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_distribution/catalog_package_build_store.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "foundation/checksum/checksum.h"
#include "foundation/files/atomic_file.h"
#include "foundation/files/file_contents.h"
#include "foundation/ids/uuid.h"
#include "foundation/text/utf8_validation.h"
#include "models/catalog_distribution/catalog_channel_document.h"
#include "models/catalog_distribution/catalog_package_hash_list.h"
#include "models/catalog_distribution/catalog_release_identifier.h"
#include "models/catalog_distribution/installed_catalog_identity.h"
#include "models/catalog_ingest/catalog_provider_error.h"
#include "tessavane/build_config.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fmt/format.h>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

namespace tessavane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view catalogFileName = "catalog.sqlite";
constexpr std::string_view manifestFileName = "manifest.json";
constexpr std::string_view unknownSeriesName = "Unknown series";
// Missing cards named in a failure's text; the rest are counted.
constexpr std::size_t namedMissingCards = 20;
// Document decoding is the work of a cached build: it may use more threads than the pacing lets requests run.
constexpr unsigned mostDecodingThreads = 8;

// The folder a build writes in until it finishes; removed with everything in it, whatever happened.
class StagingFolder {
public:
    explicit StagingFolder(fs::path path)
        : m_path(std::move(path))
    {
        fs::create_directories(m_path);
    }
    ~StagingFolder()
    {
        // The overload with an error code does not report a failed removal by throwing; an
        // exception leaving a destructor would end the process, and this one also runs while a
        // build error is on its way up.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Cancels the scheduler's requests in flight once the token is cancelled, so a waiting fetch ends at once.
class CancellationRelay {
public:
    // The token is copied into the thread, but the client is held by reference, so the client must
    // outlive this object.
    CancellationRelay(const CancellationToken& cancellation, TCGdexHTTPClient& client)
        : m_thread([this, cancellation, &client] {
            std::unique_lock lock(m_mutex);
            while (!m_done) {
                // Nothing signals a cancellation here, so the token is polled every 50 ms. After a
                // cancellation the loop goes on until the destructor runs, which also catches
                // requests that start later.
                m_changed.wait_for(lock, std::chrono::milliseconds(50));
                if (cancellation.isCancelled()) {
                    client.cancelPendingRequests();
                }
            }
        })
    {
    }
    ~CancellationRelay()
    {
        {
            // Setting the flag under the mutex means the thread either sees it before it waits or
            // is waiting when the notification comes, so the join does not sit out the interval.
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    CancellationRelay(const CancellationRelay&) = delete;
    CancellationRelay& operator=(const CancellationRelay&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    // Declared last, because members are initialised in this order and the thread uses the mutex,
    // the condition variable and the flag as soon as it starts.
    std::thread m_thread;
};

std::optional<std::string> rawJSONText(const std::string& bytes)
{
    // Bytes that are not valid UTF-8 give no raw text; the record decoded from them is still
    // mapped and stored.
    return UTF8::isValid(bytes) ? std::optional(bytes) : std::nullopt;
}

std::string missingCardsText(const std::vector<CatalogMissingCard>& missing, std::int64_t allowed)
{
    const auto unreadable = std::count_if(missing.begin(), missing.end(), [](const CatalogMissingCard& card) {
        return card.cause == CatalogMissingCard::Cause::notReadable;
    });
    const auto unfetched = static_cast<std::int64_t>(missing.size()) - unreadable;
    auto text =
        fmt::format("{} card(s) left out ({} allowed): {} fetched but not readable, {} not fetched:", missing.size(),
                    allowed, unreadable, unfetched);
    // With 23 missing cards, 20 get a line of their own and the last line reads "and 3 more". The
    // counts in the heading cover all 23.
    for (std::size_t index = 0; index < std::min(missing.size(), namedMissingCards); ++index) {
        text += "\n  " + missing[index].cardID + ": " + missing[index].description();
    }
    if (missing.size() > namedMissingCards) {
        text += fmt::format("\n  and {} more", missing.size() - namedMissingCards);
    }
    return text;
}

// The channel folder is served by a web server that runs as another user: its files are readable by everyone,
// whatever the process's umask.
void makePublishable(const fs::path& file)
{
    using fs::perms;
    fs::permissions(file, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read,
                    fs::perm_options::replace);
}

// Used for both the manifest inside the package and the channel file beside it. The package's own
// hash is not among the fields, because a file cannot contain the hash of itself; the build adds
// it to the channel copy.
nlohmann::json channelDocument(const std::string& release, const std::string& artifact,
                               const std::string& catalogSHA256)
{
    return nlohmann::json{
        {"schemaVersion", CatalogPackageIdentity::supportedSchemaVersion},
        {"catalogId", CatalogPackageIdentity::catalogID},
        {"schemaName", CatalogPackageIdentity::schemaName},
        {"release", release},
        {"kind", "full"},
        {"artifact", artifact},
        {"catalogFile", catalogFileName},
        {"catalogSHA256", catalogSHA256},
    };
}

// One run: the client, the cache, the counters and the database being filled.
class CatalogBuildRun {
public:
    // The worker count is the larger of the card requests the throttle lets run at once and the
    // processor's threads, the latter held between 1 and 8. With 16 threads and 4 requests it is
    // 8; with 2 threads and 4 requests it is 4. The lower bound matters because
    // hardware_concurrency may return 0. The options are kept by reference and must outlive the
    // run.
    CatalogBuildRun(const CatalogBuilderOptions& options, const TCGdexConfiguration& configuration,
                    std::shared_ptr<TCGdexTransport> transport, const CancellationToken& cancellation)
        : m_options(options)
        , m_baseURL(configuration.baseURL)
        , m_cache(options.outputFolder / CatalogBuilder::cacheFolderName)
        , m_cancellation(cancellation)
        , m_client(configuration,
                   std::make_shared<TCGdexRequestScheduler>(
                       configuration, configuration.throttle, std::make_shared<SystemTCGdexClock>(),
                       std::make_shared<NoOpTCGdexRequestObserver>(), std::make_shared<NoOpTCGdexTrafficGate>()),
                   std::move(transport))
        , m_workers(static_cast<unsigned>(
              std::max<std::int64_t>(configuration.throttle.maximumConcurrent(TCGdexRequestClass::card),
                                     std::clamp(std::thread::hardware_concurrency(), 1u, mostDecodingThreads))))
    {
    }

    TCGdexHTTPClient& client() { return m_client; }
    std::int64_t requests() const { return m_requests.load(); }

    // The cached document when it decodes, else the API's answer, kept once it decodes. Throws the client's errors.
    template <typename Decode>
    auto document(const std::string& url, const std::optional<std::string>& dedupeKey, Decode decode)
        -> TCGdexHTTPClient::Response<std::invoke_result_t<Decode, const std::string&>>
    {
        // A refresh skips the reading but not the writing, so it replaces the cached documents as
        // it goes.
        if (!m_options.refresh) {
            if (auto cached = m_cache.read(url)) {
                try {
                    auto record = decode(*cached);
                    return {std::move(record), std::move(*cached)};
                } catch (const std::exception&) {
                    // A document that no longer decodes is fetched again.
                }
            }
        }
        // Checked after the cache has failed to answer, so a cancelled build starts no further
        // request.
        m_cancellation.throwIfCancelled();
        // Counted before the call, so a request that ends in an error counts too. Several workers
        // come through here at once, hence the atomic counter.
        ++m_requests;
        auto response = m_client.get(url, decode, dedupeKey);
        m_cache.write(url, response.bytes);
        return response;
    }

    std::vector<CatalogIngestSeries> seriesList()
    {
        const auto url = TCGdexEndpoint::series(m_options.language).url(m_baseURL);
        const auto briefs = document(url, std::nullopt, TCGdexJSON::decodeList<TCGdexSeriesBriefDTO>).record;
        std::vector<CatalogIngestSeries> series;
        for (const auto& brief : briefs) {
            series.push_back(TCGdexMapper::series(brief, m_options.language));
        }
        return series;
    }

    std::vector<std::string> setIDs()
    {
        // Ids given in the options are taken as they stand, in their order, and the set list is
        // not fetched.
        if (!m_options.setIDs.empty()) {
            return m_options.setIDs;
        }
        const auto url = TCGdexEndpoint::sets(m_options.language).url(m_baseURL);
        std::vector<std::string> ids;
        for (const auto& brief : document(url, std::nullopt, TCGdexJSON::decodeList<TCGdexSetBriefDTO>).record) {
            ids.push_back(brief.id);
        }
        return ids;
    }

    TCGdexHTTPClient::Response<TCGdexSetDTO> setDocument(const std::string& id)
    {
        const auto url = TCGdexEndpoint::set(id, m_options.language).url(m_baseURL);
        const auto key = "sets:" + std::string(catalogLanguageCode(m_options.language)) + ":" + id;
        return document(url, key, TCGdexJSON::decode<TCGdexSetDTO>);
    }

    // The cards in the order of the ids; a card that fails is left out and added to `missing`.
    std::vector<CatalogIngestCard> cards(const std::vector<std::string>& ids, std::vector<CatalogMissingCard>& missing)
    {
        // One slot per id in both lists, sized before the threads start. A worker writes just the
        // slots of the indexes it claimed, so the slots need no lock, and results keep the order
        // of the ids however the threads finish.
        std::vector<std::optional<CatalogIngestCard>> fetched(ids.size());
        std::vector<std::optional<CatalogMissingCard>> failures(ids.size());
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            while (!m_cancellation.isCancelled()) {
                // The atomic increment hands out each index once. It runs past the end when the
                // ids are used up, which is how a worker learns to stop.
                const auto index = next++;
                if (index >= ids.size()) {
                    return;
                }
                try {
                    // Every exception has to be caught in this loop: one that left a thread's
                    // function would end the process.
                    fetched[index] = card(ids[index]);
                } catch (const CancellationError&) {
                    return;
                } catch (const CatalogProviderError& error) {
                    failures[index] = missingCard(ids[index], error);
                } catch (const std::exception& error) {
                    failures[index] = CatalogMissingCard{ids[index], error.what()};
                }
            }
        };
        std::vector<std::thread> threads;
        // The calling thread is one of the workers, so the loop starts at 1: 3 ids with 8 workers
        // start 2 threads. With no ids no thread starts and the call below returns at once.
        const auto count = std::min<std::size_t>(m_workers, ids.size());
        for (std::size_t index = 1; index < count; ++index) {
            threads.emplace_back(work);
        }
        work();
        for (auto& thread : threads) {
            thread.join();
        }
        // Workers leave quietly on a cancellation and their slots stay empty. Throwing here, after
        // the joins, keeps those ids from being reported as missing cards.
        m_cancellation.throwIfCancelled();

        std::vector<CatalogIngestCard> cards;
        cards.reserve(ids.size());
        for (std::size_t index = 0; index < ids.size(); ++index) {
            if (fetched[index]) {
                cards.push_back(std::move(*fetched[index]));
            } else {
                // Each id ends up either among the cards or among the missing ones, so the two
                // counts add up to the number of ids.
                missing.push_back(failures[index].value_or(CatalogMissingCard{ids[index], "no document"}));
            }
        }
        return cards;
    }

private:
    // Throws the client's errors; a document the mapper refuses counts as one that does not decode.
    CatalogIngestCard card(const std::string& id)
    {
        const auto url = TCGdexEndpoint::card(id, m_options.language).url(m_baseURL);
        const auto response = document(url, std::nullopt, TCGdexJSON::decode<TCGdexCardDTO>);
        // Mapping errors are rethrown as decoding errors so that missingCard files them under "not
        // readable" and not under "not fetched". The document decoded as a record, so it is
        // already in the cache by now.
        try {
            return TCGdexMapper::card(response.record, rawJSONText(response.bytes), m_options.language);
        } catch (const std::exception& error) {
            throw CatalogProviderError::decoding(error.what());
        }
    }

    static CatalogMissingCard missingCard(const std::string& id, const CatalogProviderError& error)
    {
        if (error.kind() == CatalogProviderError::Kind::decoding) {
            return {id, error.text(), CatalogMissingCard::Cause::notReadable};
        }
        return {id, error.what(), CatalogMissingCard::Cause::notFetched};
    }

    const CatalogBuilderOptions& m_options;
    std::string m_baseURL;
    CatalogDocumentCache m_cache;
    CancellationToken m_cancellation;
    TCGdexHTTPClient m_client;
    unsigned m_workers;
    std::atomic<std::int64_t> m_requests{0};
};

// The estimate of the time left: the pace per card so far over the cards still to come, those of the sets not yet
// opened counted at the average size of the sets so far.
std::optional<double> secondsLeft(Clock::duration elapsed, std::int64_t cardsDone, std::int64_t cardsSeen,
                                  std::int64_t setsDone, std::int64_t setCount)
{
    // Both values are divisors below. A build whose sets have listed no cards so far therefore has
    // no estimate.
    if (cardsDone == 0 || setsDone == 0) {
        return std::nullopt;
    }
    const double perCard = std::chrono::duration<double>(elapsed).count() / static_cast<double>(cardsDone);
    const double perSet = static_cast<double>(cardsSeen) / static_cast<double>(setsDone);
    // With 30 cards done of 30 seen after 1 of 3 sets and 60 seconds gone, a card takes 2 seconds
    // and a set holds 30 cards. The 2 sets to come count as 60 cards, which gives 120 seconds.
    const double cardsLeft =
        static_cast<double>(cardsSeen - cardsDone) + perSet * static_cast<double>(setCount - setsDone);
    return perCard * cardsLeft;
}

} // namespace

std::string CatalogMissingCard::description() const
{
    return (cause == Cause::notReadable ? "fetched but not readable: " : "could not be fetched: ") + reason;
}

CatalogBuilder::CatalogBuilder(CatalogBuilderOptions options, TCGdexConfiguration configuration,
                               std::shared_ptr<TCGdexTransport> transport)
    : m_options(std::move(options))
    , m_configuration(std::move(configuration))
    , m_transport(std::move(transport))
{
    // The throttle from the options replaces the one in the configuration passed in, so setting it
    // there has no effect. A run takes both its request pacing and its worker count from this
    // value.
    m_configuration.throttle = m_options.throttle();
}

std::string CatalogBuilder::artifactName(std::string_view release)
{
    return "tessavane-catalog-" + std::string(release) + ".zip";
}

std::string CatalogBuilder::nextRelease(const std::filesystem::path& folder)
{
    // Stays 0 when there is no channel file, or when it names no valid release; the first release
    // is then "r000001". A channel at 41 gives "r000042".
    std::int64_t previous = 0;
    if (const auto bytes = readFileContents(folder / channelFileName)) {
        try {
            const auto document = CatalogChannelDocument::decode(*bytes);
            if (document.release && CatalogReleaseIdentifier::isValid(*document.release)) {
                previous = CatalogReleaseIdentifier::ordinal(*document.release);
            }
        } catch (const std::exception&) {
            // An unreadable channel names no release: the build starts the count again.
        }
    }
    // The number has six digits, so 999999 is the last one that can be given.
    if (previous >= 999'999) {
        throw CatalogBuildError("the channel's release " + std::to_string(previous) + " has no successor");
    }
    return fmt::format("r{:06}", previous + 1);
}

CatalogBuildResult CatalogBuilder::build(const CancellationToken& cancellation, const ProgressSink& progress)
{
    const auto& out = m_options.outputFolder;
    fs::create_directories(out / cacheFolderName);
    const auto release = m_options.release.value_or(nextRelease(out));
    // The folder lies inside the output folder, which lets the finished files be moved within one
    // folder tree. Its random name keeps two builds apart. It is declared before the database, so
    // the database object is destroyed before its folder is removed.
    StagingFolder staging(out / (".build-" + UUID::random().lowercasedString()));

    CatalogBuildRun run(m_options, m_configuration, m_transport, cancellation);
    // Declared after the run, so it is destroyed first and its thread has ended before the client
    // goes.
    CancellationRelay relay(cancellation, run.client());
    const auto started = Clock::now();

    CatalogBuildResult result;
    result.release = release;
    const auto fail = [&](const std::string& what, const std::exception& error) -> CatalogBuildError {
        return CatalogBuildError(what + ": " + error.what());
    };

    std::vector<CatalogIngestSeries> listedSeries;
    std::vector<std::string> setIDs;
    try {
        listedSeries = run.seriesList();
        setIDs = run.setIDs();
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        // The relay cancels requests in flight, which can surface as an ordinary client error.
        // Asking the token first reports that as a cancellation and not as a failed list.
        cancellation.throwIfCancelled();
        throw fail("the series and set lists", error);
    }

    SQLiteDatabase database(staging.path() / "catalog-build.sqlite");
    database.open();
    database.ensureSchema(build::applicationVersion);
    // No later build opens this file, as each run works in a new folder, so durability can be
    // given up for speed.
    CatalogPackageBuildStore(database).relaxDurabilityForBuild();
    CatalogStore store(database);

    std::map<std::string, SeriesID, std::less<>> seriesIDs;
    // Stores a series when its first set comes up and answers from the map after that, so a series
    // without sets in this build gets no row and seriesCount counts distinct ids.
    const auto seriesFor = [&](const TCGdexSetDTO& set, const CatalogIngestSet& mapped) {
        auto id = mapped.seriesProviderID.empty() ? std::string(unknownSeriesID) : mapped.seriesProviderID;
        if (const auto found = seriesIDs.find(id); found != seriesIDs.end()) {
            return found->second;
        }
        const auto listed = std::find_if(listedSeries.begin(), listedSeries.end(),
                                         [&](const auto& series) { return series.providerID == id; });
        CatalogIngestSeries series{.providerID = id,
                                   .name = std::string(unknownSeriesName),
                                   .language = std::string(catalogLanguageCode(m_options.language))};
        // The details come from the series list if the id is there, else from the name in the
        // set's document, else from the id itself. A set that names no series goes under the
        // shared "Unknown series".
        if (listed != listedSeries.end()) {
            series = *listed;
        } else if (set.serie && id != unknownSeriesID) {
            series.name = set.serie->name.value_or(id);
        }
        const auto seriesID = store.upsertSeries(series, provider);
        seriesIDs.emplace(id, seriesID);
        ++result.seriesCount;
        return seriesID;
    };

    std::int64_t cardsSeen = 0;
    for (std::size_t index = 0; index < setIDs.size(); ++index) {
        cancellation.throwIfCancelled();
        const auto& id = setIDs[index];
        std::optional<TCGdexHTTPClient::Response<TCGdexSetDTO>> set;
        // One set that cannot be had ends the build, whereas a card that fails is counted as
        // missing and the build goes on.
        try {
            set = run.setDocument(id);
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception& error) {
            cancellation.throwIfCancelled();
            throw fail("set " + id, error);
        }
        const auto mapped = TCGdexMapper::set(set->record, rawJSONText(set->bytes), m_options.language);
        // The series is stored while the arguments are evaluated, so its id exists before the set
        // that refers to it is written.
        const auto setID = store.upsertSet(mapped, seriesFor(set->record, mapped), provider);
        ++result.setCount;

        std::vector<std::string> cardIDs;
        // A set document without a card list counts as a set with no cards; its own row is stored
        // all the same.
        for (const auto& brief : set->record.cards.value_or(std::vector<TCGdexCardBriefDTO>{})) {
            cardIDs.push_back(brief.id);
        }
        cardsSeen += static_cast<std::int64_t>(cardIDs.size());
        const auto cards = run.cards(cardIDs, result.missingCards);
        if (!cards.empty()) {
            store.upsertCards(cards, setID, provider, mapped.officialCardCount, false);
        }
        result.cardCount += static_cast<std::int64_t>(cards.size());

        if (progress) {
            // Missing cards count as done, since their attempt took time too. After each set this
            // equals cardsSeen, so the estimate rests on the sets still to come.
            const auto done = result.cardCount + static_cast<std::int64_t>(result.missingCards.size());
            // The two card counts are those of this set, while the requests and failures are
            // totals of the whole build.
            progress(CatalogBuildProgress{
                .setNumber = static_cast<std::int64_t>(index + 1),
                .setCount = static_cast<std::int64_t>(setIDs.size()),
                .setID = id,
                .setName = mapped.name,
                .cardsDone = static_cast<std::int64_t>(cards.size()),
                .cardsTotal = static_cast<std::int64_t>(cardIDs.size()),
                .requests = run.requests(),
                .failures = static_cast<std::int64_t>(result.missingCards.size()),
                .secondsLeft =
                    secondsLeft(Clock::now() - started, done, cardsSeen, static_cast<std::int64_t>(index + 1),
                                static_cast<std::int64_t>(setIDs.size())),
            });
        }
    }
    result.requests = run.requests();

    // Checked after the last set, so the error carries the complete list of missing cards. The
    // limit itself passes: with 5 allowed, 5 missing are accepted and 6 are not.
    if (static_cast<std::int64_t>(result.missingCards.size()) > m_options.allowedMissingCards) {
        throw CatalogBuildError(missingCardsText(result.missingCards, m_options.allowedMissingCards),
                                result.missingCards);
    }
    // Also reached when every card failed but the allowance covers them.
    if (result.cardCount == 0) {
        throw CatalogBuildError("the sets hold no cards: a package needs at least one");
    }

    // Done once over the finished rows, in one transaction, so that name folds and search index
    // cover the same cards.
    database.transaction([&] {
        store.completeCardNameFolds();
        store.rebuildCardsSearchIndex();
    });
    // Stripping and stamping come before the copy is made, because the package holds the copy: a
    // change to the working database after that would not reach it.
    CatalogSnapshotStore(database).stripPersonalTablesForCatalogSnapshot();
    CatalogPackageBuildStore(database).stampPackageIdentity(release);
    cancellation.throwIfCancelled();
    const auto catalogPath = staging.path() / catalogFileName;
    // A compacted copy in rollback-journal mode: the package's database is read as one file.
    CatalogSnapshotStore(database).vacuumInto(catalogPath);
    database.close();

    result.catalogSHA256 = Checksum::sha256File(catalogPath);
    const auto artifact = artifactName(release);
    const auto stagedPackage = staging.path() / artifact;
    {
        ZipPackageWriter writer(stagedPackage);
        writer.addFile(std::string(catalogFileName), catalogPath);
        writer.addBytes(std::string(manifestFileName),
                        channelDocument(release, artifact, result.catalogSHA256).dump(2) + "\n");
        writer.finish();
    }
    // The package is hashed after finish() and after the writer is gone, as the hash has to cover
    // the complete file.
    result.packageSHA256 = Checksum::sha256File(stagedPackage);

    auto channel = channelDocument(release, artifact, result.catalogSHA256);
    channel["packageSHA256"] = result.packageSHA256;
    const auto stagedChannel = staging.path() / channelFileName;
    const auto stagedHashes = staging.path() / CatalogPackageHashList::fileName;
    AtomicFile::replace(stagedChannel, channel.dump(2) + "\n");
    // Hash, two spaces and file name form the line that sha256sum can check.
    AtomicFile::replace(stagedHashes, result.packageSHA256 + "  " + artifact + "\n");
    // Permissions are set while the files are still staged, so they do not appear in the output
    // folder unreadable to the web server.
    for (const auto& file : {stagedPackage, stagedChannel, stagedHashes}) {
        makePublishable(file);
    }
    // The last point at which a cancellation stops the build; the moves below are not interrupted
    // by one.
    cancellation.throwIfCancelled();

    result.packagePath = out / artifact;
    result.channelPath = out / channelFileName;
    // The channel goes last because it names the package: whoever reads the new channel finds the
    // package and the hash list in place. If a move fails before that, the old channel still
    // stands, and nextRelease counts from its release again.
    AtomicFile::moveIntoPlace(stagedPackage, result.packagePath);
    AtomicFile::moveIntoPlace(stagedHashes, out / CatalogPackageHashList::fileName);
    AtomicFile::moveIntoPlace(stagedChannel, result.channelPath);
    return result;
}

} // namespace tessavane
