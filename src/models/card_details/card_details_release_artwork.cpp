/*
 * Decides which release logos a card page shows, how they are labelled, and which artwork files a
 * card can fetch. Set and series names are normalized before they are compared, and that one
 * comparison drives both the number of marks and the wording of the label. Download targets are
 * worked out separately from the card's image records.
 */
#include "models/card_details/card_details_release_artwork.h"

#include "foundation/localization/l10n.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_scalars.h"
#include "models/catalog/catalog_artwork_paths.h"

#include <algorithm>
#include <unicode/uchar.h>

namespace tessavane {
namespace {

// Writes one scalar as one to four UTF-8 bytes, the lead byte carrying the top bits and each later
// byte six more. U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
void appendUTF8(std::string& out, char32_t scalar)
{
    if (scalar < 0x80) {
        out.push_back(static_cast<char>(scalar));
    } else if (scalar < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else if (scalar < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    }
}

// Trimmed, folded, and split at white space with the pieces joined by one blank.
std::string normalizedName(std::string_view name)
{
    const std::string folded = Text::fold(Text::trimmed(name));
    const auto scalars = UnicodeScalars::decode(folded);
    // Text that cannot be decoded is compared as folded, without collapsing its inner blanks.
    if (!scalars) {
        return folded;
    }
    std::string result;
    bool pendingBlank = false;
    for (const char32_t scalar : *scalars) {
        if (u_isUWhiteSpace(static_cast<UChar32>(scalar))) {
            // A blank is only remembered here and written before the next visible scalar. Leading
            // white space leaves nothing because the result is still empty, a run gives one blank,
            // and trailing white space is never written.
            pendingBlank = !result.empty();
            continue;
        }
        if (pendingBlank) {
            result.push_back(' ');
            pendingBlank = false;
        }
        appendUTF8(result, scalar);
    }
    return result;
}

std::string asciiLowercase(std::string_view text)
{
    return Text::asciiLowercased(text);
}

} // namespace

std::string_view toString(CardDetailsHeaderSlot slot)
{
    switch (slot) {
    case CardDetailsHeaderSlot::identity:
        return "identity";
    case CardDetailsHeaderSlot::missingArtwork:
        return "missingArtwork";
    }
    return "identity";
}

namespace CardDetailsReleaseArtworkPlan {

bool sharesIdentity(std::string_view setName, std::string_view seriesName)
{
    const std::string set = normalizedName(setName);
    // Two empty names do not count as a match, so missing names cannot merge the marks.
    return !set.empty() && set == normalizedName(seriesName);
}

std::vector<CardDetailsReleaseMark> marks(std::string_view setName, std::string_view seriesName,
                                          const std::optional<std::string>& setLogoURL,
                                          const std::optional<std::string>& seriesLogoURL)
{
    using Mark = CardDetailsReleaseMark;
    // Letter case is compared over the URL's whole text, as the absolute texts are.
    const bool sameLogo = setLogoURL && seriesLogoURL && asciiLowercase(*setLogoURL) == asciiLowercase(*seriesLogoURL);
    // Either equal names or equal logos are enough to merge; two absent logos do not count as
    // equal.
    if (!sharesIdentity(setName, seriesName) && !sameLogo) {
        return {Mark{Mark::Artwork::series, Mark::Destination::series},
                Mark{Mark::Artwork::set, Mark::Destination::set}};
    }
    // A single mark draws the series logo, or the set's when only the set has one, and opens the
    // set either way.
    const bool onlySetLogo = !seriesLogoURL && setLogoURL;
    return {Mark{onlySetLogo ? Mark::Artwork::set : Mark::Artwork::series, Mark::Destination::set}};
}

std::string accessibilityLabel(std::string_view setName, std::string_view seriesName,
                               CardDetailsReleaseMark::Destination destination)
{
    // Tested before the shared identity, so a series mark keeps its series wording whatever the
    // set is called.
    if (destination == CardDetailsReleaseMark::Destination::series) {
        return L10n::resolved("accessibility.series_mark", "%@ series", {std::string(seriesName)});
    }
    if (sharesIdentity(setName, seriesName)) {
        return L10n::resolved("accessibility.base_set_mark", "%@ — Base Set", {std::string(setName)});
    }
    // The series name fills the first placeholder and the set name the second; swapping the
    // arguments would reverse the label.
    return L10n::resolved("accessibility.release_mark", "%@ — %@", {std::string(seriesName), std::string(setName)});
}

} // namespace CardDetailsReleaseArtworkPlan

namespace CardDetailsMissingArtwork {

std::vector<DownloadTarget> downloadTargets(const CatalogCardDetail& detail)
{
    std::vector<DownloadTarget> targets;
    for (const ImageKind kind : {ImageKind::cardSmall, ImageKind::cardLarge}) {
        std::optional<std::string> url;
        // The first record of the kind decides; later records of the same kind are not consulted.
        const auto found = std::find_if(detail.images.begin(), detail.images.end(),
                                        [kind](const CardImageRecord& record) { return record.kind == kind; });
        if (found != detail.images.end()) {
            url = found->remoteURL;
        }
        // Only the large image falls back, and to the first record whatever its kind. A card with
        // just a small record therefore gets two targets with the same URL, each with the path
        // asked for its own kind.
        if (!url && kind == ImageKind::cardLarge && !detail.images.empty()) {
            url = detail.images.front().remoteURL;
        }
        if (url) {
            targets.push_back({kind, *url, CatalogArtworkPaths::relativePath(detail.card.id, kind)});
        }
    }
    return targets;
}

} // namespace CardDetailsMissingArtwork

} // namespace tessavane
