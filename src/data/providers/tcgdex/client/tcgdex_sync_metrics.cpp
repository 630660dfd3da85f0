/*
 * Counts request attempts per class and renders the counters as text. recordAttempt() fills two
 * maps under the same class name, and formattedSummary() looks both up again, so the names in the
 * summary must match the metrics names.
 */
#include "data/providers/tcgdex/client/tcgdex_sync_metrics.h"

#include <array>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavane {

void TCGdexSyncMetrics::recordAttempt(TCGdexRequestClass requestClass, const TCGdexThrottlePolicy& policy)
{
    ++requestAttempts;
    const std::string name(metricsName(requestClass));
    ++requestsByClass[name];
    // Overwritten on each attempt, so the summary shows the spacing of the latest policy used for
    // the class.
    spacingByClass[name] = policy.minimumSpacing(requestClass);
}

CatalogDuration TCGdexSyncMetrics::syncDuration() const
{
    // A session still running has no end instant and therefore reports zero, not the time elapsed
    // so far.
    if (!syncStartedAt || !syncFinishedAt) {
        return CatalogDuration::zero();
    }
    return std::chrono::duration_cast<CatalogDuration>(*syncFinishedAt - *syncStartedAt);
}

std::string TCGdexSyncMetrics::formattedSummary() const
{
    using std::chrono::milliseconds;
    // These classes appear even with no requests; the durations are shown until recordAttempt()
    // has stored a real spacing.
    static constexpr std::array<std::pair<std::string_view, milliseconds>, 4> alwaysListed{{
        {"taxonomy", milliseconds(500)},
        {"series", milliseconds(500)},
        {"sets", milliseconds(2000)},
        {"cards", milliseconds(500)},
    }};
    std::vector<std::string> lines{"[TCGdex] Request metrics", ""};
    // Adds name, count, spacing and a blank line. Two heading lines, four such blocks and two
    // closing counters make 20 lines.
    const auto appendClass = [&](std::string_view name, CatalogDuration fallbackSpacing) {
        const std::string key(name);
        const auto count = requestsByClass.find(key);
        const auto spacing = spacingByClass.find(key);
        lines.emplace_back(name);
        lines.push_back(fmt::format("requests={}", count == requestsByClass.end() ? 0 : count->second));
        lines.push_back(
            fmt::format("minimumSpacing={:.1f}s",
                        catalogSeconds(spacing == spacingByClass.end() ? fallbackSpacing : spacing->second)));
        lines.emplace_back();
    };
    for (const auto& [name, fallback] : alwaysListed) {
        appendClass(name, fallback);
    }
    // Listed just when it was used. Counts under a name that is neither this nor in the table
    // above do not appear.
    if (const auto other = requestsByClass.find("other"); other != requestsByClass.end() && other->second >= 1) {
        appendClass("other", milliseconds(500));
    }
    lines.push_back(fmt::format("retries={}", retries));
    lines.push_back(fmt::format("429={}", rateLimitedCount));
    return fmt::format("{}", fmt::join(lines, "\n"));
}

} // namespace tessavane
