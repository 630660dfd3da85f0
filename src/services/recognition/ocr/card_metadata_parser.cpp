#include "services/recognition/ocr/card_metadata_parser.h"

#include "foundation/text/text_folding.h"
#include "foundation/text/text_lines.h"
#include "models/catalog/card_family.h"
#include "models/catalog/collector_number_parser.h"
#include "models/catalog/hp_parser.h"
#include "models/catalog/stage_parser.h"
#include "models/recognition/footer_text_shapes.h"
#include "services/recognition/ocr/card_header_facts.h"
#include "services/recognition/ocr/card_moves_parser.h"
#include "services/recognition/ocr/card_text_fields_parser.h"
#include "services/recognition/ocr/card_title_extraction.h"
#include "services/recognition/ocr/energy_footer_parser.h"
#include "services/recognition/ocr/energy_title_semantics.h"
#include "services/recognition/ocr/ocr_spatial_engine.h"

#include <algorithm>
#include <utility>

namespace tessavane {

namespace {

// The trimmed, non-empty lines of a text.
std::vector<std::string> cardMetadataLines(std::string_view text)
{
    std::vector<std::string> lines;
    for (const auto piece : Text::nonEmptyLines(text)) {
        auto line = Text::trimmed(piece);
        if (!line.empty()) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

std::string cardMetadataJoinedTexts(const std::vector<OCRObservation>& observations)
{
    std::string joined;
    for (const auto& observation : observations) {
        if (&observation != &observations.front()) {
            joined += '\n';
        }
        joined += observation.text;
    }
    return joined;
}

bool cardMetadataIsGenericTitle(std::string_view text)
{
    return CardClassificationLexicon::isGenericTitle(text);
}

// A bare "Trainer" or "Energy" in the header's top-right corner, where the card kind is printed.
bool cardMetadataTopRightWordIs(const std::vector<OCRObservation>& headerBand, std::string_view foldedWord)
{
    return std::ranges::any_of(headerBand, [foldedWord](const OCRObservation& observation) {
        return observation.centerX() > 0.55 && observation.topDownCenterY() < 0.1 &&
               CardClassificationLexicon::folded(observation.text) == foldedWord;
    });
}

// A bare "Trainer" at the top of the card: in the top-right corner, or in the banner over the name where older trainer
// layouts print it. No energy card prints it.
bool cardMetadataTrainerHeader(const std::vector<OCRObservation>& ordered)
{
    return std::ranges::any_of(ordered, [](const OCRObservation& observation) {
        return observation.topDownCenterY() < 0.1 && CardClassificationLexicon::folded(observation.text) == "trainer";
    });
}

bool cardMetadataIsStrong(const EnergyCategoryEvidence& evidence)
{
    return evidence.strength == EnergyCategoryStrength::strong;
}

// Medium or strong evidence of an energy card outweighs every other family reading but a printed "TRAINER": a
// trainer's name may speak of energy ("Energy Retrieval").
CardFamily cardMetadataWithEnergyOverride(CardFamily family, const EnergyCategoryEvidence& evidence,
                                          bool trainerHeader = false)
{
    if (trainerHeader) {
        return family;
    }
    if (evidence.inferredSupertype == CardFamily::energy && prefersEnergyPool(evidence.strength)) {
        return CardFamily::energy;
    }
    return family;
}

// A card read as energy without any title evidence still stores evidence that sends it to the energy pool.
EnergyCategoryEvidence cardMetadataAdjustedEvidence(EnergyCategoryEvidence evidence, CardFamily family,
                                                    double supportingConfidence)
{
    if (family == CardFamily::energy && evidence.strength == EnergyCategoryStrength::none) {
        evidence.strength = EnergyCategoryStrength::medium;
        evidence.inferredSupertype = CardFamily::energy;
        evidence.supertypeConfidence = std::max(evidence.supertypeConfidence, supportingConfidence);
    }
    // A trainer whose title speaks of energy is not sent to the energy pool either.
    if (family == CardFamily::trainer && evidence.inferredSupertype == CardFamily::energy) {
        evidence.strength = EnergyCategoryStrength::none;
        evidence.inferredSupertype = CardFamily::trainer;
    }
    return evidence;
}

// A bottom line such as "OBF EN 079/197" is one number to the collector pattern, which glues the letters before the
// digits on ("BFEN079"). When the footer parser split that line into set code, language and number, the number is
// the footer's.
std::string cardMetadataCollectorNumber(const std::string& number, const std::optional<EnergyFooterMetadata>& footer)
{
    if (!footer || !footer->collectorNumber || footer->collectorNumber->empty() ||
        !(footer->rawSetCode || footer->languageCode)) {
        return number;
    }
    const auto& footerNumber = *footer->collectorNumber;
    if (number.size() <= footerNumber.size() || !number.ends_with(footerNumber)) {
        return number;
    }
    const auto glued = std::string_view(number).substr(0, number.size() - footerNumber.size());
    auto printedLetters = Text::uppercased(footer->rawSetCode.value_or("")) + footer->languageCode.value_or("");
    std::erase_if(printedLetters, [](char character) { return character == ' '; });
    return printedLetters.ends_with(glued) ? footerNumber : number;
}

bool cardMetadataIsDigits(std::string_view text)
{
    return !text.empty() &&
           std::ranges::all_of(text, [](char character) { return character >= '0' && character <= '9'; });
}

// Whether letters read before a number are what is left of a set code and language mark whose spaces recognition
// dropped ("SCR EN 116/142" read "CREN116/142"): they end with a language mark, or are its last letter alone ("N").
bool cardMetadataIsGluedFooterPrefix(std::string_view prefix)
{
    return std::ranges::any_of(EnergyFooterParser::languageTokens(), [prefix](const std::string& mark) {
        return prefix.size() == 1 ? mark.ends_with(prefix) : prefix.ends_with(mark);
    });
}

// The first digits of a number glued to the language mark and read as letters that look like them ("PT EN 56/104"
// read "TENS6/104"): the letters after a glued set code and mark, as digits, when each is such a letter.
std::optional<std::string> cardMetadataLeadingDigitsAfterTheMark(std::string_view prefix)
{
    constexpr std::size_t misreadDigits = 2;
    for (std::size_t tail = 1; tail <= misreadDigits && tail < prefix.size(); ++tail) {
        const auto head = prefix.substr(0, prefix.size() - tail);
        const auto digits = CollectorNumberParser::normalizeComponent(prefix.substr(head.size()));
        if (cardMetadataIsDigits(digits) && cardMetadataIsGluedFooterPrefix(head)) {
            return digits;
        }
    }
    return std::nullopt;
}

// A number that carries letters of its own is printed over a lettered total ("TG05/TG30"); over a plain total, the
// letters of a glued set code and language mark are no part of the number.
std::string cardMetadataWithoutGluedFooter(const std::string& number, const std::optional<std::string>& total)
{
    if (!total || !cardMetadataIsDigits(*total)) {
        return number;
    }
    const auto digitsStart = number.find_last_not_of("0123456789") + 1;
    if (digitsStart == 0 || digitsStart == number.size()) {
        return number;
    }
    const auto prefix = std::string_view(number).substr(0, digitsStart);
    const auto digits = number.substr(digitsStart);
    if (cardMetadataIsGluedFooterPrefix(prefix)) {
        return digits;
    }
    if (const auto leading = cardMetadataLeadingDigitsAfterTheMark(prefix)) {
        return *leading + digits;
    }
    return number;
}

bool cardMetadataHoldsIdentity(const EnergyFooterMetadata& footer)
{
    return footer.rawSetCode || footer.normalizedSetCode || footer.collectorNumber;
}

std::vector<std::string> cardMetadataAttackNames(const std::vector<ExtractedCardAttack>& attacks)
{
    std::vector<std::string> names;
    names.reserve(attacks.size());
    for (const auto& attack : attacks) {
        names.push_back(attack.name);
    }
    return names;
}

// The family plain text names: a "Trainer" line anywhere, an energy title or "Energy" among the title lines.
CardFamily cardMetadataTextFamily(const std::vector<std::string>& lines, const EnergyCategoryEvidence& evidence)
{
    const auto isFolded = [](std::string_view foldedWord) {
        return [foldedWord](const std::string& line) { return CardClassificationLexicon::folded(line) == foldedWord; };
    };
    if (std::ranges::any_of(lines, isFolded("trainer"))) {
        return CardFamily::trainer;
    }
    const auto titleLines = std::min<std::size_t>(lines.size(), 4);
    if (evidence.titleContainsEnergy || std::any_of(lines.begin(), lines.begin() + titleLines, isFolded("energy"))) {
        return CardFamily::energy;
    }
    return CardFamily::unknown;
}

// The facts read from the header band, before the family is decided.
struct CardMetadataHeaderReading {
    std::optional<HPExtraction> hp;
    EnergyCategoryEvidence evidence;
    std::optional<ClassificationExtraction> classification;
    bool trainerHeader = false;
    bool energySignal = false;
    std::optional<CardClass> classRead;
};

// Only a Pokémon has a stage: none under another class, under energy evidence that sends the card to the energy
// pool, or under a trainer or energy header word that hit points do not contradict.
std::optional<StageExtraction> cardMetadataStage(const CardMetadataHeaderReading& reading,
                                                 const std::vector<OCRObservation>& ordered,
                                                 const CardOCRRegionLayout& layout)
{
    if (reading.classRead && *reading.classRead != CardClass::pokemon) {
        return std::nullopt;
    }
    const bool headerNamesAnotherKind = reading.trainerHeader || reading.energySignal;
    if (!reading.classRead && (!reading.hp || cardMetadataIsStrong(reading.evidence)) && headerNamesAnotherKind) {
        return std::nullopt;
    }
    if (prefersEnergyPool(reading.evidence.strength)) {
        return std::nullopt;
    }
    return CardHeaderFacts::extractStage(ordered, layout);
}

CardFamily cardMetadataFamily(const CardMetadataHeaderReading& reading, const std::optional<StageExtraction>& stage)
{
    auto family = CardFamily::unknown;
    // What a title speaking of energy makes the class is no reason to doubt a printed "TRAINER".
    if (reading.classRead && !(reading.trainerHeader && cardClassFamily(*reading.classRead) == CardFamily::energy)) {
        family = cardClassFamily(*reading.classRead);
    } else if (reading.hp && !cardMetadataIsStrong(reading.evidence)) {
        family = CardFamily::pokemon;
    } else if (reading.trainerHeader) {
        family = CardFamily::trainer;
    } else if (reading.energySignal) {
        family = CardFamily::energy;
    } else if (stage && canonicalCardEvolutionStage(stage->stage)) {
        family = CardFamily::pokemon;
    }
    return cardMetadataWithEnergyOverride(family, reading.evidence, reading.trainerHeader);
}

// The name is looked for at the top of the card alone: a rules or attack line read where the title was not is the
// card's text, never its name.
std::optional<NameExtraction> cardMetadataName(CardFamily family, const CardMetadataHeaderReading& reading,
                                               const std::vector<OCRObservation>& ordered,
                                               const CardOCRRegionLayout& layout)
{
    std::optional<NameExtraction> name;
    if (family == CardFamily::trainer || family == CardFamily::energy) {
        std::optional<OCRObservation> classificationObservation;
        if (reading.classification) {
            classificationObservation = reading.classification->observation;
        }
        name = CardTitleExtraction::extractTrainerFamilyTitle(ordered, classificationObservation, layout);
    } else {
        std::optional<OCRObservation> hpObservation;
        if (reading.hp && !cardMetadataIsStrong(reading.evidence)) {
            hpObservation = reading.hp->observation;
        }
        name = CardTitleExtraction::extractPokemonTitle(ordered, hpObservation, layout);
    }
    if (name) {
        return name;
    }
    const auto headerLines =
        cardMetadataLines(cardMetadataJoinedTexts(CardTitleExtraction::headerBandObservations(ordered, layout)));
    return CardHeaderFacts::extractNameFallback(headerLines, family);
}

// The classification first, then the evidence; an energy card without either is classed by its title words.
std::optional<CardClass> cardMetadataResultClass(CardFamily family, const CardMetadataHeaderReading& reading)
{
    if (reading.classRead) {
        return reading.classRead;
    }
    if (family != CardFamily::energy) {
        return std::nullopt;
    }
    const auto& evidence = reading.evidence;
    if (evidence.titleContainsBasic) {
        return CardClass::basicEnergy;
    }
    if (evidence.titleContainsEnergy && evidence.normalizedTitle &&
        !cardMetadataIsGenericTitle(*evidence.normalizedTitle)) {
        return CardClass::specialEnergy;
    }
    return CardClass::energy;
}

// The first line with a number and its total; a copyright or credit line holds none.
std::optional<CollectorNumberParser::Match> cardMetadataNumberLine(const std::vector<std::string>& lines)
{
    for (const auto& line : lines) {
        if (auto match = CollectorNumberParser::numberLineMatch(line); match && !match->total.empty()) {
            return match;
        }
    }
    return std::nullopt;
}

} // namespace

CardMetadataParser::CardMetadataParser(AppLogger log, std::vector<std::string> regulationCodes,
                                       CardOCRRegionLayout layout, std::set<std::string> setCodeVocabulary)
    : m_log(std::move(log))
    , m_regulationCodes(std::move(regulationCodes))
    , m_layout(layout)
    , m_setCodeVocabulary(std::move(setCodeVocabulary))
{
}

ExtractedCardMetadata CardMetadataParser::parse(const OCRCardResult& result) const
{
    if (result.observations.empty()) {
        return parseTextOnly(result.combinedText);
    }
    return parseObservations(OCRSpatialEngine::spatiallyOrdered(result.observations));
}

ExtractedCardMetadata CardMetadataParser::parseObservations(const std::vector<OCRObservation>& ordered) const
{
    const auto fullText = cardMetadataJoinedTexts(ordered);

    CardMetadataHeaderReading reading;
    reading.hp = CardHeaderFacts::extractHP(ordered, m_layout);
    reading.evidence = EnergyTitleSemantics::analyze(ordered, m_layout, reading.hp.has_value());
    reading.classification = CardHeaderFacts::extractClassification(ordered, m_layout);
    const auto headerBand = CardTitleExtraction::headerBandObservations(ordered, m_layout);
    reading.trainerHeader = cardMetadataTrainerHeader(ordered);
    reading.energySignal = cardMetadataTopRightWordIs(headerBand, "energy") || reading.evidence.titleContainsEnergy;
    reading.classRead =
        reading.classification ? std::optional(reading.classification->value) : reading.evidence.cardClass;

    const auto stage = cardMetadataStage(reading, ordered, m_layout);
    const auto family = cardMetadataFamily(reading, stage);
    const auto name = cardMetadataName(family, reading, ordered, m_layout);
    const auto collector = CardHeaderFacts::extractCollector(ordered, m_layout);
    const auto footer = EnergyFooterParser::parse(ordered, m_layout, m_setCodeVocabulary);
    auto moves = CardMovesParser::extractMoves(ordered, m_layout);
    auto footerStats = CardTextFieldsParser::extractFooterStats(ordered, m_layout);

    ExtractedCardMetadata metadata;
    metadata.probableName = energyTitleName(reading.evidence, name ? std::optional(name->text) : std::nullopt);
    metadata.cardFamily = family;
    metadata.cardClass = cardMetadataResultClass(family, reading);
    if (collector) {
        metadata.collectorNumber =
            cardMetadataWithoutGluedFooter(cardMetadataCollectorNumber(collector->number, footer), collector->total);
        metadata.setTotal = collector->total;
        metadata.collectorConfidence = collector->confidence;
    } else {
        if (footer.collectorNumber) {
            metadata.collectorNumber = cardMetadataWithoutGluedFooter(*footer.collectorNumber, footer.collectorTotal);
        }
        metadata.setTotal = footer.collectorTotal;
        metadata.collectorConfidence = footer.collectorConfidence;
    }
    if (reading.hp) {
        if (family != CardFamily::energy) {
            metadata.hp = reading.hp->value;
        }
        metadata.hpConfidence = reading.hp->confidence;
    }
    if (stage) {
        metadata.stage = stage->stage;
        metadata.stageConfidence = stage->confidence;
    }
    metadata.regulationMark = CardTextFieldsParser::regulationMark(fullText, ordered, m_layout, m_regulationCodes);
    metadata.illustrator = CardTextFieldsParser::extractIllustrator(ordered, m_layout, fullText);
    metadata.attackNames = cardMetadataAttackNames(moves.attacks);
    metadata.attacks = std::move(moves.attacks);
    metadata.abilities = std::move(moves.abilities);
    metadata.weakness = std::move(footerStats.weakness);
    metadata.resistance = std::move(footerStats.resistance);
    metadata.retreatCost = footerStats.retreatCost;
    metadata.editionHint = CardTextFieldsParser::editionHint(fullText);
    metadata.rawText = fullText;
    if (name) {
        metadata.nameConfidence = name->confidence;
    }
    if (reading.classification) {
        metadata.classConfidence = reading.classification->confidence;
    }
    const double supportingConfidence = reading.classification ? reading.classification->confidence : 0.6;
    metadata.energyCategory = cardMetadataAdjustedEvidence(reading.evidence, family, supportingConfidence);
    if (cardMetadataHoldsIdentity(footer)) {
        metadata.energyFooter = footer;
    }
    return metadata;
}

ExtractedCardMetadata CardMetadataParser::parseTextOnly(std::string_view text) const
{
    const auto lines = cardMetadataLines(text);
    const auto collectorMatch = cardMetadataNumberLine(lines);
    const auto hp = HPParser::firstMatch(text);
    const auto evidence = EnergyTitleSemantics::analyze(lines, hp.has_value());

    std::optional<CardClass> classRead;
    for (const auto& line : lines) {
        if ((classRead = CardClassificationLexicon::classification(line))) {
            break;
        }
    }
    if (!classRead) {
        classRead = evidence.cardClass;
    }

    auto family = CardFamily::unknown;
    if (classRead) {
        family = cardClassFamily(*classRead);
    } else if (hp && !cardMetadataIsStrong(evidence)) {
        family = CardFamily::pokemon;
    } else {
        family = cardMetadataTextFamily(lines, evidence);
    }
    family = cardMetadataWithEnergyOverride(family, evidence);

    ExtractedCardMetadata metadata;
    if (family != CardFamily::trainer && family != CardFamily::energy) {
        for (const auto& line : lines) {
            if ((metadata.stage = StageParser::parse(line))) {
                break;
            }
        }
    }
    for (const auto& line : lines) {
        if (auto printedDamage = CardMovesParser::inlineDamage(line)) {
            metadata.attacks.push_back(
                {.name = std::move(printedDamage->name), .damage = std::move(printedDamage->damage)});
        } else if (CardMovesParser::isMoveNameCandidate(line)) {
            metadata.attacks.push_back({.name = CardMovesParser::normalizedMoveName(line)});
        }
    }
    const auto name = CardHeaderFacts::extractTextTitle(lines, family);
    const auto footer = parseTextOnlyEnergyFooter(lines);

    metadata.probableName = energyTitleName(evidence, name ? std::optional(name->text) : std::nullopt);
    metadata.cardFamily = family;
    metadata.cardClass = classRead;
    if (collectorMatch) {
        metadata.collectorNumber = cardMetadataWithoutGluedFooter(
            cardMetadataCollectorNumber(collectorMatch->number, footer), collectorMatch->total);
        metadata.setTotal = collectorMatch->total;
    } else if (footer) {
        if (footer->collectorNumber) {
            metadata.collectorNumber = cardMetadataWithoutGluedFooter(*footer->collectorNumber, footer->collectorTotal);
        }
        metadata.setTotal = footer->collectorTotal;
    }
    if (hp && family != CardFamily::energy) {
        metadata.hp = *hp;
    }
    metadata.regulationMark = CardTextFieldsParser::regulationMark(text, {}, m_layout, m_regulationCodes);
    metadata.illustrator = CardTextFieldsParser::illustrator(text);
    metadata.attackNames = cardMetadataAttackNames(metadata.attacks);
    metadata.editionHint = CardTextFieldsParser::editionHint(text);
    metadata.rawText = std::string(text);
    if (footer) {
        metadata.collectorConfidence = footer->collectorConfidence;
    }
    metadata.energyCategory = cardMetadataAdjustedEvidence(evidence, family, 0.6);
    metadata.energyFooter = footer;
    return metadata;
}

std::optional<EnergyFooterMetadata>
CardMetadataParser::parseTextOnlyEnergyFooter(const std::vector<std::string>& lines) const
{
    if (lines.empty()) {
        return std::nullopt;
    }
    constexpr double footerLineHeight = 0.025;
    std::vector<OCRObservation> footerLines;
    const auto first = lines.size() >= 2 ? lines.end() - 2 : lines.begin();
    for (auto line = first; line != lines.end(); ++line) {
        const auto index = static_cast<double>(line - first);
        footerLines.push_back({.text = *line,
                               .confidence = 0.9,
                               .x = 0.06,
                               .y = 1 - (0.9 + 0.03 * index) - footerLineHeight,
                               .width = 0.42,
                               .height = footerLineHeight});
    }
    auto footer = EnergyFooterParser::parse(footerLines, m_layout, m_setCodeVocabulary);
    if (!cardMetadataHoldsIdentity(footer)) {
        return std::nullopt;
    }
    return footer;
}

std::optional<std::string> CardMetadataParser::energyTitleName(const EnergyCategoryEvidence& evidence,
                                                               const std::optional<std::string>& parsedName)
{
    if (parsedName && !cardMetadataIsGenericTitle(*parsedName)) {
        return parsedName;
    }
    if (evidence.normalizedTitle && !cardMetadataIsGenericTitle(*evidence.normalizedTitle)) {
        return evidence.normalizedTitle;
    }
    return parsedName ? parsedName : evidence.normalizedTitle;
}

} // namespace tessavane
