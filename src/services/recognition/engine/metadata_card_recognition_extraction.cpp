#include "data/repositories/recognition_catalog_repository.h"
#include "foundation/text/text_folding.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "models/catalog/card_family.h"
#include "models/catalog/text_normalizer.h"
#include "models/recognition/scan_pipeline_error.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/candidates/ranking_weights.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "services/recognition/engine/picture_settled_reading.h"
#include "services/recognition/image_processing/card_perspective_correction.h"
#include "services/recognition/ocr/card_metadata_parser.h"
#include "services/recognition/ocr/card_ocr_service.h"
#include "services/recognition/visual/visual_card_index.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using ExtractionClock = std::chrono::steady_clock;

// A footer matching more sets by its total alone than this is too vague to settle a card.
constexpr std::size_t extractionSettledMostSets = 8;

// The catalog's sets as one scan reads them, kept from an earlier scan while the catalog is unchanged; none when they
// cannot be read: text recognition then reads without set codes, and footers are resolved by the catalog alone.
using ExtractionSetIndex = std::shared_ptr<const CatalogSetCodeIndex>;

ExtractionSetIndex extractionSetCodeIndex(RecognitionCatalogRepository& catalog)
{
    try {
        return catalog.currentCatalogSetCodeIndex();
    } catch (...) {
        return nullptr;
    }
}

std::set<std::string> extractionSetCodeVocabulary(const ExtractionSetIndex& index)
{
    if (!index) {
        return {};
    }
    const auto codes = index->printedAbbreviations();
    return {codes.begin(), codes.end()};
}

std::vector<std::string> extractionRegulationCodes(RecognitionCatalogRepository& catalog)
{
    try {
        auto codes = catalog.regulationMarkCodes();
        for (auto& code : codes) {
            code = Text::uppercased(code);
        }
        return codes;
    } catch (...) {
        return {};
    }
}

// The footer resolved against the scan's index of the sets, or against a fresh one when it could not be read.
ExtractedCardMetadata extractionResolve(RecognitionCatalogRepository& catalog, const ExtractionSetIndex& setIndex,
                                        ExtractedCardMetadata metadata)
{
    return setIndex ? catalog.resolveEnergyFooter(std::move(metadata), *setIndex)
                    : catalog.resolveEnergyFooter(std::move(metadata));
}

ExtractedCardMetadata extractionResolvedFooter(RecognitionCatalogRepository& catalog,
                                               const ExtractionSetIndex& setIndex, ExtractedCardMetadata metadata)
{
    if (!metadata.energyFooter) {
        return metadata;
    }
    try {
        return extractionResolve(catalog, setIndex, metadata);
    } catch (...) {
        return metadata;
    }
}

// A printed total read beside the number that the resolved set's own total contradicts.
bool extractionTotalContradicted(const EnergyFooterMetadata& footer)
{
    if (!footer.collectorTotal || !footer.identityResolution || !footer.mappedSetID) {
        return false;
    }
    const auto& candidates = footer.identityResolution->candidatesAfterTotal;
    return std::any_of(candidates.begin(), candidates.end(), [&](const CatalogSetIdentityCandidate& candidate) {
        return candidate.setID == *footer.mappedSetID &&
               candidate.totalCompatibility == CatalogSetTotalCompatibility::mismatch;
    });
}

// Whether a footer names exactly one printing of the catalog: its set code resolved to a set holding one card of
// its number, and a total read with it not contradicting the set's. Then the footer passes have nothing left to
// settle.
std::function<bool(const EnergyFooterMetadata&)> extractionPrintingCheck(RecognitionCatalogRepository& catalog,
                                                                         const ExtractionSetIndex& setIndex)
{
    // The service keeps this check after the scan: it holds the index itself.
    return [&catalog, setIndex](const EnergyFooterMetadata& identity) {
        if (!identity.collectorNumber) {
            return false;
        }
        ExtractedCardMetadata probe;
        probe.collectorNumber = identity.collectorNumber;
        probe.energyFooter = identity;
        try {
            const auto resolved = extractionResolve(catalog, setIndex, std::move(probe));
            const auto& footer = resolved.energyFooter;
            return footer && footer->mappedSetID && !extractionTotalContradicted(*footer) &&
                   catalog.setCollectorPrintings(*footer->mappedSetID, *identity.collectorNumber) == 1;
        } catch (...) {
            return false;
        }
    };
}

// The sets a footer may name: the set it resolved to, else the sets whose printed total it matched.
std::vector<std::string> extractionFooterSets(const EnergyFooterMetadata& footer)
{
    if (footer.mappedSetID) {
        return extractionTotalContradicted(footer) ? std::vector<std::string>{}
                                                   : std::vector<std::string>{*footer.mappedSetID};
    }
    std::vector<std::string> sets;
    if (footer.identityResolution) {
        for (const auto& candidate : footer.identityResolution->candidatesAfterTotal) {
            if (candidate.totalCompatibility == CatalogSetTotalCompatibility::match) {
                sets.push_back(candidate.setID);
            }
        }
    }
    return sets.size() <= extractionSettledMostSets ? sets : std::vector<std::string>{};
}

// The name read without the marks and single letters a photo's edge or a symbol leaves before it ("i. Gastly",
// "2 Victini") and the marks read after it ("Eternatus™"): what the catalog is asked whether it knows.
std::string extractionNameCore(const std::string& name)
{
    std::string_view rest = Text::trimmedView(name);
    while (!rest.empty()) {
        const auto end = std::min(rest.find(' '), rest.size());
        const auto word = rest.substr(0, end);
        const auto letters = std::ranges::count_if(word, [](unsigned char c) { return std::isalpha(c) != 0; });
        if (letters > 1 || end == rest.size()) {
            break;
        }
        rest = Text::trimmedView(rest.substr(end));
    }
    // A mark read after the name: a trademark sign, a closing quote, a stray stop.
    static constexpr std::array<std::string_view, 10> trailingMarks{"™", "”", "»", "\"", "'", ".", ",", ";", ":", "*"};
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const auto mark : trailingMarks) {
            if (rest.ends_with(mark)) {
                rest = Text::trimmedView(rest.substr(0, rest.size() - mark.size()));
                trimmed = true;
            }
        }
    }
    return std::string(rest);
}

// A name this short is borne by too few letters to trust a reading of it to the picture.
constexpr std::size_t extractionShortestPictureName = 4;

// A reading whose number and total were read as the older cards print them, alone at the bottom right with no set
// code, names its sets by that total as a footer would.
ExtractedCardMetadata extractionWithCollectorFooter(ExtractedCardMetadata metadata)
{
    if (metadata.collectorNumber && metadata.setTotal &&
        (!metadata.energyFooter || !metadata.energyFooter->collectorNumber)) {
        // What else a footer without its number holds was read off other small lines.
        auto& footer = metadata.energyFooter.emplace();
        footer.collectorNumber = metadata.collectorNumber;
        footer.collectorTotal = metadata.setTotal;
        footer.collectorConfidence = footer.confidence = metadata.collectorConfidence.value_or(0);
    }
    return metadata;
}

// Whether a resolved footer names one catalog card beyond doubt: of the sets it may name, exactly one holds a card of
// its number, and that card bears the name read.
bool extractionFooterNamesTheCard(RecognitionCatalogRepository& catalog, const ExtractedCardMetadata& resolved)
{
    if (!resolved.energyFooter || !resolved.energyFooter->collectorNumber) {
        return false;
    }
    const auto& footer = *resolved.energyFooter;
    const auto name = Text::foldedForm(extractionNameCore(*resolved.probableName));
    int bearers = 0;
    for (const auto& set : extractionFooterSets(footer)) {
        const auto names = catalog.setCollectorNames(set, *footer.collectorNumber);
        if (names.size() > 1) {
            return false;
        }
        bearers += names.size() == 1 && Text::foldedForm(names.front()) == name ? 1 : 0;
    }
    return bearers == 1;
}

// What a resolved reading leaves open of the card, for its picture to settle.
ReadingLeftOpen extractionLeftOpen(const ExtractedCardMetadata& resolved)
{
    ReadingLeftOpen open{.name = extractionNameCore(*resolved.probableName),
                         .number = resolved.collectorNumber,
                         .total = resolved.setTotal,
                         .sets = {}};
    if (resolved.energyFooter) {
        open.sets = extractionFooterSets(*resolved.energyFooter);
        if (!open.number) {
            open.number = resolved.energyFooter->collectorNumber;
        }
    }
    return open;
}

// Whether a reading names one catalog card beyond doubt: by its footer, else by the scan's picture among the
// printings the reading leaves open. Any failure leaves the reading open.
CardOCRService::SettledReadingCheck extractionSettledCheck(RecognitionCatalogRepository& catalog,
                                                           const CardMetadataParser& parser,
                                                           const ExtractionSetIndex& setIndex,
                                                           PictureSettledReading* picture)
{
    return [&catalog, &parser, &setIndex, picture](const OCRCardResult& reading) {
        try {
            auto parsed = extractionWithCollectorFooter(parser.parse(reading));
            if (!parsed.probableName) {
                return false;
            }
            const auto resolved =
                parsed.energyFooter ? extractionResolve(catalog, setIndex, std::move(parsed)) : std::move(parsed);
            if (extractionFooterNamesTheCard(catalog, resolved)) {
                return true;
            }
            const auto open = extractionLeftOpen(resolved);
            return picture && TextNormalizer::folded(open.name).size() >= extractionShortestPictureName &&
                   !CardClassificationLexicon::isGenericTitle(open.name) && picture->settles(open);
        } catch (...) {
            return false;
        }
    };
}

// The picture text recognition reads, as its JPEG and decoded once from it.
struct ExtractionOCRPicture {
    std::span<const std::uint8_t> encoded;
    SharedImageBitmap decoded;
};

// One text recognition with the footer diagnostics of this very call; a recogniser without footer passes gives
// none.
CardOCRRecognition extractionReadText(OCRService& ocr, RecognitionCatalogRepository& catalog,
                                      const CardMetadataParser& parser, const ExtractionSetIndex& setIndex,
                                      const std::set<std::string>& vocabulary, const ExtractionOCRPicture& ocrPicture,
                                      const CancellationToken& cancellation,
                                      const CardOCRService::SettledReadingCheck& worthReadingOn,
                                      PictureSettledReading* picture)
{
    auto* vision = dynamic_cast<CardOCRService*>(&ocr);
    if (!vision) {
        return {ocr.recognize(ocrPicture.encoded, cancellation), {}};
    }
    vision->setFooterSetCodeVocabulary({vocabulary.begin(), vocabulary.end()});
    vision->setFooterPrintingCheck(extractionPrintingCheck(catalog, setIndex));
    const auto settled = extractionSettledCheck(catalog, parser, setIndex, picture);
    auto recognition =
        ocrPicture.decoded
            ? vision->recognizeWithFooterDiagnostics(*ocrPicture.decoded, cancellation, settled, worthReadingOn)
            : vision->recognizeWithFooterDiagnostics(ocrPicture.encoded, cancellation, settled, worthReadingOn);
    // This call's diagnostics travel with the payload; the copy the service keeps would only hold memory.
    vision->clearFooterDiagnostics();
    return recognition;
}

// What a reading holds of the card's identity: its name and number weigh most.
int extractionIdentityEvidence(const ExtractedCardMetadata& metadata)
{
    return (metadata.probableName ? 2 : 0) + (metadata.collectorNumber ? 2 : 0) + (metadata.hp ? 1 : 0) +
           (metadata.energyFooter && metadata.energyFooter->normalizedSetCode ? 1 : 0);
}

// A name this short is found inside too many catalog names to tell a reading from a misreading.
constexpr std::size_t extractionShortestCheckedName = 4;

constexpr std::int64_t extractionNameBearersAsked = 8;

// Whether a catalog card bears the name read, as the ranking would call it the same name. Letters found inside
// catalog names are no such confirmation: print read upside down gives fragments ("Pi ch") that some name holds.
bool extractionCatalogBearsTheName(RecognitionCatalogRepository& catalog, const std::string& name)
{
    ExtractedCardMetadata nameOnly;
    nameOnly.probableName = name;
    const auto key = TextNormalizer::titleKey(name);
    const auto rows = catalog.generalRecognitionPool(nameOnly, extractionNameBearersAsked).rows;
    return std::ranges::any_of(rows, [&](const RecognitionCatalogRow& row) {
        return TextNormalizer::titleSimilarity(key, TextNormalizer::titleKey(row.name)) >=
               RankingWeights::exactNameSimilarity;
    });
}

// What of a resolved reading the catalog confirms: a name printed on some card, a footer naming a card of its set, or
// a number with its total that a card of a set of that total bears. A card read upside down gives lines of text too,
// but the catalog knows none of them.
int extractionCatalogEvidence(RecognitionCatalogRepository& catalog, const ExtractedCardMetadata& metadata)
{
    int evidence = 0;
    try {
        const auto name = metadata.probableName ? extractionNameCore(*metadata.probableName) : std::string();
        // Counted once folded: marks read round three letters ("[ale") would find them inside hundreds of names.
        if (TextNormalizer::folded(name).size() >= extractionShortestCheckedName) {
            evidence += extractionCatalogBearsTheName(catalog, name) ? 2 : 0;
        }
        const auto& footer = metadata.energyFooter;
        if (footer && metadata.collectorNumber) {
            const auto sets = footer->mappedSetID || footer->collectorTotal ? extractionFooterSets(*footer)
                                                                            : std::vector<std::string>{};
            evidence +=
                std::ranges::any_of(sets,
                                    [&](const std::string& set) {
                                        return catalog.setCollectorPrintings(set, *metadata.collectorNumber) > 0;
                                    })
                    ? 2
                    : 0;
        }
    } catch (...) {
    }
    return evidence;
}

// A name shorter than this lies near too many catalog names for a misread one to tell which way up the card lies.
constexpr std::size_t extractionShortestNearName = 6;

// Whether the name read lies near a catalog name without being one ("Venusaun"): a blurred card read the right way up
// misreads its name by a letter or two, while one read upside down gives words near no name at all.
bool extractionNameNearTheCatalog(RecognitionCatalogRepository& catalog, const ExtractedCardMetadata& metadata)
{
    try {
        const auto name = metadata.probableName ? extractionNameCore(*metadata.probableName) : std::string();
        return TextNormalizer::folded(name).size() >= extractionShortestNearName &&
               !catalog.namesNearest(name, RankingWeights::fuzzyNameSimilarity, 1).empty();
    } catch (...) {
        return false;
    }
}

// The picture turned half a turn: reversing the order of its pixels is exactly that.
SharedImageBitmap extractionHalfTurned(const ImageBitmap& image)
{
    const auto pixels = image.pixels();
    const std::size_t count = pixels.size() / 4;
    // Whole pixels, four bytes each, moved as one word.
    std::vector<std::uint32_t> words(count);
    std::memcpy(words.data(), pixels.data(), count * 4);
    std::reverse(words.begin(), words.end());
    std::vector<std::uint8_t> turned(pixels.size());
    std::memcpy(turned.data(), words.data(), count * 4);
    return std::make_shared<const ImageBitmap>(image.width(), image.height(), image.alpha(), std::move(turned));
}

std::optional<std::vector<std::uint8_t>> extractionTurnedOver(std::span<const std::uint8_t> jpeg, double quality)
{
    const auto image = PlatformImageCodec::orientedImage(jpeg);
    if (!image) {
        return std::nullopt;
    }
    return PlatformImageCodec::jpegData(*extractionHalfTurned(*image), quality);
}

constexpr double extractionOCRQuality = 0.92;
constexpr double extractionNormalizedQuality = 0.90;

// The picture turned a quarter clockwise.
SharedImageBitmap extractionQuarterTurned(const ImageBitmap& image)
{
    const int width = image.width();
    const int height = image.height();
    const auto pixels = image.pixels();
    std::vector<std::uint8_t> turned(pixels.size());
    for (int y = 0; y < height; ++y) {
        const auto* row = pixels.data() + static_cast<std::ptrdiff_t>(y) * image.bytesPerRow();
        for (int x = 0; x < width; ++x) {
            // The pixel at (x, y) goes to (height - 1 - y, x) of a picture `height` wide.
            std::copy_n(row + static_cast<std::ptrdiff_t>(x) * 4, 4,
                        turned.begin() + (static_cast<std::ptrdiff_t>(x) * height + (height - 1 - y)) * 4);
        }
    }
    return std::make_shared<const ImageBitmap>(height, width, image.alpha(), std::move(turned));
}

// A picture framed to the card that lies wider than high holds the card sideways, and its normalized copy squeezed
// the card into the upright shape. The card is turned a quarter clockwise, as a card found lying sideways in a photo
// is, and its normalized copy made again from the turned card; the reading turned over settles which way round it
// lies.
void extractionTurnSidewaysFramedCard(RecognizedCardImage& image)
{
    auto& normalization = image.normalization;
    if (!normalization.usedMarqueeCrop || normalization.originalWidth <= normalization.originalHeight) {
        return;
    }
    const auto card = PlatformImageCodec::orientedImage(image.ocrData);
    if (!card || card->width() <= card->height()) {
        return;
    }
    const auto turned = extractionQuarterTurned(*card);
    auto ocrData = PlatformImageCodec::jpegData(*turned, extractionOCRQuality);
    const auto normalized = CardPerspectiveCorrection::scaled(*turned, image.width, image.height);
    auto normalizedData =
        normalized ? PlatformImageCodec::jpegData(*normalized, extractionNormalizedQuality) : std::nullopt;
    if (!ocrData || !normalizedData) {
        return;
    }
    image.ocrData = std::move(*ocrData);
    image.normalizedData = std::move(*normalizedData);
    normalization.storedNormalizedBytes = static_cast<std::int64_t>(image.normalizedData.size());
    normalization.orientationQuarterTurns = 1;
}

// Text read the wrong way up comes out as few, unsure fragments: what counts is the letters and digits of the lines
// read at least this sure.
constexpr double extractionSureLine = 0.6;

// As many letters and digits as a dozen words read surely.
constexpr double extractionSurelyReadText = 80;

double extractionTextStrength(const OCRCardResult& result)
{
    double strength = 0;
    for (const auto& observation : result.observations) {
        if (observation.confidence >= extractionSureLine) {
            strength +=
                observation.confidence * static_cast<double>(std::ranges::count_if(
                                             observation.text, [](unsigned char c) { return std::isalnum(c) != 0; }));
        }
    }
    return strength;
}

// One way up of the straightened card, read, parsed and resolved against the catalog.
struct ExtractionReading {
    CardOCRRecognition recognition;
    ExtractedCardMetadata metadata;
    int identityEvidence = 0;
    int catalogEvidence = 0;
    // Asked only when the catalog confirms nothing: see `extractionNameNearTheCatalog`.
    bool nameNearTheCatalog = false;
    double textStrength = 0;
};

// Whether the card may lie the other way up. A card found lying sideways may lie either way round: it is read
// turned over unless the catalog confirms its name or footer. An upright card is turned over only when it gave
// text of which the catalog confirms nothing, and little of it sure.
bool extractionWorthTurningOver(const ExtractionReading& reading, std::int64_t quarterTurns)
{
    if (reading.catalogEvidence > 0) {
        return false;
    }
    if (quarterTurns != 0) {
        return true;
    }
    // Print read surely is print the right way up: read upside down it comes out as unsure fragments.
    return !reading.recognition.result.observations.empty() && reading.textStrength < extractionSurelyReadText;
}

// Whether the reading turned over tells more of the card: what the catalog confirms decides; for a card lying
// sideways, where neither way up is the likelier, what was read at all breaks a tie.
bool extractionTurnedReadsBetter(const ExtractionReading& first, const ExtractionReading& turned,
                                 std::int64_t quarterTurns)
{
    if (turned.catalogEvidence != first.catalogEvidence) {
        return turned.catalogEvidence > first.catalogEvidence;
    }
    if (quarterTurns == 0) {
        // An upright card is the right way up far more often than not: a name near the catalog's turns it over only
        // when the turned reading reads as surely as the upright one, as a blurred card read upside down does not.
        return turned.nameNearTheCatalog && !first.nameNearTheCatalog && turned.textStrength >= first.textStrength;
    }
    if (turned.nameNearTheCatalog != first.nameNearTheCatalog) {
        return turned.nameNearTheCatalog;
    }
    return turned.identityEvidence > first.identityEvidence;
}

} // namespace

ExtractedScanPayload MetadataCardRecognitionService::extractMetadata(std::span<const std::uint8_t> imageData,
                                                                     const CancellationToken& cancellation)
{
    cancellation.throwIfCancelled();
    m_log.info("[Scan] START");
    if (imageData.empty() || !PlatformImageCodec::pixelSize(imageData)) {
        m_log.error("[Scan] FAILED stage=image-acquired error=invalid_image bytes=" + std::to_string(imageData.size()));
        throw ScanPipelineError::imageInvalid();
    }
    const auto totalStart = ExtractionClock::now();
    // The print graph this scan's search may need is read back or built off the scan while the card is read.
    if (m_visualIndex) {
        m_visualIndex->prepareGraph();
    }
    auto processed = m_processor.process({imageData.begin(), imageData.end()}, CardImageProcessingProfile::recognition);
    cancellation.throwIfCancelled();

    const auto setIndex = extractionSetCodeIndex(*m_catalog);
    const auto vocabulary = extractionSetCodeVocabulary(setIndex);
    // The parser is made first: it also judges whether a partial reading already settles the card.
    const CardMetadataParser parser(AppLogger(AppLogCategory::recognition), extractionRegulationCodes(*m_catalog),
                                    CardOCRRegionLayout::standardPokemon(), vocabulary);
    double ocrMS = 0;
    double parseMS = 0;
    // What the catalog confirms of a reading, and whether its name lies near a catalog name.
    const auto judgeReading = [&](ExtractionReading& reading, ExtractedCardMetadata parsed) {
        reading.identityEvidence = extractionIdentityEvidence(parsed);
        reading.metadata = extractionResolvedFooter(*m_catalog, setIndex, std::move(parsed));
        // A number and total read alone at the bottom right count as a footer here as well.
        reading.catalogEvidence = extractionCatalogEvidence(
            *m_catalog,
            reading.metadata.energyFooter && reading.metadata.energyFooter->collectorNumber
                ? reading.metadata
                : extractionResolvedFooter(*m_catalog, setIndex, extractionWithCollectorFooter(reading.metadata)));
        reading.textStrength = extractionTextStrength(reading.recognition.result);
    };
    // Asked of the catalog only when the card is read turned over: see `extractionNameNearTheCatalog`.
    const auto judgeNameNear = [&](ExtractionReading& reading) {
        reading.nameNearTheCatalog =
            reading.catalogEvidence == 0 && extractionNameNearTheCatalog(*m_catalog, reading.metadata);
    };
    // `judgedEarlier`: a reading already judged, whose judgement stands for this one when the text is the same.
    const auto readOneWayUp =
        [&](const ExtractionOCRPicture& ocrData, const CardOCRService::SettledReadingCheck& worthReadingOn,
            PictureSettledReading* picture, const std::optional<ExtractionReading>* judgedEarlier) {
            const auto ocrStart = ExtractionClock::now();
            ExtractionReading reading;
            reading.recognition = extractionReadText(*m_ocr, *m_catalog, parser, setIndex, vocabulary, ocrData,
                                                     cancellation, worthReadingOn, picture);
            cancellation.throwIfCancelled();
            ocrMS += millisecondsSince(ocrStart);
            if (judgedEarlier && *judgedEarlier && (*judgedEarlier)->recognition.result == reading.recognition.result) {
                auto recognition = std::move(reading.recognition);
                reading = **judgedEarlier;
                reading.recognition = std::move(recognition);
                return reading;
            }
            const auto parseStart = ExtractionClock::now();
            auto parsed = parser.parse(reading.recognition.result);
            parseMS += millisecondsSince(parseStart);
            judgeReading(reading, std::move(parsed));
            return reading;
        };

    extractionTurnSidewaysFramedCard(processed.image);
    // The picture is asked only of the card the way up it was straightened: its normalized copy lies that way.
    std::optional<PictureSettledReading> picture;
    if (m_visualIndex && m_similarity && m_catalogStatus->recognitionSwitches().useVisualCardMatching) {
        picture.emplace(*m_visualIndex, *m_similarity, processed.image.normalizedData);
    }
    const ExtractionOCRPicture upright{.encoded = processed.image.ocrData,
                                       .decoded = PlatformImageCodec::orientedImage(processed.image.ocrData)};
    auto reading = readOneWayUp(upright, {}, picture ? &*picture : nullptr, nullptr);
    auto& normalization = processed.image.normalization;
    const auto quarterTurns = normalization.orientationQuarterTurns;
    if (extractionWorthTurningOver(reading, quarterTurns)) {
        judgeNameNear(reading);
        // An upright card turned over is read on past its header only when the name there reads better than the
        // upright reading did: most such cards are the right way up, and a second whole reading doubles the work.
        // The last header judged: when the turned reading stops there, its judgement is the reading's.
        std::optional<ExtractionReading> probe;
        bool probeNameJudged = false;
        const auto turnedReadsOn = [&](const OCRCardResult& partial) {
            probe.emplace();
            probe->recognition.result = partial;
            judgeReading(*probe, parser.parse(partial));
            // A name near the catalog's counts only in a reading as sure as the upright one.
            probeNameJudged =
                probe->catalogEvidence == reading.catalogEvidence && probe->textStrength >= reading.textStrength;
            if (probeNameJudged) {
                judgeNameNear(*probe);
            }
            return extractionTurnedReadsBetter(reading, *probe, quarterTurns);
        };
        // The card turned is read as a photo taken upside down would be, through its own JPEG.
        auto turnedJPEG = upright.decoded ? PlatformImageCodec::jpegData(*extractionHalfTurned(*upright.decoded),
                                                                         extractionOCRQuality)
                                          : std::nullopt;
        if (turnedJPEG) {
            const ExtractionOCRPicture turnedOver{.encoded = *turnedJPEG,
                                                  .decoded = PlatformImageCodec::orientedImage(*turnedJPEG)};
            auto turned = readOneWayUp(turnedOver,
                                       quarterTurns == 0 ? CardOCRService::SettledReadingCheck(turnedReadsOn)
                                                         : CardOCRService::SettledReadingCheck(),
                                       nullptr, quarterTurns == 0 ? &probe : nullptr);
            if (!probeNameJudged || !(turned.recognition.result == probe->recognition.result)) {
                judgeNameNear(turned);
            }
            if (extractionTurnedReadsBetter(reading, turned, quarterTurns)) {
                reading = std::move(turned);
                processed.image.ocrData = std::move(*turnedJPEG);
                if (auto normalized =
                        extractionTurnedOver(processed.image.normalizedData, extractionNormalizedQuality)) {
                    processed.image.normalizedData = std::move(*normalized);
                    normalization.storedNormalizedBytes =
                        static_cast<std::int64_t>(processed.image.normalizedData.size());
                }
                normalization.orientationQuarterTurns = (quarterTurns + 2) % 4;
            }
        }
    }

    // The picture's print holds only for the normalized image it was made of.
    const bool pictureKept = picture && picture->scanPrint() && normalization.orientationQuarterTurns == quarterTurns;
    auto& recognition = reading.recognition;
    auto& metadata = reading.metadata;
    auto scanned = ScannedCardMetadata::fromExtracted(metadata, "en");

    auto metrics = processed.metrics;
    metrics.ocrMS = ocrMS;
    metrics.parseMS = parseMS;
    metrics.typeSymbolMS = 0;
    metrics.footerOCRMS = recognition.footerDiagnostics.ocrMS;
    metrics.totalMS = millisecondsSince(totalStart);
    return ExtractedScanPayload{
        .images = std::move(processed.image),
        .metadata = std::move(metadata),
        .scanned = std::move(scanned),
        .ocr = std::move(recognition.result),
        .quality = std::move(processed.quality),
        .metrics = metrics,
        .footerContactSheet = std::move(recognition.footerDiagnostics.contactSheet),
        .footerAcquisitionLog = std::move(recognition.footerDiagnostics.acquisitionLog),
        .normalizedPicture = pictureKept ? picture->picture() : nullptr,
        .normalizedPrint = pictureKept ? picture->scanPrint() : std::nullopt,
    };
}

} // namespace tessavane
