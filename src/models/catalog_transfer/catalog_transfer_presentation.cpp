/*
 * Turns transfer progress and diagnostics into finished texts and bar values for the widgets. The
 * stage word decides the form of a progress block: a waiting stage gets a title and an
 * indeterminate indicator, "transfer" gets the phone's name and, once a total is known, the
 * numbers, and other words give no block. isShownStage uses the same stage table, so it agrees
 * with progressBlock on what is visible.
 */
#include "models/catalog_transfer/catalog_transfer_presentation.h"

#include "foundation/localization/l10n.h"
#include "foundation/text/byte_count_format.h"
#include "foundation/text/text_folding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace tessavane::CatalogTransferPresentation {
namespace {

// The shown stages other than "transfer", with their titles.
// A received catalog waiting for the user ("confirming") shows its question instead.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> waitingStages{{
    {"preparing", "catalog_sync.preparing_snapshot"},
    {"preparing-pricing", "catalog_sync.preparing_pricing"},
    {"waiting", "catalog_sync.waiting_for_approval"},
    {"validating", "catalog_sync.validating_catalog"},
    {"installing", "catalog_sync.installing_catalog"},
    {"restoring-personal", "catalog_sync.restoring_personal"},
    {"finalizing", "catalog_sync.finalizing"},
}};

constexpr std::string_view transferStage = "transfer";

// Finds nothing for "transfer" as well, since that stage isn't in the table; both callers test it
// separately.
std::optional<std::string_view> waitingTitleKey(std::string_view stage)
{
    for (const auto& [word, key] : waitingStages) {
        if (word == stage) {
            return key;
        }
    }
    return std::nullopt;
}

std::string noneText()
{
    return L10n::text("catalog_sync.diagnostics_none");
}

std::string orNone(const std::string& value)
{
    return value.empty() ? noneText() : value;
}

} // namespace

int percent(double fraction)
{
    // Not-a-number fails every comparison, so it needs its own test before the conversion to int,
    // which is undefined for it.
    if (std::isnan(fraction) || fraction < 0) {
        return 0;
    }
    // The cap comes before the multiplication, so even an infinite fraction gives 100. A fraction
    // of 0.125 becomes 12.5 and rounds to 13.
    return static_cast<int>(std::round(std::min(fraction, 1.0) * 100));
}

bool isShownStage(std::string_view stage)
{
    return stage == transferStage || waitingTitleKey(stage).has_value();
}

std::string displayName(const std::optional<std::string>& peerName)
{
    // Trimming comes before the empty test, so a name made only of spaces counts as absent.
    const auto name = peerName ? Text::trimmed(*peerName) : std::string();
    return name.empty() ? L10n::text("catalog_sync.none_available") : name;
}

std::optional<ProgressBlock> progressBlock(const CatalogSyncProgress& progress,
                                           const std::optional<std::string>& peerName)
{
    ProgressBlock block;
    // A waiting stage returns before the byte counts are looked at, so figures left in the
    // progress don't show.
    if (const auto key = waitingTitleKey(progress.stage)) {
        block.title = L10n::text(*key);
        block.indicator = Indicator::indeterminate;
        return block;
    }
    if (progress.stage != transferStage) {
        return std::nullopt;
    }
    block.title = L10n::resolved("catalog_sync.sending_to", "Sending catalog to %@", {displayName(peerName)});
    // Until a total is known the block has its title alone: the indicator stays none and both
    // lines stay empty. This also keeps "0 of 0" off the screen.
    if (progress.bytesTotal >= 1) {
        block.indicator = Indicator::determinate;
        block.bytesLine = L10n::resolved(
            "catalog_sync.bytes_of", "%@ of %@",
            {ByteCountFormat::file(progress.bytesTransferred), ByteCountFormat::file(progress.bytesTotal)});
        block.percentLine = L10n::resolved("catalog_sync.percent_complete", "%lld%% complete",
                                           {static_cast<std::int64_t>(percent(progress.fraction))});
        // std::clamp would hand a not-a-number fraction through unchanged, so it is replaced by 0,
        // matching what percent shows for it.
        block.barFraction = std::isnan(progress.fraction) ? 0 : std::clamp(progress.fraction, 0.0, 1.0);
    }
    return block;
}

std::string fingerprint(std::string_view prefix)
{
    return prefix.empty() ? noneText() : std::string(prefix) + "\u2026";
}

std::vector<DiagnosticsRow> diagnosticsRows(const CatalogTransferDiagnostics& diagnostics)
{
    const auto transportKey = diagnostics.transport == CatalogSnapshotTransport::chunks
                                  ? "catalog_sync.diagnostics_transport_chunks"
                                  : "catalog_sync.diagnostics_transport_resource";
    // Titles remain localization keys for the caller to resolve, while the values are ready to
    // show. The state row holds the plain word from toString, not a localized text.
    return {
        {"catalog_sync.diagnostics_peer", orNone(diagnostics.peerName)},
        {"catalog_sync.diagnostics_protocol", diagnostics.protocolLabel},
        {"catalog_sync.diagnostics_transport", L10n::text(transportKey)},
        {"catalog_sync.mac_catalog",
         L10n::resolved("catalog_sync.cards_count", "%lld cards", {diagnostics.desktopCardCount})},
        {"catalog_sync.diagnostics_mac_fingerprint", fingerprint(diagnostics.desktopFingerprintPrefix)},
        {"catalog_sync.diagnostics_iphone_fingerprint", fingerprint(diagnostics.phoneFingerprintPrefix)},
        {"catalog_sync.diagnostics_snapshot_size",
         diagnostics.snapshotSizeBytes >= 1 ? ByteCountFormat::file(diagnostics.snapshotSizeBytes) : noneText()},
        {"catalog_sync.diagnostics_state", std::string(toString(diagnostics.state))},
        {"catalog_sync.diagnostics_last_error", orNone(diagnostics.lastError)},
    };
}

} // namespace tessavane::CatalogTransferPresentation
