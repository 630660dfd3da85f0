#pragma once

#include "foundation/decimal/decimal.h"
#include "models/pricing/normalized_market_quote.h"
#include "models/pricing/pricing_provider.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tessavane::testing {

// A TCGplayer market quote for a card and an internal variant key (none: the card as a whole).
inline NormalizedMarketQuote pricingTestQuote(const std::string& cardID, std::optional<std::string> variantKey,
                                              const char* market, const std::string& marketplaceCode = "tcgplayer")
{
    NormalizedMarketQuote quote;
    quote.cardID = CardID(cardID);
    quote.internalVariantKey = std::move(variantKey);
    quote.marketplaceCode = marketplaceCode;
    quote.currency = "USD";
    quote.market = Decimal::fromString(market);
    quote.retrievedAt = *ISO8601::date("2026-06-01T10:00:00.000Z");
    quote.dataSource = "test";
    quote.matchType = ProductMatchType::exact;
    return quote;
}

// A provider the test scripts: each call runs `answer`, which may return quotes with a reason or throw. Without an
// answer it finds nothing. With `defaultAcquisition` it only implements quotes(), as most sources do.
class ScriptedPricingProvider final : public PricingProvider {
public:
    using Answer = std::function<PricingAcquisitionResult(const PricingRequest&, const PricingRequestContext&)>;

    explicit ScriptedPricingProvider(std::string identifier, Answer answer = {}, bool defaultAcquisition = false)
        : m_identifier(std::move(identifier))
        , m_answer(std::move(answer))
        , m_defaultAcquisition(defaultAcquisition)
    {
    }

    std::string sourceName() const override { return m_identifier; }
    std::string providerID() const override { return m_identifier; }

    std::vector<NormalizedMarketQuote> quotes(const PricingRequest& request,
                                              const PricingRequestContext& context) override
    {
        return answer(request, context).quotes;
    }

    PricingAcquisitionResult acquisitionResult(const PricingRequest& request,
                                               const PricingRequestContext& context) override
    {
        if (m_defaultAcquisition) {
            return PricingProvider::acquisitionResult(request, context);
        }
        return answer(request, context);
    }

    int calls() const { return m_calls.load(); }
    // The contexts of the calls so far, in order.
    std::vector<PricingRequestContext> contexts() const
    {
        const std::lock_guard lock(m_mutex);
        return m_contexts;
    }

private:
    PricingAcquisitionResult answer(const PricingRequest& request, const PricingRequestContext& context)
    {
        ++m_calls;
        {
            const std::lock_guard lock(m_mutex);
            m_contexts.push_back(context);
        }
        return m_answer ? m_answer(request, context) : PricingAcquisitionResult{};
    }

    std::string m_identifier;
    Answer m_answer;
    bool m_defaultAcquisition;
    std::atomic<int> m_calls{0};
    mutable std::mutex m_mutex;
    std::vector<PricingRequestContext> m_contexts;
};

// Holds provider calls until the test releases them, telling the test how many have begun.
class PricingTestGate {
public:
    void enterAndWait()
    {
        {
            const std::lock_guard lock(m_mutex);
            ++m_entered;
        }
        m_changed.notify_all();
        m_released.wait();
    }
    void waitUntilEntered(int calls = 1)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_entered >= calls; });
    }
    void release() { m_release.set_value(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_entered = 0;
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
};

} // namespace tessavane::testing
