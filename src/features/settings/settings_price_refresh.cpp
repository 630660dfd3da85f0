/*
 * Runs the price refresh on a worker while a timer on the part's own thread copies the service's
 * progress into a property the page can show. The refresh coroutine sets the order: raise the busy
 * flag, drop the old failure text, start the timer, await the worker, stop the timer, then either
 * report the error or reload the page and present the tally. The final tally comes from the
 * service itself, not from the last polled copy.
 */
#include "features/settings/settings_price_refresh.h"

#include "features/feedback/user_action_feedback_center.h"
#include "features/settings/settings_action_feedback.h"
#include "foundation/localization/localizable_resource.h"
#include "models/pricing/pricing_refresh_failure_text.h"
#include "services/pricing/pricing_refresh_service.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <algorithm>
#include <utility>

namespace tessavane {

SettingsPriceRefresh::SettingsPriceRefresh(std::shared_ptr<PricingRefreshService> service,
                                           const SettingsActionFeedback& feedback, Reload reloadPage, QObject* parent)
    : QObject(parent)
    , m_service(std::move(service))
    , m_feedback(feedback)
    , m_reloadPage(std::move(reloadPage))
{
    m_pricingTimer.setInterval(priceRefreshPollMilliseconds);
    m_pricingTimer.setTimerType(Qt::PreciseTimer);
    // Ticks arrive only between the start and stop in `refreshPrices`, at most about four a second
    // with the 250 ms interval.
    connect(&m_pricingTimer, &QTimer::timeout, this, &SettingsPriceRefresh::pollPricingProgress);
}

void SettingsPriceRefresh::pollPricingProgress()
{
    if (m_service) {
        assignProperty(this, m_pricingProgress, m_service->progress(), &SettingsPriceRefresh::changed);
    }
}

QCoro::Task<void> SettingsPriceRefresh::refreshPrices()
{
    // The local copy keeps the service alive for the worker and for the tally read after the
    // awaits.
    auto service = m_service;
    if (!service) {
        co_return;
    }
    assignProperty(this, m_isRefreshingPrices, true, &SettingsPriceRefresh::changed);
    // Cleared up front, so a run without failures, or one that throws, leaves no summary from the
    // run before.
    assignProperty(this, m_pricingFailureSummary, std::nullopt, &SettingsPriceRefresh::changed);
    if (auto* center = m_feedback.center()) {
        center->presentProgress(LocalizableResource{"feedback.refreshing_pricing"});
    }
    m_pricingTimer.start();
    auto refreshing = attemptOnWorker([service] { service->refreshCollection(); });
    auto refreshed = co_await std::move(refreshing);
    m_pricingTimer.stop();
    if (refreshed.error) {
        m_feedback.reportFailure("feedback.unable_to_refresh_price", "refresh_collection_prices", refreshed.error);
    } else {
        // One last poll picks up what changed after the last tick; a refresh shorter than 250 ms
        // may have had no tick at all.
        pollPricingProgress();
        co_await m_reloadPage();
        presentPricingOutcome(service->progress());
    }
    // Lowered last, so the flag also covers the page reload and the outcome banner.
    assignProperty(this, m_isRefreshingPrices, false, &SettingsPriceRefresh::changed);
}

void SettingsPriceRefresh::presentPricingOutcome(const PricingRefreshProgress& tally)
{
    if (tally.errors <= 0) {
        m_feedback.presentSuccess("feedback.price_refreshed");
        return;
    }
    // Counted as the pricing page counts its failed prices: by card variant.
    const auto title = PricingRefreshFailureText::title(std::max(tally.failedVariants, tally.errors));
    // The title counts the larger of the two tallies: 5 failed variants with 2 errors gives 5, and
    // 0 variants with 3 errors gives 3.
    const auto detail = PricingRefreshFailureText::detail(tally.firstFailure.value_or(PricingFailureCategory::unknown));
    assignProperty(this, m_pricingFailureSummary, std::optional(title + ". " + detail), &SettingsPriceRefresh::changed);
    if (auto* center = m_feedback.center()) {
        center->present(UserActionFeedback::make(UserActionFeedbackKind::warning, title, detail));
    }
}

} // namespace tessavane
