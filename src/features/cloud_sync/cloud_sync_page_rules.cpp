/*
 * Translates the sync phase and the width of the content column into what the page shows, without
 * touching a widget. Three switches over the phase kind choose the badge kind, the symbol and the
 * tint; they must be kept in step, since their results describe the same state side by side. The
 * column functions compare the width with the thresholds from the header. statusMetrics() reads
 * the view model and formats the figures as text, and works without a model too.
 */
#include "features/cloud_sync/cloud_sync_page_rules.h"

#include "features/cloud_sync/cloud_sync_settings_view_model.h"
#include "foundation/localization/l10n.h"

#include <algorithm>

namespace tessavane::CloudSyncPageRules {
namespace {

using PhaseKind = CollectionSyncScreenState::Phase::Kind;

} // namespace

// The switch has no default label; a kind that is not listed falls through to neutral at the end.
CloudSyncBadgeKind badgeKind(const CollectionSyncScreenState::Phase& phase)
{
    switch (phase.kind) {
    case PhaseKind::loading:
    case PhaseKind::disabled:
        return CloudSyncBadgeKind::neutral;
    case PhaseKind::ready:
    case PhaseKind::synced:
    case PhaseKind::syncing:
    case PhaseKind::restoring:
        return CloudSyncBadgeKind::positive;
    case PhaseKind::conflict:
    case PhaseKind::pending:
    case PhaseKind::restoreWaiting:
    case PhaseKind::pausedRestore:
    case PhaseKind::pausedAccountChange:
    case PhaseKind::schemaBlocked:
        return CloudSyncBadgeKind::warning;
    case PhaseKind::offline:
    case PhaseKind::notAnswering:
    case PhaseKind::unavailable:
    case PhaseKind::needsAccount:
    case PhaseKind::failed:
        return CloudSyncBadgeKind::critical;
    }
    return CloudSyncBadgeKind::neutral;
}

// The symbol groups are not the badge groups. A pending phase keeps the plain cloud and warns by
// tint alone, while conflict and failed share the exclamation mark and differ by tint.
std::string_view primarySymbol(const CollectionSyncScreenState::Phase& phase)
{
    switch (phase.kind) {
    case PhaseKind::loading:
    case PhaseKind::ready:
    case PhaseKind::synced:
    case PhaseKind::pending:
        return "icloud";
    case PhaseKind::disabled:
        return "icloud.slash";
    case PhaseKind::syncing:
        return "icloud.and.arrow.up";
    case PhaseKind::restoring:
        return "icloud.and.arrow.down";
    case PhaseKind::offline:
        return "wifi.slash";
    case PhaseKind::pausedRestore:
    case PhaseKind::pausedAccountChange:
        return "pause.circle";
    case PhaseKind::restoreWaiting:
    case PhaseKind::notAnswering:
    case PhaseKind::unavailable:
    case PhaseKind::needsAccount:
    case PhaseKind::schemaBlocked:
    case PhaseKind::failed:
    case PhaseKind::conflict:
        return "exclamationmark.icloud";
    }
    return "icloud";
}

// The groups match those of badgeKind(): neutral goes with textSecondary, positive with accent,
// warning with warning and critical with error. A phase moved in one function has to move in the
// other, or badge and symbol would contradict each other.
CloudSyncTint primaryTint(const CollectionSyncScreenState::Phase& phase)
{
    switch (phase.kind) {
    case PhaseKind::loading:
    case PhaseKind::disabled:
        return CloudSyncTint::textSecondary;
    case PhaseKind::ready:
    case PhaseKind::synced:
    case PhaseKind::syncing:
    case PhaseKind::restoring:
        return CloudSyncTint::accent;
    case PhaseKind::pending:
    case PhaseKind::restoreWaiting:
    case PhaseKind::pausedRestore:
    case PhaseKind::pausedAccountChange:
    case PhaseKind::schemaBlocked:
    case PhaseKind::conflict:
        return CloudSyncTint::warning;
    case PhaseKind::offline:
    case PhaseKind::notAnswering:
    case PhaseKind::unavailable:
    case PhaseKind::needsAccount:
    case PhaseKind::failed:
        return CloudSyncTint::error;
    }
    return CloudSyncTint::textSecondary;
}

bool wideHeader(int contentWidth)
{
    return contentWidth >= wideHeaderWidth;
}

// A width of 399 gives one column, 400 to 719 at most two, and 720 or more at most three. There
// are never more columns than figures: one figure at 800 gives 1, five give 3. A count of zero or
// less is treated as 1, so the result can be used as a divisor.
int metricColumns(int contentWidth, int metricCount)
{
    const int count = std::max(metricCount, 1);
    if (contentWidth < twoMetricColumnsWidth) {
        return 1;
    }
    return std::min(count, contentWidth < wideHeaderWidth ? 2 : 3);
}

int optionColumns(int contentWidth)
{
    // The limit itself already counts as wide: 639 gives one column, 640 gives two.
    return contentWidth < twoOptionColumnsWidth ? 1 : 2;
}

std::vector<CloudSyncMetric> statusMetrics(const CloudSyncSettingsViewModel* model)
{
    // Empty without a model, and also when the model has no diagnostics; both show 0 pending
    // changes without a highlight.
    const auto diagnostics = model ? model->diagnostics() : std::nullopt;
    const std::int64_t pending = diagnostics ? diagnostics->pendingUploads : 0;
    std::vector<CloudSyncMetric> metrics{
        {"last-sync", "cloud.last_sync", model ? model->lastSyncText() : L10n::text("dashboard.never_updated"), false},
        {"status", "cloud.sync_status", model ? model->screenState().statusText() : "\u2014", false},
        {"pending", "cloud.pending_changes", std::to_string(pending), diagnostics && pending > 0},
    };
    // The model is tested first because the other two conditions go through it. The preview may be
    // absent even when local items are to be shown, and then both figures are left out instead of
    // showing zero.
    if (model && model->showsLocalItems() && model->preview()) {
        // Cards are what a collector counts; entries are what the sync sends, one per copy record.
        metrics.push_back({"local", "cloud.local_items", std::to_string(model->preview()->localCards), false});
        metrics.push_back(
            {"local-entries", "cloud.local_entries", std::to_string(model->preview()->localItems), false});
    }
    return metrics;
}

} // namespace tessavane::CloudSyncPageRules
