#pragma once

#include "models/catalog_transfer/catalog_sync_records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// What the catalog sharing views show of a transfer, its phone and its diagnostics, worked out from plain values so
// the widgets only lay the texts out.
namespace CatalogTransferPresentation {

enum class Indicator { none, indeterminate, determinate };

// The progress block of a shown stage.
struct ProgressBlock {
    std::string title;
    Indicator indicator = Indicator::none;
    // Only with the determinate indicator: "… of …", "…% complete" and the bar's fraction, at most 1.
    std::string bytesLine;
    std::string percentLine;
    double barFraction = 0;

    friend bool operator==(const ProgressBlock&, const ProgressBlock&) = default;
};

// A whole percentage between 0 and 100: 0 for a negative or not-a-number fraction, halves rounded away from zero.
int percent(double fraction);
// Whether the stage word (compared exactly, case included) shows the progress block at all.
bool isShownStage(std::string_view stage);
// None for a hidden stage ("idle", "complete", empty or any unknown word).
std::optional<ProgressBlock> progressBlock(const CatalogSyncProgress& progress,
                                           const std::optional<std::string>& peerName);
// The phone's name trimmed, or the "none available" text when absent or blank.
std::string displayName(const std::optional<std::string>& peerName);

struct DiagnosticsRow {
    std::string titleKey;
    std::string value;

    friend bool operator==(const DiagnosticsRow&, const DiagnosticsRow&) = default;
};

// The nine rows of the transfer diagnostics, in their order; empty values read as "none".
std::vector<DiagnosticsRow> diagnosticsRows(const CatalogTransferDiagnostics& diagnostics);
// A fingerprint prefix followed by "…", or "none" when empty.
std::string fingerprint(std::string_view prefix);

} // namespace CatalogTransferPresentation

} // namespace tessavane
