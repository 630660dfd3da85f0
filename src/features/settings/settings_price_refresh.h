#pragma once

#include "models/pricing/pricing_refresh_progress.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessavane {

class PricingRefreshService;
class SettingsActionFeedback;

// The settings page's refresh of the collection's prices: whether one runs, its progress polled meanwhile, and what
// failed in the last one. A refresh that ends reloads the page. Main thread only.
class SettingsPriceRefresh final : public QObject {
    Q_OBJECT

public:
    static constexpr int priceRefreshPollMilliseconds = 250;

    using Reload = std::function<QCoro::Task<void>()>;

    // Without a refresh service nothing is refreshed.
    SettingsPriceRefresh(std::shared_ptr<PricingRefreshService> service, const SettingsActionFeedback& feedback,
                         Reload reloadPage, QObject* parent = nullptr);

    bool isRefreshingPrices() const { return m_isRefreshingPrices; }
    const PricingRefreshProgress& pricingProgress() const { return m_pricingProgress; }
    // After a price refresh in which cards failed: how many and why; none after one without failures.
    const std::optional<std::string>& pricingFailureSummary() const { return m_pricingFailureSummary; }

    QCoro::Task<void> refreshPrices();

signals:
    void changed();

private:
    void pollPricingProgress();
    // A warning naming the failed cards and why, or the success banner when none failed.
    void presentPricingOutcome(const PricingRefreshProgress& tally);

    std::shared_ptr<PricingRefreshService> m_service;
    const SettingsActionFeedback& m_feedback;
    Reload m_reloadPage;
    bool m_isRefreshingPrices = false;
    PricingRefreshProgress m_pricingProgress;
    std::optional<std::string> m_pricingFailureSummary;
    QTimer m_pricingTimer;
};

} // namespace tessavane
