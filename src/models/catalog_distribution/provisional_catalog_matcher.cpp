/*
 * Compares a provisional card with official candidates, either by provider identifier alone or by
 * folded text fields, and gathers all that qualify before judging. Looking at the whole list is
 * what makes the result independent of candidate order.
 */
#include "models/catalog_distribution/provisional_catalog_matcher.h"

#include "foundation/text/text_folding.h"
#include "models/catalog_distribution/catalog_identity_normalizer.h"

#include <optional>

namespace tessavane::ProvisionalCatalogMatcher {

namespace {

// The fold of an optional text, absent when the text is absent or folds to nothing.
std::optional<std::string> presentFold(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    auto folded = CatalogIdentityNormalizer::fold(*text);
    if (folded.empty()) {
        return std::nullopt;
    }
    return folded;
}

// Takes pointers into the caller's candidate list, so that list must outlive this call.
ProvisionalMatchResult resultOf(const std::vector<const OfficialCardIdentity*>& qualifying)
{
    if (qualifying.empty()) {
        return ProvisionalMatchResult::none();
    }
    if (qualifying.size() > 1) {
        return ProvisionalMatchResult::ambiguous();
    }
    return ProvisionalMatchResult::exact(*qualifying.front());
}

} // namespace

ProvisionalMatchResult match(const ProvisionalCardIdentity& provisional,
                             const std::vector<OfficialCardIdentity>& candidates)
{
    std::vector<const OfficialCardIdentity*> qualifying;
    if (provisional.stableProviderCardID) {
        const auto stableID = Text::trimmed(*provisional.stableProviderCardID);
        // A blank identifier counts as unknown and falls through to the text comparison.
        if (!stableID.empty()) {
            for (const auto& candidate : candidates) {
                if (candidate.providerCardID == stableID) {
                    qualifying.push_back(&candidate);
                }
            }
            // Returns even when nothing qualified: a known identifier without a counterpart gives
            // none, and the title is not tried.
            return resultOf(qualifying);
        }
    }

    const auto title = CatalogIdentityNormalizer::fold(provisional.title);
    const auto setName = CatalogIdentityNormalizer::fold(provisional.setName);
    const auto number = CatalogIdentityNormalizer::collectorNumber(provisional.collectorNumber);
    // Without this check, two empty fields would count as agreement.
    if (title.empty() || setName.empty() || number.empty()) {
        return ProvisionalMatchResult::none();
    }
    const auto series = presentFold(provisional.seriesName);
    const auto category = presentFold(provisional.category);
    for (const auto& candidate : candidates) {
        if (CatalogIdentityNormalizer::fold(candidate.title) != title ||
            CatalogIdentityNormalizer::fold(candidate.setName) != setName ||
            CatalogIdentityNormalizer::collectorNumber(candidate.collectorNumber) != number) {
            continue;
        }
        // A candidate without a series is rejected once the provisional card has one.
        if (series && presentFold(candidate.seriesName) != series) {
            continue;
        }
        // Category is more lenient: a candidate without one still qualifies, and only two
        // differing categories exclude it.
        if (category) {
            const auto candidateCategory = presentFold(candidate.category);
            if (candidateCategory && candidateCategory != category) {
                continue;
            }
        }
        qualifying.push_back(&candidate);
    }
    return resultOf(qualifying);
}

std::string fingerprint(const OfficialCardIdentity& official)
{
    // The separators stay even around empty fields, so a value moving from series to category
    // changes the result. Changing the order or the folding would make stored fingerprints differ
    // for unchanged cards.
    constexpr char separator = '\x1f';
    std::string result = CatalogIdentityNormalizer::fold(official.title);
    result += separator;
    result += CatalogIdentityNormalizer::fold(official.setName);
    result += separator;
    result += official.seriesName ? CatalogIdentityNormalizer::fold(*official.seriesName) : std::string();
    result += separator;
    result += CatalogIdentityNormalizer::collectorNumber(official.collectorNumber);
    result += separator;
    result += official.category ? CatalogIdentityNormalizer::fold(*official.category) : std::string();
    result += separator;
    result += official.providerCardID;
    return result;
}

} // namespace tessavane::ProvisionalCatalogMatcher
