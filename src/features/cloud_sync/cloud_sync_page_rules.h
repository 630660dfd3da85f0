#pragma once

#include "models/cloud_sync/collection_sync_screen_state.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class CloudSyncSettingsViewModel;

// The tint of the status capsule by how good the phase is.
enum class CloudSyncBadgeKind { positive, warning, critical, neutral };

// A brand colour role, resolved when painted.
enum class CloudSyncTint { textSecondary, accent, warning, error };

// One figure of the status grid: its label key and its value, already formatted.
struct CloudSyncMetric {
    std::string id;
    std::string labelKey;
    std::string value;
    bool highlight = false;

    friend bool operator==(const CloudSyncMetric&, const CloudSyncMetric&) = default;
};

// The cloud sync page's rules that need no display: what the phase looks like, and how the cards arrange by the
// width of the content column.
namespace CloudSyncPageRules {

inline constexpr int wideHeaderWidth = 720;
inline constexpr int twoMetricColumnsWidth = 400;
inline constexpr int twoOptionColumnsWidth = 640;
// The content column never grows wider.
inline constexpr int maximumContentWidth = 960;

CloudSyncBadgeKind badgeKind(const CollectionSyncScreenState::Phase& phase);
// The primary card's symbol and its tint.
std::string_view primarySymbol(const CollectionSyncScreenState::Phase& phase);
CloudSyncTint primaryTint(const CollectionSyncScreenState::Phase& phase);

// The header actions sit beside the primary card's header, else on a row of their own under it.
bool wideHeader(int contentWidth);
int metricColumns(int contentWidth, int metricCount);
int optionColumns(int contentWidth);

// The status figures: last sync, status, pending changes and, while nothing has synced yet, the local items. Without
// a model: the never-updated text, "—" and "0".
std::vector<CloudSyncMetric> statusMetrics(const CloudSyncSettingsViewModel* model);

} // namespace CloudSyncPageRules

} // namespace tessavane
