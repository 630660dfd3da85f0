#pragma once

#include "models/catalog/card_image_record.h"
#include "models/catalog/catalog_card.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The slots of the card page's header, in the order the header shows them.
enum class CardDetailsHeaderSlot {
    identity,
    missingArtwork,
};

inline constexpr std::array<CardDetailsHeaderSlot, 2> allCardDetailsHeaderSlots{CardDetailsHeaderSlot::identity,
                                                                                CardDetailsHeaderSlot::missingArtwork};

// "identity", "missingArtwork".
std::string_view toString(CardDetailsHeaderSlot slot);

// One logo link of the release artwork: which logo is drawn and which page it opens.
struct CardDetailsReleaseMark {
    enum class Artwork { series, set };
    enum class Destination { series, set };

    Artwork artwork = Artwork::series;
    Destination destination = Destination::set;

    friend bool operator==(const CardDetailsReleaseMark&, const CardDetailsReleaseMark&) = default;
};

// Which logos the release artwork shows and what each says to assistive technologies.
namespace CardDetailsReleaseArtworkPlan {

// The set is its series' namesake: equal names once trimmed, folded and with inner blanks collapsed, the set's not
// empty.
bool sharesIdentity(std::string_view setName, std::string_view seriesName);
// One mark (opening the set) for a namesake set or logo URLs equal but for case, else the series' then the set's.
std::vector<CardDetailsReleaseMark> marks(std::string_view setName, std::string_view seriesName,
                                          const std::optional<std::string>& setLogoURL,
                                          const std::optional<std::string>& seriesLogoURL);
std::string accessibilityLabel(std::string_view setName, std::string_view seriesName,
                               CardDetailsReleaseMark::Destination destination);

} // namespace CardDetailsReleaseArtworkPlan

// The artwork files a card can download.
namespace CardDetailsMissingArtwork {

struct DownloadTarget {
    // cardSmall or cardLarge.
    ImageKind kind = ImageKind::cardSmall;
    std::string url;
    // Relative to the storage root.
    std::string path;

    friend bool operator==(const DownloadTarget&, const DownloadTarget&) = default;
};

// At most a small then a large target; the large one falls back to the first record's URL.
std::vector<DownloadTarget> downloadTargets(const CatalogCardDetail& detail);

} // namespace CardDetailsMissingArtwork

} // namespace tessavane
