#pragma once

#include "foundation/time/iso8601.h"

#include <functional>
#include <memory>

namespace tessavane {

class AnalyticsDashboardRepository;
class TimerSource;
class MemoryManagementService;
class NotificationCenter;
class PricingRepository;
class SettingsRepository;
class PreferenceStore;

// What the analytics page's model reaches. The repositories must outlive every load a model starts.
struct CollectionAnalyticsDependencies {
    std::shared_ptr<AnalyticsDashboardRepository> analytics;
    std::shared_ptr<SettingsRepository> settings;
    std::shared_ptr<PricingRepository> pricing;
    // The standard store when none is given.
    PreferenceStore* defaults = nullptr;
    // Where changes are observed and drill-downs to other pages posted; none of either when null.
    NotificationCenter* notifications = nullptr;
    // Runs the debounced reload; Qt timers when none is given.
    std::shared_ptr<TimerSource> timers;
    // The assembly time of a load; the system clock when none is given.
    std::function<Timestamp()> clock;
    // When given, the model joins it as a weakly held memory participant.
    std::shared_ptr<MemoryManagementService> memory;
};

} // namespace tessavane
