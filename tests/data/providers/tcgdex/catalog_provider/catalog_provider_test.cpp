/*
 * Checks what a catalog source inherits when it implements only the required members, and which
 * fetchCard overload a call ends in. Small in-memory sources stand in for a remote one:
 * MinimalProvider answers with fixed values and counts its plain fetchCard calls, and the other
 * sources derive from it and change or add a little. The tests that use them call through the base
 * interface, so its default members and virtual dispatch do the work. The closing tests cover the
 * error type: its retry delay, its text and its equality.
 */
#include "data/providers/tcgdex/catalog_provider/catalog_provider.h"
#include "models/catalog_ingest/catalog_provider_error.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// A source that supplies only the required members.
class MinimalProvider : public CatalogProvider {
public:
    explicit MinimalProvider(std::string language)
        : m_language(std::move(language))
    {
    }

    std::string sourceName() const override { return "minimal"; }
    std::string language() const override { return m_language; }
    CatalogTaxonomy fetchTaxonomy() override { return {}; }
    std::vector<CatalogIngestSeries> fetchSeries() override { return {}; }
    std::vector<CatalogIngestSet> fetchSetBriefs() override { return {}; }
    CatalogIngestSetWithCards fetchSet(const std::string& providerID) override
    {
        // The second half of the pair, the cards, stays empty; the requested ID is echoed so that
        // a test can see it arrived.
        return {CatalogIngestSet({.providerID = providerID}), {}};
    }
    CatalogIngestCard fetchCard(const std::string& providerID) override
    {
        // Counts only this one-argument form, which shows whether a default overload ended here or
        // in an override.
        ++fetchCardCalls;
        return CatalogIngestCard({.providerID = providerID, .name = "own"});
    }
    using CatalogProvider::fetchCard;

    int fetchCardCalls = 0;

private:
    std::string m_language;
};

// Supplies its own language form of fetchCard, which the priority form must reach.
class LanguageAwareProvider : public MinimalProvider {
public:
    LanguageAwareProvider()
        : MinimalProvider("en")
    {
    }
    // Echoes the language it was handed and leaves the counter alone, so the card shows which
    // language arrived and the counter shows that the plain form was bypassed.
    CatalogIngestCard fetchCard(const std::string& providerID, CatalogLanguage language) override
    {
        return CatalogIngestCard({.providerID = providerID, .language = std::string(toString(language))});
    }
    using MinimalProvider::fetchCard;
};

TEST(CatalogProviderTest, MinimalSourceGetsTheDefaults)
{
    MinimalProvider provider("ko");
    CatalogProvider& source = provider;

    EXPECT_EQ(source.catalogLanguage(), CatalogLanguage::korean);
    const auto capabilities = source.capabilities();
    // The default set is derived from the source's own language: "ko" becomes korean, and nothing
    // else is listed.
    EXPECT_EQ(capabilities.supportedLanguages, std::set<CatalogLanguage>{CatalogLanguage::korean});
    EXPECT_TRUE(capabilities.providesSeries && capabilities.providesSetLogos && capabilities.providesSetSymbols &&
                capabilities.providesCardArtwork && capabilities.providesTaxonomy && capabilities.providesCardSearch);
    EXPECT_FALSE(capabilities.providesPricing);

    // The defaults drop language and priority, and both calls end in the one-argument override,
    // hence "own" and a count of 2. French is not refused, although the source supports only
    // Korean.
    EXPECT_EQ(source.fetchCard("c1", CatalogLanguage::french, CatalogRequestPriority::scanCandidate).name, "own");
    EXPECT_EQ(source.fetchCard("c1", CatalogRequestPriority::interactive).name, "own");
    EXPECT_EQ(provider.fetchCardCalls, 2);
    EXPECT_EQ(source.fetchSet("s1", CatalogLanguage::german).first.providerID, "s1");
    EXPECT_TRUE(source.searchCards({.name = "Pikachu", .limit = 5}).empty());
    EXPECT_TRUE(source.fetchPricing("c1").isEmpty());
    // Stricter than isEmpty(), which ignores metadata: equality also shows that no currency, date
    // or raw text was filled in.
    EXPECT_EQ(source.fetchPricing("c1"), CatalogRemotePricingSnapshot{});
    EXPECT_EQ(source.inferredSeriesProviderID("https://assets.tcgdex.net/en/sv/sv1/logo"), std::nullopt);
}

TEST(CatalogProviderTest, PriorityFormReachesTheSourcesOwnLanguageForm)
{
    LanguageAwareProvider provider;
    CatalogProvider& source = provider;
    // The default three-argument form may drop the priority but not the language. Had it gone
    // straight to the one-argument form, the card would carry no "ja" and the counter would read
    // 1.
    const auto card = source.fetchCard("c1", CatalogLanguage::japanese, CatalogRequestPriority::background);
    EXPECT_EQ(card.language, "ja");
    EXPECT_EQ(provider.fetchCardCalls, 0);
}

TEST(CatalogProviderTest, TcgdexCapabilities)
{
    const auto& capabilities = CatalogProviderCapabilities::tcgdex();
    EXPECT_EQ(capabilities.supportedLanguages.size(), 10U);
    EXPECT_FALSE(capabilities.supportedLanguages.contains(CatalogLanguage::korean));
    EXPECT_FALSE(capabilities.supportedLanguages.contains(CatalogLanguage::chineseSimplified));
    EXPECT_TRUE(capabilities.providesPricing);
}

// Adds the metrics interface as a second base beside the provider one, and leaves
// currentSyncMetrics() to that base, so its default is tested too.
class CountingProvider : public MinimalProvider, public CatalogProviderMetricsReporting {
public:
    CountingProvider()
        : MinimalProvider("en")
    {
    }
    void beginCatalogSyncSession() override {}
    std::string currentMetricsSummary() override { return "0 requests"; }
    void logSyncMetrics() override {}
    void cancelPendingRequests() override { ++cancellations; }

    int cancellations = 0;
};

TEST(CatalogProviderTest, MetricsInterfaceIsFoundAtRunTime)
{
    CountingProvider counting;
    MinimalProvider plain("en");
    CatalogProvider* sources[] = {&counting, &plain};
    int found = 0;
    for (auto* source : sources) {
        // A cross-cast between sibling bases, which only the object's run-time type can settle: it
        // yields null for the plain source, so the body runs once.
        if (auto* metrics = dynamic_cast<CatalogProviderMetricsReporting*>(source)) {
            metrics->cancelPendingRequests();
            EXPECT_EQ(metrics->currentSyncMetrics(), CatalogProviderSyncMetrics{});
            ++found;
        }
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(counting.cancellations, 1);
}

TEST(CatalogProviderErrorTest, RetryAfterSeconds)
{
    using namespace std::chrono_literals;
    EXPECT_EQ(CatalogProviderError::rateLimited(1500ms).retryAfterSeconds(), 1.5);
    EXPECT_EQ(CatalogProviderError::rateLimited(std::nullopt).retryAfterSeconds(), std::nullopt);
    EXPECT_EQ(CatalogProviderError::server(503).retryAfterSeconds(), std::nullopt);
    // 250 ns is 0.00000025 s, so the fraction must survive the conversion to double.
    EXPECT_DOUBLE_EQ(catalogSeconds(2s + 250ns), 2.00000025);
}

TEST(CatalogProviderErrorTest, DescribesCaseAndPayload)
{
    EXPECT_STREQ(CatalogProviderError::server(503).what(), "server(statusCode: 503)");
    EXPECT_STREQ(CatalogProviderError::decoding("bad key").what(), "decoding(bad key)");
    // Equality includes the payload, so a test that compares whole errors also checks the status
    // code or message.
    EXPECT_NE(CatalogProviderError::transport("a"), CatalogProviderError::transport("b"));
}

} // namespace
} // namespace tessavane
