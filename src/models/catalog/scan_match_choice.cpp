/*
 * Builds the comparison rows for recognizer candidates and catalog search results, and writes the
 * provenance text that records which card was chosen. Both row builders fill the same structure
 * but set the choice's source themselves, and that source later decides whether merge may record a
 * search query. Source names come from one table, so the text written into provenance and the text
 * parsed back share their spellings.
 */
#include "models/catalog/scan_match_choice.h"

#include "foundation/json/enum_names.h"
#include "foundation/text/character_count.h"
#include "foundation/text/text_folding.h"
#include "models/catalog/catalog_artwork_paths.h"

#include <vector>

namespace tessavane {

namespace {

constexpr auto sourceNames =
    enumNames<ScanMatchSource>({}, {
                                       {ScanMatchSource::automaticMatch, "automaticMatch"},
                                       {ScanMatchSource::manualCatalogSelection, "manualCatalogSelection"},
                                   });

// The bytes after the first in a multi-byte UTF-8 character have 10 as their top two bits. In é
// (C3 A9), A9 masked with C0 gives 80 and continues the character, while C3 gives C0 and starts
// it.
bool isUTF8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The longest prefix of at most `limit` user-perceived characters. Adding code points never lowers the count, so
// the last code-point boundary still within the limit closes the limit-th character.
std::string_view characterPrefix(std::string_view text, std::size_t limit)
{
    std::size_t end = 0;
    // Here next is an exclusive end, so it runs up to and including text.size(). With limit 1 and
    // the text e, combining acute (CC 81), x, the ends 1 and 3 both count one character and end 4
    // counts two, so the result is the first 3 bytes, accent included.
    for (std::size_t next = 1; next <= text.size(); ++next) {
        // The size test keeps text[next] in range and also lets the end of the text count as a
        // boundary.
        if (next < text.size() && isUTF8Continuation(text[next])) {
            continue;
        }
        // Counted from the start each time, because a further code point may join the character
        // before it instead of adding one.
        if (Text::characterCount(text.substr(0, next)) > limit) {
            break;
        }
        end = next;
    }
    return text.substr(0, end);
}

std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string joined;
    // The line feed goes before each line but the first, so the result has none at the end and a
    // later merge can append its block without leaving a blank line.
    for (std::size_t index = 0; index < lines.size(); ++index) {
        joined += (index == 0 ? "" : "\n") + lines[index];
    }
    return joined;
}

} // namespace

std::string_view toString(ScanMatchSource source)
{
    return sourceNames.toString(source, "manualCatalogSelection");
}

std::optional<ScanMatchSource> scanMatchSourceFromString(std::string_view text)
{
    return sourceNames.fromString(text);
}

// The small image leads here and the large one is the sibling; catalogSearch has them the other
// way round. The choice carries no query.
ScanMatchComparisonCandidate ScanMatchComparisonCandidate::fromAutomatic(const CardRecognitionCandidate& candidate,
                                                                         ScanMatchComparisonOrigin origin)
{
    return ScanMatchComparisonCandidate{
        .choice = {candidate.cardID, ScanMatchSource::automaticMatch, std::nullopt},
        .origin = origin,
        .cardName = candidate.cardName,
        .setName = candidate.setName,
        .collectorNumber = candidate.collectorNumber,
        .rarityName = candidate.rarityName,
        .artwork =
            CardArtworkRef{
                .catalogRemoteURL = candidate.smallImageURL,
                .catalogRelativePath = CatalogArtworkPaths::relativePath(candidate.cardID, ImageKind::cardSmall),
                .siblingCatalogRelativePath = CatalogArtworkPaths::relativePath(candidate.cardID, ImageKind::cardLarge),
                .userRelativePath = std::nullopt,
                .missingPlaceholder = MissingCatalogArtworkPlaceholder::resolved(
                    candidate.catalogSupertype, candidate.cardName, {}, candidate.primaryTypeCode),
            },
        .confidence = candidate.confidence,
        .possibleFirstEdition = candidate.possibleFirstEdition,
        .hp = std::nullopt,
        .finishSummary = std::nullopt,
    };
}

ScanMatchComparisonCandidate ScanMatchComparisonCandidate::catalogSearch(const CatalogCardSummary& summary,
                                                                         std::string query)
{
    return ScanMatchComparisonCandidate{
        .choice = {summary.id, ScanMatchSource::manualCatalogSelection, std::move(query)},
        .origin = ScanMatchComparisonOrigin::catalogSearch,
        .cardName = summary.name,
        .setName = summary.setName,
        .collectorNumber = summary.collectorNumber,
        .rarityName = summary.rarityName,
        .artwork =
            CardArtworkRef{
                .catalogRemoteURL = summary.largeImageURL ? summary.largeImageURL : summary.smallImageURL,
                .catalogRelativePath = CatalogArtworkPaths::relativePath(summary.id, ImageKind::cardLarge),
                .siblingCatalogRelativePath = CatalogArtworkPaths::relativePath(summary.id, ImageKind::cardSmall),
                .userRelativePath = std::nullopt,
                .missingPlaceholder = summary.missingArtworkPlaceholder(),
            },
        .confidence = std::nullopt,
        .possibleFirstEdition = false,
        .hp = summary.hp,
        .finishSummary = joinedDisplayNames(summary.availableFoilTypes),
    };
}

// Appends a block to the existing text and never rewrites earlier blocks, so repeated merges
// accumulate. With existing text "a", a manual selection, query " pika " and card c1, the lines
// are a, matchSource:manualCatalogSelection, searchQuery:pika, selectedCardID:c1.
std::string ScanMatchProvenance::merge(const std::optional<std::string>& existing, ScanMatchSource source,
                                       const std::optional<std::string>& searchQuery, const CardID& cardID)
{
    std::vector<std::string> lines;
    if (existing && !existing->empty()) {
        lines.push_back(*existing);
    }
    lines.push_back("matchSource:" + std::string(toString(source)));
    // A query passed with an automatic match is ignored.
    if (source == ScanMatchSource::manualCatalogSelection && searchQuery) {
        // Trimmed before the cut, so leading blanks don't use up the character limit, and a query
        // of blanks alone leaves no line.
        const auto query = Text::trimmedView(*searchQuery);
        if (!query.empty()) {
            lines.push_back("searchQuery:" + std::string(characterPrefix(query, searchQueryCharacterLimit)));
        }
    }
    lines.push_back("selectedCardID:" + cardID.rawValue());
    return joinedLines(lines);
}

} // namespace tessavane
