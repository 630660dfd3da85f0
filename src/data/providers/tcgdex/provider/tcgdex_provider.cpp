/*
 * Turns catalog requests into TCGdex endpoint URLs, lets the HTTP client fetch and decode the
 * answers, and passes the decoded records to TCGdexMapper, which builds the catalog's own types.
 * The short overloads fill in the provider's language or background priority and forward to the
 * longest one, where the work is done. Errors from a fetch pass through to the caller, except in
 * the taxonomy, where a failing list becomes empty. Some requests carry an explicit key that
 * decides which requests in flight may share an answer, so a change to a key changes what gets
 * merged. Raw answer text travels beside the decoded record and is dropped, without failing the
 * fetch, when it is not valid UTF-8.
 */
#include "data/providers/tcgdex/provider/tcgdex_provider.h"

#include "data/providers/tcgdex/client/tcgdex_endpoint.h"
#include "data/providers/tcgdex/client/tcgdex_image_url.h"
#include "data/providers/tcgdex/client/tcgdex_log.h"
#include "data/providers/tcgdex/client/tcgdex_url.h"
#include "data/providers/tcgdex/mapping/tcgdex_mapper.h"
#include "data/providers/tcgdex/records/tcgdex_json_reader.h"
#include "data/providers/tcgdex/records/tcgdex_pricing_records.h"
#include "data/providers/tcgdex/records/tcgdex_set_records.h"
#include "models/catalog_ingest/catalog_artwork_path.h"
#include "models/catalog_ingest/catalog_provider_error.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <type_traits>
#include <unicode/utf8.h>

namespace tessavane {
namespace {

using Resource = TCGdexEndpoint::TaxonomyResource;

// Valid UTF-8 only: overlong forms, surrogates and truncated sequences fail.
bool isValidUTF8(std::string_view bytes)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int32_t>(bytes.size());
    std::int32_t offset = 0;
    while (offset < length) {
        UChar32 character = 0;
        // U8_NEXT moves the offset past one whole sequence, which is why the loop has no
        // increment, and sets a negative character for an ill-formed one. The bytes C3 A9 take the
        // offset from 0 to 2, while a lone C3 at the end gives a negative value. Empty input never
        // enters the loop and counts as valid.
        U8_NEXT(data, offset, length, character);
        if (character < 0) {
            return false;
        }
    }
    return true;
}

// Checks the bytes before they are stored as text. Callers have already decoded the record by
// then, so an absent result costs them the raw copy and not the record itself.
std::optional<std::string> rawJSONText(const std::string& bytes)
{
    if (!isValidUTF8(bytes)) {
        return std::nullopt;
    }
    return bytes;
}

// The return type matters here: fetchTaxonomyList deduces its list type from the decoder it is
// given, so this one yields futures of texts and decodeIntegerList futures of integers.
std::vector<std::string> decodeTextList(const std::string& bytes)
{
    return TCGdexJSON::decodeWith(bytes, [](const TCGdexJSONReader& reader) {
        return reader.list("String", [](const TCGdexJSONReader& element) { return element.text(); });
    });
}

std::vector<std::int64_t> decodeIntegerList(const std::string& bytes)
{
    return TCGdexJSON::decodeWith(bytes, [](const TCGdexJSONReader& reader) {
        return reader.list("Int", [](const TCGdexJSONReader& element) { return element.integer(); });
    });
}

// One list on a thread of its own, so the scheduler sees all thirteen at once; any failure gives an empty list.
template <typename Decode>
auto fetchTaxonomyList(TCGdexHTTPClient& client, const std::string& baseURL, Resource resource,
                       CatalogLanguage language, Decode decode)
{
    using List = std::invoke_result_t<Decode, const std::string&>;
    // The async policy is explicit because the default one may defer the work until get(), which
    // would run the lists one after another. The client is captured by reference and must outlive
    // the task; the other values are copied, since this function returns while the task is still
    // running. The future of std::async waits in its destructor, so leaving the caller early still
    // waits for the task.
    return std::async(std::launch::async, [&client, baseURL, resource, language, decode]() -> List {
        try {
            return client.get(TCGdexEndpoint::taxonomy(resource, language).url(baseURL), decode).record;
        } catch (...) {
            // Building the URL happens inside the try as well, so a bad base URL also ends here.
            // Since nothing leaves the task as an exception, get() on the future has none to
            // rethrow, and a failed list looks the same as one the service sent empty.
            return {};
        }
    });
}

std::string languageCode(CatalogLanguage language)
{
    return std::string(catalogLanguageCode(language));
}

std::string pageSize(int limit)
{
    // Keeps the page size at one or more: a limit of 0 or -5 asks for "1", a limit of 30 for "30".
    return std::to_string(limit < 1 ? 1 : limit);
}

} // namespace

// The configuration is copied into its member before the last initialiser may move it into a new
// client. That order comes from the member declarations in the class, so m_configuration has to
// stay declared ahead of m_client. When a client is passed in, the configuration still supplies
// the base URL for the requests built here.
TCGdexProvider::TCGdexProvider(CatalogLanguage language, TCGdexConfiguration configuration,
                               std::optional<TCGdexHTTPClient> client)
    : m_catalogLanguage(language)
    , m_configuration(configuration)
    , m_client(client ? std::move(*client) : TCGdexHTTPClient(std::move(configuration)))
{
}

// Always hands a client to the main constructor, so no second one is created. Request URLs are
// built from the default configuration's base URL, whatever the client was set up with.
TCGdexProvider::TCGdexProvider(std::string_view languageCode, TCGdexHTTPClient client)
    : TCGdexProvider(catalogLanguageFromCode(languageCode), TCGdexConfiguration::defaultConfiguration(),
                     std::move(client))
{
}

std::string TCGdexProvider::sourceName() const
{
    return std::string(tcgdexSourceName);
}

std::string TCGdexProvider::language() const
{
    return languageCode(m_catalogLanguage);
}

CatalogLanguage TCGdexProvider::catalogLanguage() const
{
    return m_catalogLanguage;
}

CatalogProviderCapabilities TCGdexProvider::capabilities() const
{
    return CatalogProviderCapabilities::tcgdex();
}

CatalogTaxonomy TCGdexProvider::fetchTaxonomy()
{
    return fetchTaxonomy(m_catalogLanguage);
}

// Works in two phases, first starting a task for each list and then collecting the results. The
// tasks use m_client by reference, so the provider must stay alive until this returns, which it
// does because every future is waited for.
CatalogTaxonomy TCGdexProvider::fetchTaxonomy(CatalogLanguage language)
{
    const auto& baseURL = m_configuration.baseURL;
    auto texts = [&](Resource resource) {
        return fetchTaxonomyList(m_client, baseURL, resource, language, decodeTextList);
    };
    auto integers = [&](Resource resource) {
        return fetchTaxonomyList(m_client, baseURL, resource, language, decodeIntegerList);
    };

    // Every task has to be started before the first get() below. Calling get() directly on each of
    // these lines would block on one list before the next was requested.
    auto types = texts(Resource::types);
    auto rarities = texts(Resource::rarities);
    auto categories = texts(Resource::categories);
    auto illustrators = texts(Resource::illustrators);
    auto stages = texts(Resource::stages);
    auto hp = integers(Resource::hp);
    auto retreats = integers(Resource::retreats);
    auto dexIDs = integers(Resource::dexIDs);
    auto energyTypes = texts(Resource::energyTypes);
    auto regulationMarks = texts(Resource::regulationMarks);
    auto suffixes = texts(Resource::suffixes);
    auto trainerTypes = texts(Resource::trainerTypes);
    auto variants = texts(Resource::variants);

    TCGdexTaxonomyLists lists;
    // Each get() blocks until its own list is there, so the whole wait is roughly that of the
    // slowest list, and the order of these lines has no effect on the result.
    lists.types = types.get();
    lists.rarities = rarities.get();
    lists.categories = categories.get();
    lists.illustrators = illustrators.get();
    lists.stages = stages.get();
    lists.hpValues = hp.get();
    lists.retreatCosts = retreats.get();
    lists.dexIDs = dexIDs.get();
    lists.energyTypes = energyTypes.get();
    lists.regulationMarks = regulationMarks.get();
    lists.suffixes = suffixes.get();
    lists.trainerTypes = trainerTypes.get();
    lists.variants = variants.get();
    return TCGdexMapper::taxonomy(language, lists);
}

std::vector<CatalogIngestSeries> TCGdexProvider::fetchSeries()
{
    return fetchSeries(m_catalogLanguage);
}

std::vector<CatalogIngestSeries> TCGdexProvider::fetchSeries(CatalogLanguage language)
{
    // Unlike the taxonomy lists, a failure here is not caught: an empty result means the service
    // listed no series.
    const auto url = TCGdexEndpoint::series(language).url(m_configuration.baseURL);
    const auto briefs = m_client.get(url, TCGdexJSON::decodeList<TCGdexSeriesBriefDTO>).record;
    std::vector<CatalogIngestSeries> series;
    series.reserve(briefs.size());
    for (const auto& brief : briefs) {
        series.push_back(TCGdexMapper::series(brief, language));
    }
    return series;
}

std::vector<CatalogIngestSet> TCGdexProvider::fetchSetBriefs()
{
    return fetchSetBriefs(m_catalogLanguage);
}

std::vector<CatalogIngestSet> TCGdexProvider::fetchSetBriefs(CatalogLanguage language)
{
    const auto url = TCGdexEndpoint::sets(language).url(m_configuration.baseURL);
    const auto briefs = m_client.get(url, TCGdexJSON::decodeList<TCGdexSetBriefDTO>).record;
    std::vector<CatalogIngestSet> sets;
    sets.reserve(briefs.size());
    for (const auto& brief : briefs) {
        // Built here field by field instead of through TCGdexMapper, because the list entries are
        // briefs and not full set records. Fields that a brief does not fill keep their defaults.
        CatalogIngestSetData data;
        data.providerID = brief.id;
        data.name = brief.name;
        data.logoURL = TCGdexURL::usableURL(brief.logo);
        data.symbolURL = TCGdexURL::usableURL(brief.symbol);
        // Without a count block the counts keep their defaults; within one, each figure may still
        // be absent on its own.
        if (brief.cardCount) {
            data.officialCardCount = brief.cardCount->official;
            data.totalCardCount = brief.cardCount->total;
            data.reverseCardCount = brief.cardCount->reverse;
            data.holoCardCount = brief.cardCount->holo;
            data.normalCardCount = brief.cardCount->normal;
            data.firstEditionCardCount = brief.cardCount->firstEd;
        }
        // The official abbreviation has no fallback here, whereas the mapper may take "tcgOnline"
        // for a full set. The same set can therefore show an abbreviation after fetchSet that its
        // brief lacked.
        if (brief.abbreviation) {
            data.officialAbbreviation = brief.abbreviation->official;
            data.languageAbbreviations = brief.abbreviation->languageCodes;
        }
        data.language = languageCode(language);
        // Derived from the URLs already filtered above, not from the raw brief, and computed
        // before data is moved into the new set on the next line.
        auto artwork = TCGdexImageURL::setArtwork(data.logoURL, data.symbolURL);
        sets.emplace_back(std::move(data), std::move(artwork));
    }
    return sets;
}

CatalogIngestSetWithCards TCGdexProvider::fetchSet(const std::string& providerID)
{
    return fetchSet(providerID, m_catalogLanguage);
}

CatalogIngestSetWithCards TCGdexProvider::fetchSet(const std::string& providerID, CatalogLanguage language)
{
    const auto url = TCGdexEndpoint::set(providerID, language).url(m_configuration.baseURL);
    // The language is part of the key because the same set identifier exists in several languages
    // with different texts. For code "en" and identifier "base1" the key is "sets:en:base1".
    const auto key = "sets:" + languageCode(language) + ":" + providerID;
    const auto response = m_client.get(url, TCGdexJSON::decode<TCGdexSetDTO>, key);
    // The set is mapped before its cards because each short card takes the parsed release date
    // from it. It is moved only in the return statement, after the last card has read that date.
    auto set = TCGdexMapper::set(response.record, rawJSONText(response.bytes), language);
    std::vector<CatalogIngestCard> cards;
    // A set document without a card list gives the set with an empty vector, not an error. The
    // cards carry the identifier from the answer, not the one that was requested.
    if (response.record.cards) {
        cards.reserve(response.record.cards->size());
        for (const auto& brief : *response.record.cards) {
            cards.push_back(TCGdexMapper::briefCard(brief, response.record.id, set.releaseDate, language));
        }
    }
    return {std::move(set), std::move(cards)};
}

CatalogIngestCard TCGdexProvider::fetchCard(const std::string& providerID)
{
    return fetchCard(providerID, m_catalogLanguage, CatalogRequestPriority::background);
}

CatalogIngestCard TCGdexProvider::fetchCard(const std::string& providerID, CatalogLanguage language)
{
    return fetchCard(providerID, language, CatalogRequestPriority::background);
}

CatalogIngestCard TCGdexProvider::fetchCard(const std::string& providerID, CatalogRequestPriority priority)
{
    return fetchCard(providerID, m_catalogLanguage, priority);
}

CatalogIngestCard TCGdexProvider::fetchCard(const std::string& providerID, CatalogLanguage language,
                                            CatalogRequestPriority priority)
{
    const auto url = TCGdexEndpoint::card(providerID, language).url(m_configuration.baseURL);
    // No key of its own, which lets a pricing request for the same card and language share this
    // answer.
    const auto response = m_client.get(url, TCGdexJSON::decode<TCGdexCardDTO>, std::nullopt, priority);
    return TCGdexMapper::card(response.record, rawJSONText(response.bytes), language);
}

// The query's filled fields decide how many listings come out. Name "Pikachu", number "25" and
// exactName give four: name with number, number alone, "eq:Pikachu", then plain "Pikachu". A
// number alone gives one, and a query with neither gives none, so searchCards returns empty
// without sending a request.
std::vector<std::string> TCGdexProvider::searchURLs(const CatalogCardSearchQuery& query) const
{
    using Query = std::vector<TCGdexEndpoint::QueryItem>;
    const auto size = pageSize(query.limit);
    std::vector<Query> candidates;
    if (query.name && query.collectorNumber) {
        candidates.push_back(
            {{"name", *query.name}, {"localId", *query.collectorNumber}, {"pagination:itemsPerPage", size}});
    }
    if (query.collectorNumber) {
        candidates.push_back({{"localId", *query.collectorNumber}, {"pagination:itemsPerPage", size}});
    }
    if (query.name && query.exactName) {
        // The "eq:" prefix asks the service for an exact match, where a bare name also matches
        // names containing it. The bare listing still follows, so an exact miss is not the end of
        // the search.
        candidates.push_back({{"name", "eq:" + *query.name}, {"pagination:itemsPerPage", size}});
    }
    if (query.name) {
        candidates.push_back({{"name", *query.name}, {"pagination:itemsPerPage", size}});
    }
    const auto endpoint = TCGdexEndpoint::cards(query.language);
    std::vector<std::string> urls;
    for (const auto& items : candidates) {
        // The try sits inside the loop so that one failing listing does not remove the others.
        // Exceptions other than CatalogProviderError still reach the caller.
        try {
            urls.push_back(endpoint.url(m_configuration.baseURL, items));
        } catch (const CatalogProviderError&) {
            // A listing that cannot be built is left out.
        }
    }
    return urls;
}

std::vector<CatalogIngestCard> TCGdexProvider::searchCards(const CatalogCardSearchQuery& query)
{
    return searchCards(query, CancellationToken());
}

std::vector<CatalogIngestCard> TCGdexProvider::searchCards(const CatalogCardSearchQuery& query,
                                                           const CancellationToken& cancellation)
{
    for (const auto& url : searchURLs(query)) {
        // Checked before each listing, including the first. The token is not passed to the client,
        // so a request already sent runs to its end.
        cancellation.throwIfCancelled();
        const auto response = m_client.get(url, TCGdexJSON::decodeList<TCGdexCardBriefDTO>, "search:" + url,
                                           CatalogRequestPriority::interactive);
        // Only an empty answer leads on to the next, broader listing. An exception from the client
        // leaves the loop, so a network failure is not mistaken for "nothing found".
        if (response.record.empty()) {
            continue;
        }
        std::vector<CatalogIngestCard> cards;
        cards.reserve(response.record.size());
        for (const auto& brief : response.record) {
            // The language comes from the query, not from the provider, because the listing was
            // requested in that language.
            cards.push_back(TCGdexMapper::briefCard(brief, std::string(), std::nullopt, query.language));
        }
        return cards;
    }
    return {};
}

CatalogRemotePricingSnapshot TCGdexProvider::fetchPricing(const std::string& providerCardID)
{
    return fetchPricing(providerCardID, CatalogRequestPriority::background);
}

CatalogRemotePricingSnapshot TCGdexProvider::fetchPricing(const std::string& providerCardID,
                                                          CatalogRequestPriority priority)
{
    const auto url = TCGdexEndpoint::card(providerCardID, m_catalogLanguage).url(m_configuration.baseURL);
    // Requests the same URL as fetchCard but decodes just the pricing envelope. The raw text
    // handed to the mapper below is nevertheless the whole card answer.
    const auto response = m_client.get(url, TCGdexJSON::decode<TCGdexPricingEnvelopeDTO>, std::nullopt, priority);
    if (!response.record.pricing) {
        return {};
    }
    return TCGdexMapper::pricing(*response.record.pricing, rawJSONText(response.bytes));
}

TCGdexOwnedCardDocument TCGdexProvider::fetchOwnedCardDocument(const std::string& providerID,
                                                               CatalogRequestPriority priority)
{
    const auto url = TCGdexEndpoint::card(providerID, m_catalogLanguage).url(m_configuration.baseURL);
    // The URL equals that of a card request, so the prefix is what keeps the two apart: this call
    // needs the undecoded bytes.
    const auto key = "card-document:" + language() + ":" + providerID;
    const auto bytes = m_client.getData(url, key, priority);

    std::optional<TCGdexCardDTO> card;
    std::optional<TCGdexPricingEnvelopeDTO> envelope;
    // Parses the bytes once and decodes both records from that one document, so card and prices
    // describe the same answer. The download stays outside the try, so client errors keep their
    // kind and only parsing and decoding failures are turned into `decoding`.
    try {
        const auto document = TCGdexJSON::parse(bytes);
        card = TCGdexCardDTO::decode(TCGdexJSONReader(document));
        envelope = TCGdexPricingEnvelopeDTO::decode(TCGdexJSONReader(document));
    } catch (const std::exception& error) {
        throw CatalogProviderError::decoding(error.what());
    }

    // Invalid UTF-8 becomes an empty text here, and the mapper receives that empty text, where
    // fetchCard would pass no text at all.
    const auto text = rawJSONText(bytes).value_or(std::string());
    TCGdexOwnedCardDocument document;
    document.pricing =
        envelope->pricing ? TCGdexMapper::pricing(*envelope->pricing, text) : CatalogRemotePricingSnapshot{};
    document.card = TCGdexMapper::card(*card, text, m_catalogLanguage);
    // Read from the decoded record, where an absent object and one whose flags are all missing are
    // still told apart.
    document.variantsWereReported = card->variants.has_value();
    document.providerUpdatedAt = card->updated;
    document.rawJSON = text;
    return document;
}

std::optional<std::string> TCGdexProvider::inferredSeriesProviderID(std::optional<std::string_view> artworkURL) const
{
    return catalog_provider::CatalogArtworkPath::seriesID(artworkURL);
}

void TCGdexProvider::beginCatalogSyncSession()
{
    // The session belongs to the scheduler that copies of this provider share, so it covers their
    // requests too.
    m_client.beginSyncSession();
}

std::string TCGdexProvider::currentMetricsSummary()
{
    return m_client.currentMetrics().formattedSummary();
}

CatalogProviderSyncMetrics TCGdexProvider::currentSyncMetrics()
{
    const auto metrics = m_client.currentMetrics();
    // Reduces the client's metrics to the two figures of the provider-neutral type. The casts are
    // explicit because brace initialisation rejects an implicit narrowing.
    return CatalogProviderSyncMetrics{.successfulRequests = static_cast<int>(metrics.successfulRequests),
                                      .retries = static_cast<int>(metrics.retries)};
}

void TCGdexProvider::logSyncMetrics()
{
    m_client.endSyncSessionAndLogMetrics();
}

void TCGdexProvider::cancelPendingRequests()
{
    m_client.cancelPendingRequests();
}

TCGdexSyncMetrics TCGdexProvider::currentMetrics()
{
    return m_client.currentMetrics();
}

} // namespace tessavane
