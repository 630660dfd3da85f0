/*
 * Stores a filled-in card form in the catalog as a series, a set, a card and its image rows.
 * createCard works from the top down, because each upsert needs the id that the one before
 * returned, and attaches the artwork once the card has its id. The helpers above it turn free text
 * into catalog values: blank text becomes none, a number must parse as a whole, and fields of
 * several lines are split line by line.
 */
#include "services/scanning/user_created_card_service.h"

#include "data/repositories/catalog_ingest_repository.h"
#include "data/repositories/catalog_repositories.h"
#include "foundation/errors/app_error.h"
#include "foundation/json/json_coding.h"
#include "foundation/localization/l10n.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/text_lines.h"
#include "models/catalog/tcg_type_normalization.h"
#include "models/recognition/persisted_scan_draft.h"
#include "models/scanning/user_created_card_payload.h"
#include "services/images/image_cache_manager.h"
#include "services/images/local_image_store.h"
#include "services/scanning/scan_persistence_service.h"
#include "services/scanning/scan_recognition_source_resolver.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {
namespace {

// These ids are part of the identity of stored rows. Changing one would make a later save add new
// rows beside the old ones instead of updating them.
constexpr std::string_view userCardProvider = "user";
constexpr char userCardSeriesProviderID[] = "user-created";
constexpr char userCardUnlistedSetProviderID[] = "unlisted";
constexpr char userCardDefaultCategory[] = "Pokemon";
// The em dash between an attack's name and its damage.
constexpr std::string_view userCardAttackSeparator = "\xE2\x80\x94";

// Rounds down to whole milliseconds, so a stamp never lies ahead of the clock.
Timestamp userCardNow()
{
    return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

// Blank text becomes none, so an untouched form field is stored as missing and not as an empty
// string.
std::optional<std::string> userCardTrimmed(std::string_view text)
{
    auto value = Text::trimmed(text);
    if (value.empty()) {
        return std::nullopt;
    }
    return value;
}

// A decimal integer with an optional sign and nothing else; "120 HP" is none.
std::optional<std::int64_t> userCardInteger(std::string_view text)
{
    const auto value = Text::trimmed(text);
    std::string_view digits = value;
    // std::from_chars accepts a minus sign but no plus sign, so the plus is taken off first.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    std::int64_t number = 0;
    const auto* end = digits.data() + digits.size();
    const auto [next, error] = std::from_chars(digits.data(), end, number);
    // Parsing has to reach the end of the text: "120 HP" stops at the space and gives none. A
    // number too large for 64 bits sets the error and gives none as well.
    if (digits.empty() || error != std::errc() || next != end) {
        return std::nullopt;
    }
    return number;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since it would match at every position
// and the loop would not end.
std::string userCardReplacingAll(std::string text, std::string_view from, std::string_view to)
{
    for (auto position = text.find(from); position != std::string::npos;
         position = text.find(from, position + to.size())) {
        text.replace(position, from.size(), to);
    }
    return text;
}

// Letter case does not matter, so "Base Set" and "base set" land in one set.
std::string userCardSetProviderID(std::string_view setName)
{
    auto name = Text::trimmed(setName);
    // All cards saved without a set name share this one set.
    if (name.empty()) {
        return userCardUnlistedSetProviderID;
    }
    name = Text::lowercased(name);
    // Traced through the three steps, "Sword & Shield" becomes "sword-&-shield" and then
    // "sword-and-shield". The result identifies the stored set, so a change to these rules would
    // part new cards from sets saved earlier.
    name = userCardReplacingAll(std::move(name), " ", "-");
    name = userCardReplacingAll(std::move(name), "/", "-");
    return userCardReplacingAll(std::move(name), "&", "and");
}

// Splits at commas and slashes as well as at line ends, so "Fire/Water" gives two types. A name
// the classifier knows is stored under its printed name; an unknown one is kept as typed.
std::vector<std::string> userCardTypes(std::string_view text)
{
    std::vector<std::string> types;
    for (const auto line : Text::nonEmptyLines(text)) {
        std::size_t start = 0;
        // The start may equal the length: after the comma in "Fire," an empty last piece is taken,
        // dropped as blank, and the loop ends.
        while (start <= line.size()) {
            const auto end = line.find_first_of(",/", start);
            const auto piece = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
            if (auto name = userCardTrimmed(piece)) {
                const auto type = TCGTypeNormalization::classify(std::string_view(*name));
                types.push_back(type ? pokemonTypePrintedName(*type) : *name);
            }
            if (end == std::string_view::npos) {
                break;
            }
            start = end + 1;
        }
    }
    return types;
}

// Tests single bytes, so a no-break space beside a dash does not count as white space.
bool userCardIsSpace(char character)
{
    return character == ' ' || character == '\t';
}

// "Name — 30": the first em dash with white space on both sides splits name from damage.
CatalogIngestAttack userCardAttack(const std::string& line)
{
    // In "Ember — 30" the dash starts at byte 6 and is three bytes long, so bytes 5 and 9 are the
    // ones tested for white space. A dash without space around it belongs to the name, and the
    // search goes on behind it.
    for (auto dash = line.find(userCardAttackSeparator); dash != std::string::npos;
         dash = line.find(userCardAttackSeparator, dash + userCardAttackSeparator.size())) {
        const auto after = dash + userCardAttackSeparator.size();
        // The two bounds are tested first, because the bytes before and after the dash are read
        // only if they exist.
        if (dash == 0 || after >= line.size() || !userCardIsSpace(line[dash - 1]) || !userCardIsSpace(line[after])) {
            continue;
        }
        auto name = userCardTrimmed(std::string_view(line).substr(0, dash));
        auto damage = userCardTrimmed(std::string_view(line).substr(after));
        if (name && damage) {
            return {.name = std::move(*name), .damage = std::move(*damage)};
        }
    }
    // Without a usable dash the whole line is the name and no damage is set.
    return {.name = line};
}

std::vector<CatalogIngestAttack> userCardAttacks(std::string_view text)
{
    std::vector<CatalogIngestAttack> attacks;
    for (const auto line : Text::nonEmptyLines(text)) {
        if (auto trimmedLine = userCardTrimmed(line)) {
            // The line is trimmed before it is split, so a dash at either end has nothing beside
            // it and stays in the name.
            attacks.push_back(userCardAttack(*trimmedLine));
        }
    }
    return attacks;
}

std::vector<CatalogIngestAbility> userCardAbilities(std::string_view text)
{
    std::vector<CatalogIngestAbility> abilities;
    for (const auto line : Text::nonEmptyLines(text)) {
        if (auto name = userCardTrimmed(line)) {
            abilities.push_back({.name = std::move(*name)});
        }
    }
    return abilities;
}

// "Fire ×2" gives the type "Fire" and the value "×2"; one word gives a type alone.
std::vector<CatalogIngestTypedValue> userCardTypedValue(std::string_view text)
{
    const auto value = Text::trimmed(text);
    if (value.empty()) {
        return {};
    }
    const auto space = value.find(' ');
    if (space == std::string::npos) {
        return {{.type = value}};
    }
    auto rest = value.substr(space + 1);
    // Further blanks between type and value are skipped, so "Fire", three spaces and "×2" still
    // give the value "×2".
    const auto restStart = rest.find_first_not_of(' ');
    if (restStart == std::string::npos) {
        return {{.type = value}};
    }
    return {{.type = value.substr(0, space), .value = rest.substr(restStart)}};
}

std::optional<std::string> userCardPayloadJSON(const UserCreatedCardDraft& draft, const ScanHistoryRecord& scan)
{
    const UserCreatedCardPayload payload{.source = std::string(userCardProvider),
                                         .scanID = scan.id.rawValue(),
                                         .ocrText = draft.ocrText,
                                         .perceptualHash = draft.perceptualHash,
                                         .language = userCardTrimmed(draft.language),
                                         .collectorNumber = userCardTrimmed(draft.collectorNumber),
                                         .setName = userCardTrimmed(draft.setName),
                                         .createdAt = ISO8601::nowString()};
    // A payload that cannot be encoded costs the card only its raw JSON; the card itself is still
    // saved.
    try {
        return JSONCoding::encodeToString(nlohmann::json(payload));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

CatalogIngestCard userCardIngestCard(const UserCreatedCardDraft& draft, const ScanHistoryRecord& scan,
                                     std::string setProviderID)
{
    CatalogIngestCardData card;
    // The scan's id is the card's identity, so a second save from the same scan reaches the same
    // card even if title or number were edited.
    card.providerID = scan.id.rawValue();
    card.setProviderID = std::move(setProviderID);
    card.name = Text::trimmed(draft.title);
    // A card without a collector number takes the scan's id here, so the local id is not left
    // empty.
    card.localID = userCardTrimmed(draft.collectorNumber).value_or(scan.id.rawValue());
    card.category = userCardTrimmed(draft.supertype).value_or(userCardDefaultCategory);
    card.rarity = userCardTrimmed(draft.rarity);
    card.illustrator = userCardTrimmed(draft.illustrator);
    card.stage = userCardTrimmed(draft.stage);
    card.regulationMark = userCardTrimmed(draft.regulationMark);
    card.evolveFrom = userCardTrimmed(draft.evolvesFrom);
    // Text that is not a plain integer leaves the field empty and does not stop the save.
    card.hp = userCardInteger(draft.hp);
    card.retreat = userCardInteger(draft.retreatCost);
    card.types = userCardTypes(draft.pokemonType);
    card.attacks = userCardAttacks(draft.attacksText);
    card.abilities = userCardAbilities(draft.abilitiesText);
    card.weaknesses = userCardTypedValue(draft.weakness);
    card.resistances = userCardTypedValue(draft.resistance);
    // Normal holds only when neither finish is ticked; holo and reverse can both be set.
    card.variants = {.normal = !draft.holo && !draft.reverseHolo, .holo = draft.holo, .reverse = draft.reverseHolo};
    card.updatedAt = userCardNow();
    card.isFullyHydrated = true;
    card.rawJSON = userCardPayloadJSON(draft, scan);
    return CatalogIngestCard(std::move(card));
}

// The scan's resolved image, else its original, else its normalised image; none when no readable image is left.
std::optional<std::vector<std::uint8_t>> userCardArtworkSource(ImageCacheManager& imageCache,
                                                               const ScanHistoryRecord& scan)
{
    if (auto source = ScanRecognitionSourceResolver::readSource(scan, imageCache)) {
        return std::move(source->data);
    }
    std::optional<std::vector<std::uint8_t>> bytes;
    for (const auto* name : {"original.jpg", "normalized.jpg"}) {
        const auto path = ScanPersistenceService::scanFileRelativePath(scan.id, name);
        // A name that yields no path is treated like a file that cannot be read: the next name is
        // tried.
        bytes = path ? LocalImageStore(imageCache.rootURL()).readLocal(*path) : std::nullopt;
        if (bytes) {
            break;
        }
    }
    // Bytes from the loop have not been checked yet; any that fail the image check are refused
    // here and do not become card artwork.
    if (!bytes || !ImageCacheManager::isValidImageData(*bytes)) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

CatalogCardDetail UserCreatedCardService::createCard(const UserCreatedCardDraft& draft,
                                                     const ScanHistoryRecord& scan) const
{
    const auto seriesID = ingest->upsert(
        CatalogIngestSeries{.providerID = userCardSeriesProviderID, .name = L10n::text("scanner.user_created_series")},
        userCardProvider);

    CatalogIngestSetData set;
    set.providerID = userCardSetProviderID(draft.setName);
    set.seriesProviderID = userCardSeriesProviderID;
    set.name = userCardTrimmed(draft.setName).value_or(L10n::text("scanner.user_created_unlisted_set"));
    // Parsed once and used three times: for both counts of the set and for the card's details
    // below. "102" gives 102; text such as "102a" leaves all three without a total.
    const auto setTotal = userCardInteger(draft.setTotal);
    set.officialCardCount = setTotal;
    set.totalCardCount = setTotal;
    const auto setID = ingest->upsert(CatalogIngestSet(set), seriesID, userCardProvider);

    // Reuses the provider id stored in the set, so card and set cannot disagree. The upsert above
    // was given a copy, which is why the set can still be read here.
    const auto card = userCardIngestCard(draft, scan, set.providerID);
    const auto cardID = ingest->upsert(card, setID, userCardProvider);
    ingest->applyUserCreatedDetails(cardID, setTotal, card.name, card.rawJSON);
    // Comes after the card's upsert because the paths and ids of the images are built from the
    // card's id.
    attachScanArtwork(scan, cardID);

    auto detail = cards->card(cardID);
    if (!detail) {
        throw AppError::database("user-created-card-missing");
    }
    return std::move(*detail);
}

// Reads the picture through the persistence service's image cache and stores it through this
// service's own, which need not be the same object. A scan without a usable picture returns early
// and leaves the card as it is.
void UserCreatedCardService::attachScanArtwork(const ScanHistoryRecord& scan, const CardID& cardID) const
{
    auto& scanImages = *persistence->imageCache();
    const auto bytes = userCardArtworkSource(scanImages, scan);
    if (!bytes) {
        return;
    }
    // Measured once, as both image kinds receive the same bytes. Unknown dimensions leave width
    // and height empty.
    const auto dimensions = ImageCacheManager::dimensions(*bytes);
    std::optional<std::string> perceptualHash;
    // The hash comes from the draft stored with the scan, not from the form; a missing or
    // undecodable draft leaves it empty.
    if (scan.parsedMetadataJSON) {
        if (const auto draft = PersistedScanDraft::decode(*scan.parsedMetadataJSON)) {
            perceptualHash = draft->perceptualHash;
        }
    }
    for (const auto kind : {ImageKind::cardLarge, ImageKind::cardSmall}) {
        const auto path = ImageCacheManager::relativePath(cardID, kind);
        // The file is stored before its row is written, so a failure while storing leaves no new
        // row that points to a missing file.
        const auto checksum = imageCache->storeLocal(*bytes, path);
        const auto now = userCardNow();
        // The id is made of the card's id and the kind, so there is one row for each pair and
        // saving again reaches the same row.
        images->upsert(CardImageRecord{
            .id = ImageID(cardID.rawValue() + ".image." + std::string(toString(kind))),
            .cardID = cardID,
            .kind = kind,
            .provider = std::string(userCardProvider),
            .localRelativePath = path,
            .checksumSHA256 = checksum,
            .width = dimensions ? std::optional<int>(dimensions->first) : std::nullopt,
            .height = dimensions ? std::optional<int>(dimensions->second) : std::nullopt,
            .mimeType = "image/jpeg",
            .perceptualHash = perceptualHash,
            .createdAt = now,
            .updatedAt = now,
        });
    }
}

} // namespace tessavane
