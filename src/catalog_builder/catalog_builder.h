#pragma once

#include "catalog_builder/catalog_build_progress.h"
#include "catalog_builder/catalog_builder_options.h"
#include "catalog_builder/catalog_document_cache.h"
#include "data/providers/tcgdex/client/tcgdex_configuration.h"
#include "data/providers/tcgdex/scheduling/tcgdex_transport.h"
#include "foundation/concurrency/cancellation.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// A card left out of the catalog, with why.
struct CatalogMissingCard {
    enum class Cause {
        // No document arrived: the server or the connection failed.
        notFetched,
        // A document arrived but does not read as a card.
        notReadable,
    };

    std::string cardID;
    // The failure as the client words it ("server(statusCode: 500)", "keyNotFound path=.name").
    std::string reason;
    Cause cause = Cause::notFetched;

    // "fetched but not readable: keyNotFound path=.name", "could not be fetched: server(statusCode: 500)".
    std::string description() const;

    friend bool operator==(const CatalogMissingCard&, const CatalogMissingCard&) = default;
};

// A build that wrote nothing; the text names what failed (every missing card by its id).
class CatalogBuildError : public std::runtime_error {
public:
    CatalogBuildError(const std::string& message, std::vector<CatalogMissingCard> missingCards = {})
        : std::runtime_error(message)
        , m_missingCards(std::move(missingCards))
    {
    }

    const std::vector<CatalogMissingCard>& missingCards() const { return m_missingCards; }

private:
    std::vector<CatalogMissingCard> m_missingCards;
};

// What a finished build wrote.
struct CatalogBuildResult {
    std::string release;
    std::filesystem::path channelPath;
    std::filesystem::path packagePath;
    std::string packageSHA256;
    std::string catalogSHA256;
    std::int64_t seriesCount = 0;
    std::int64_t setCount = 0;
    std::int64_t cardCount = 0;
    std::int64_t requests = 0;
    // Left out of the package, as the allowance permitted.
    std::vector<CatalogMissingCard> missingCards;
};

// Builds a catalog release channel from the TCGdex card API: series, sets and full card documents fetched through
// the TCGdex client and its scheduler (read from the output folder's cache when kept there), mapped into ingest
// records, written by the catalog store into a schema-installed database that is stripped to the catalog, stamped
// with the package identity, indexed and compacted. The output folder then holds the package ZIP, the channel
// document "stable.json" and "SHA256SUMS", all readable by everyone (0644) for a web server to publish, each put in
// place by a rename (the channel document last); until then
// everything is written in a staging folder inside it, which any failure or cancellation removes, so a build that
// does not finish leaves nothing there but the cache.
class CatalogBuilder {
public:
    static constexpr std::string_view channelFileName = "stable.json";
    static constexpr std::string_view cacheFolderName = "cache";
    static constexpr std::string_view provider = "tcgdex";
    // The series of sets whose document names none.
    static constexpr std::string_view unknownSeriesID = "unknown";

    using ProgressSink = std::function<void(const CatalogBuildProgress&)>;

    // The API settings to build from; the transport is the production one when null.
    CatalogBuilder(CatalogBuilderOptions options, TCGdexConfiguration configuration,
                   std::shared_ptr<TCGdexTransport> transport = nullptr);

    // Throws CatalogBuildError, CancellationError when cancelled, and file or database errors unchanged.
    CatalogBuildResult build(const CancellationToken& cancellation, const ProgressSink& progress = {});

    // "tessavane-catalog-r000001.zip".
    static std::string artifactName(std::string_view release);
    // The release after the one `folder`'s channel document names, or "r000001".
    static std::string nextRelease(const std::filesystem::path& folder);

private:
    CatalogBuilderOptions m_options;
    TCGdexConfiguration m_configuration;
    std::shared_ptr<TCGdexTransport> m_transport;
};

} // namespace tessavane
