/*
 * Renders one footer pass as labelled text without changing it. The lines are gathered in a fixed
 * order in one vector and joined at the end, so an optional line can be left out without leaving a
 * gap.
 */
#include "services/recognition/ocr/footer_pass_diagnostics.h"

#include <algorithm>
#include <fmt/format.h>

namespace tessavane::FooterOCRPreprocessor {

namespace {

constexpr std::size_t footerDiagnosticsFragmentLines = 12;
constexpr std::string_view footerDiagnosticsNone = "—";

// The view borrows from `text`, so it must be used while that string lives; the callers format it
// at once.
std::string_view footerDiagnosticsOrNone(const std::string& text)
{
    return text.empty() ? footerDiagnosticsNone : std::string_view(text);
}

// The separator goes before each text but the first, so the result never ends in one, and an empty
// list gives an empty string.
std::string footerDiagnosticsJoined(const std::vector<std::string>& texts, std::string_view separator)
{
    std::string joined;
    for (std::size_t index = 0; index < texts.size(); ++index) {
        if (index > 0) {
            joined += separator;
        }
        joined += texts[index];
    }
    return joined;
}

} // namespace

std::string PassDiagnostics::formatted() const
{
    std::vector<std::string> lines{
        "Profile: " + profile,
        "Pass: " + pass,
        fmt::format("ROI: ({:.3f}, {:.3f}, {:.3f}, {:.3f})", crop.x, crop.y, crop.width, crop.height),
        fmt::format("Pixels: {}x{}", pixelWidth, pixelHeight),
        fmt::format("Scale: {:.1f}x", scale),
        "Preprocess: " + preprocess,
        fmt::format("Collector: {}", footerDiagnosticsOrNone(collectorAnchor)),
    };
    if (observations.empty()) {
        lines.push_back(fmt::format("Observed fragments: {}", footerDiagnosticsNone));
    } else {
        lines.emplace_back("Observed fragments:");
        // Caps the listing here too, whatever the vector holds: 15 fragments print 12 lines, and
        // nothing marks the three dropped.
        const auto shown = std::min(observations.size(), footerDiagnosticsFragmentLines);
        for (std::size_t index = 0; index < shown; ++index) {
            const auto& fragment = observations[index];
            lines.push_back(fmt::format("  \"{}\" {:.2f} @ x={:.3f} y={:.3f}", fragment.text, fragment.confidence,
                                        fragment.x, fragment.y));
        }
    }
    // Unlike the texts shown as a dash, this line and the rejection are left out altogether when
    // empty.
    if (!candidateFragments.empty()) {
        lines.push_back("Candidate set fragments: " + footerDiagnosticsJoined(candidateFragments, ", "));
    }
    lines.push_back(fmt::format("Reconstructed: {}", footerDiagnosticsOrNone(reconstructed)));
    lines.push_back(fmt::format("Catalog validation: {}", footerDiagnosticsOrNone(resolvedSet)));
    if (!rejection.empty()) {
        lines.push_back("Rejection: " + rejection);
    }
    return footerDiagnosticsJoined(lines, "\n");
}

} // namespace tessavane::FooterOCRPreprocessor
