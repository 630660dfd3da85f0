#include "services/recognition/candidates/candidate_ranking_evidence.h"

#include "foundation/text/text_folding.h"
#include "models/catalog/card_family.h"
#include "models/catalog/card_name_suffix_logo.h"
#include "models/catalog/collector_number_parser.h"
#include "models/catalog/tcg_type_normalization.h"
#include "models/catalog/text_normalizer.h"
#include "models/recognition/catalog_set_code_index.h"
#include "services/recognition/candidates/move_name_match.h"
#include "services/recognition/ocr/catalog_type_resolver.h"

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

using Reason = RecognitionReason;

// Under the score of a strong match: a printing held there is at best likely.
constexpr double evidenceBelowStrongCap = 0.84;
// Under this the number was read no more surely than the recognition's other unsure reads.
constexpr double evidenceSureLoneNumber = 0.7;

// What every rule reads about the scan and the row.
struct CandidateRankingFacts {
    const RecognitionCatalogRow& row;
    const CandidateRankingScan& scan;
    const ExtractedCardMetadata& metadata;
    const RankingWeights& weights;
    CardFamily scanFamily;
    CardFamily rowFamily;
    EnergyCategoryStrength energyStrength;
};

EnergyCategoryStrength evidenceEnergyStrength(const ExtractedCardMetadata& metadata)
{
    return metadata.energyCategory ? metadata.energyCategory->strength : EnergyCategoryStrength::none;
}

// How much of a stem's similarity a card without a logo suffix gets: below an exact name.
constexpr double evidenceLogoStemPlainShare = 0.9;

std::optional<std::string> evidenceLogoStem(const std::string& name)
{
    const auto stem = CardNameSuffixLogo::stemOfLogoMisread(name);
    return stem ? std::optional(TextNormalizer::folded(*stem)) : std::nullopt;
}

// A name read whose last words were lost counts as a fuzzy match of the names it begins, from this many letters.
constexpr double evidenceLeadingWordsShare = 0.8;
constexpr std::size_t evidenceLeadingWordsShortest = 5;

// A logo of another spelling than the one the marks resemble keeps just below it.
constexpr double evidenceLogoOtherShare = 0.95;

std::optional<std::string> evidenceLogoGuess(const std::string& name)
{
    const auto trimmed = Text::trimmed(name);
    const auto space = trimmed.find_last_of(' ');
    if (space == std::string::npos) {
        return std::nullopt;
    }
    const auto guess = CardNameSuffixLogo::likelyLogo(std::string_view(trimmed).substr(space + 1));
    return guess ? std::optional(Text::uppercased(*guess)) : std::nullopt;
}

std::string evidenceBlankless(std::string_view text)
{
    auto key = TextNormalizer::folded(text);
    std::erase(key, ' ');
    return key;
}

std::optional<TextNormalizer::TitleKey> evidenceGluedLogoKey(const std::string& name)
{
    const auto apart = CardNameSuffixLogo::withGluedLogoApart(name);
    return apart ? std::optional(TextNormalizer::titleKey(*apart)) : std::nullopt;
}

bool evidenceNameIsGeneric(const std::string& name)
{
    return CardClassificationLexicon::isGenericTitle(name);
}

constexpr double evidenceAttackSeenSimilarity = 0.75;
// How much the share of the row's attacks read counts beside the share of the attacks read that the row carries: a
// line is often left unread, so it only tells apart printings that share what was read.
constexpr double evidenceRowAttacksShare = 0.25;

class CandidateRankingRules {
public:
    CandidateRankingRules(CandidateRankingEvidence& evidence, const CandidateRankingFacts& facts)
        : m_evidence(evidence)
        , m_facts(facts)
    {
    }

    void run()
    {
        name();
        family();
        energyPool();
        cardClass();
        collectorNumber();
        setTotal();
        hp();
        stage();
        regulation();
        attacks();
        illustrator();
        energyType();
        setCode();
        // The number and its total are read together off one line: they agree or contradict as one field.
        m_evidence.readAgreement += std::clamp(m_footerAgreement, -1, 1);
    }

private:
    void add(double weight, double value) { m_evidence.components.push_back({weight, value}); }
    void note(Reason reason) { m_evidence.reasons.push_back(reason); }
    void tally(bool agrees) { m_evidence.readAgreement += agrees ? 1 : -1; }

    void name()
    {
        if (!m_facts.scan.name) {
            return;
        }
        const auto& rowKey = m_facts.scan.rowTitleKey(m_facts.row.name);
        double similarity = std::max(
            {TextNormalizer::titleSimilarity(*m_facts.scan.name, rowKey), logoStemSimilarity(rowKey),
             CardNameSuffixLogo::nearMissSimilarity(*m_facts.metadata.probableName, m_facts.row.name).value_or(0),
             leadingWordsSimilarity(rowKey)});
        if (lacksTheGluedLogo(rowKey)) {
            similarity = std::min(similarity, TextNormalizer::titleSimilarity(*m_facts.scan.gluedLogoApart, rowKey));
        }
        add(m_facts.weights.name * RankingWeights::confidenceFactor(m_facts.metadata.nameConfidence), similarity);
        if (similarity >= RankingWeights::exactNameSimilarity) {
            note(Reason::nameExact);
            tally(true);
        } else if (similarity >= RankingWeights::fuzzyNameSimilarity) {
            note(Reason::nameFuzzy);
        } else {
            tally(false);
        }
        m_evidence.nameScore = similarity;
    }

    // A logo glued to the name read ("Venusaurex") names the card of that logo: the card of the stem alone, which
    // prints none, is contradicted as it is by the logo read apart, not a letter or two off the name read.
    bool lacksTheGluedLogo(const TextNormalizer::TitleKey& rowKey) const
    {
        const auto& stem = m_facts.scan.gluedLogoStem;
        return stem && !rowKey.suffix && !CardNameSuffixLogo::endsWithLogo(m_facts.row.name) &&
               evidenceBlankless(rowKey.foldedBase) == *stem;
    }

    // A name read whose end was lost ("Pokegear" of "Pokégear 3.0", "Colress's —" of "Colress's Experiment") is
    // like the names it begins as a fuzzy match is, never as an exact one: a logo suffix left unread is no lost end,
    // it names another card.
    double leadingWordsSimilarity(const TextNormalizer::TitleKey& rowKey) const
    {
        const auto& read = *m_facts.scan.name;
        if (read.suffix || rowKey.suffix || CardNameSuffixLogo::endsWithLogo(m_facts.row.name) ||
            read.foldedBase.size() < evidenceLeadingWordsShortest ||
            !rowKey.foldedBase.starts_with(read.foldedBase + " ")) {
            return 0;
        }
        return evidenceLeadingWordsShare;
    }

    // A stem read right under a misread logo names the cards of that stem with a logo suffix; the plain card of
    // that stem stays just below them, as the misread marks were most likely the logo.
    double logoStemSimilarity(const TextNormalizer::TitleKey& rowKey) const
    {
        const auto& stem = m_facts.scan.logoStem;
        if (!stem) {
            return 0;
        }
        const double similarity = TextNormalizer::similarity(*stem, rowKey.foldedBase);
        const auto rowLogo = CardNameSuffixLogo::logoOf(m_facts.row.name);
        if (!rowLogo && !rowKey.suffix) {
            return similarity * evidenceLogoStemPlainShare;
        }
        const auto& guess = m_facts.scan.logoGuess;
        const auto spelled = Text::uppercased(rowLogo ? *rowLogo : *rowKey.suffix);
        return guess && *guess != spelled ? similarity * evidenceLogoOtherShare : similarity;
    }

    void family()
    {
        if (m_facts.scanFamily != CardFamily::unknown && m_facts.rowFamily == m_facts.scanFamily) {
            note(Reason::cardFamilyMatch);
        }
    }

    // Absolute weights: an energy title read this strongly must outweigh the rest of the evidence.
    void energyPool()
    {
        if (!prefersEnergyPool(m_facts.energyStrength)) {
            return;
        }
        const bool strong = m_facts.energyStrength == EnergyCategoryStrength::strong;
        if (m_facts.rowFamily == CardFamily::energy) {
            add(strong ? 0.42 : 0.22, 1);
            return;
        }
        add(strong ? 0.55 : 0.28, 0);
        note(Reason::cardClassMismatch);
    }

    void cardClass()
    {
        const auto& read = m_facts.metadata.cardClass;
        if (!read || m_facts.weights.cardClass <= 0) {
            return;
        }
        const double weight =
            m_facts.weights.cardClass * RankingWeights::confidenceFactor(m_facts.metadata.classConfidence);
        if (cardClassMatches(*read, m_facts.row)) {
            add(weight, 1);
            note(Reason::cardClassMatch);
        } else if (m_facts.rowFamily != CardFamily::unknown && m_facts.rowFamily != cardClassFamily(*read)) {
            add(weight, 0);
            note(Reason::cardClassMismatch);
        }
    }

    void collectorNumber()
    {
        const auto& read = m_facts.metadata.collectorNumber;
        if (!read) {
            return;
        }
        const double weight =
            m_facts.weights.collector * RankingWeights::confidenceFactor(m_facts.metadata.collectorConfidence);
        if (m_facts.row.collectorNumber) {
            const auto catalog = CollectorNumberParser::normalizeComponent(*m_facts.row.collectorNumber);
            if (CollectorNumberParser::numbersMatch(*read, catalog)) {
                add(weight, 1);
                note(Reason::collectorExact);
                m_evidence.collectorScore = 1;
                ++m_footerAgreement;
                return;
            }
            if (TextNormalizer::similarity(*read, catalog) >= 0.8) {
                add(weight, 0.7);
                note(Reason::collectorClose);
                m_evidence.collectorScore = 0.7;
                return;
            }
        }
        add(weight, 0);
        note(Reason::collectorMismatch);
        --m_footerAgreement;
    }

    // The printed total is read with the collector number, so it shares that reading's confidence. A row that
    // prints no total (a promo, an energy) disagrees with a total read: otherwise it would tie with the printing
    // that carries that total, and win whenever that printing's artwork compared less than perfectly.
    void setTotal()
    {
        const auto& read = m_facts.metadata.setTotal;
        if (!read) {
            return;
        }
        const bool match = m_facts.row.setTotal && CollectorNumberParser::totalsMatch(*read, *m_facts.row.setTotal);
        add(m_facts.weights.setTotal * RankingWeights::confidenceFactor(m_facts.metadata.collectorConfidence),
            match ? 1 : 0);
        note(match ? Reason::setTotalMatch : Reason::setTotalMismatch);
        m_evidence.setScore = match ? 1 : 0;
        m_footerAgreement += match ? 1 : -1;
    }

    void hp()
    {
        const auto& read = m_facts.metadata.hp;
        if (!usesHP(m_facts.scanFamily) || m_facts.weights.hp <= 0 || !read || !m_facts.row.hp) {
            return;
        }
        const bool match = *read == *m_facts.row.hp;
        add(m_facts.weights.hp * RankingWeights::confidenceFactor(m_facts.metadata.hpConfidence), match ? 1 : 0);
        note(match ? Reason::hpMatch : Reason::hpMismatch);
        m_evidence.hpScore = match ? 1 : 0;
        tally(match);
    }

    void stage()
    {
        if (!usesEvolutionStage(m_facts.scanFamily) || m_facts.weights.stage <= 0 || !m_facts.metadata.stage ||
            !m_facts.row.stage) {
            return;
        }
        const double weight =
            m_facts.weights.stage * RankingWeights::confidenceFactor(m_facts.metadata.stageConfidence);
        const auto& read = m_facts.scan.stage;
        const auto catalog = canonicalCardEvolutionStage(m_facts.row.stage);
        if (read && catalog && *read == *catalog) {
            add(weight, 1);
            note(Reason::stageMatch);
            m_evidence.stageScore = 1;
        } else if (read && catalog) {
            add(weight, 0);
            note(Reason::stageMismatch);
        }
    }

    // A row that prints no mark disagrees with a mark read, as one without a total disagrees with a total read:
    // otherwise a name's older printings, which print none, outrank the printing whose mark was misread.
    void regulation()
    {
        const auto& read = m_facts.metadata.regulationMark;
        if (!read) {
            return;
        }
        const bool match =
            m_facts.row.regulationCode && Text::lowercased(*read) == Text::lowercased(*m_facts.row.regulationCode);
        add(m_facts.weights.regulation, match ? 1 : 0);
        tally(match);
        if (match) {
            note(Reason::regulationMatch);
            m_evidence.regulationScore = 1;
        }
    }

    // A row that prints attacks, none of them read, disagrees with the scan: leaving its component out would rank
    // it above the printing that shares some of the attacks read, whenever another line was misread as one. A row
    // that carries no attacks at all (an energy, a trainer, a trainer kit's Pokémon the catalog lists without them)
    // does not carry the attack read either, and disagrees all the same: left out, it would score as if it agreed
    // with everything read and pass the printing that carries the attack.
    void attacks()
    {
        const auto& read = m_facts.scan.foldedAttackNames;
        if (!usesHP(m_facts.scanFamily) || m_facts.weights.attacks <= 0 || read.empty()) {
            return;
        }
        if (m_facts.row.attackNames.empty() && m_facts.row.abilityNames.empty()) {
            add(m_facts.weights.attacks, 0);
            tally(false);
            return;
        }
        const auto catalog = MoveNameMatch::foldedAll(m_facts.row.attackNames);
        const auto abilities = MoveNameMatch::foldedAll(m_facts.row.abilityNames);
        const auto found = std::ranges::count_if(
            read, [&](const auto& keys) { return MoveNameMatch::moveKeyFound(keys, catalog, abilities); });
        const double ratio = std::min(static_cast<double>(found) / static_cast<double>(read.size()), 1.0);
        m_evidence.textScore = ratio;
        add(m_facts.weights.attacks,
            ratio > 0 ? (1 - evidenceRowAttacksShare) * ratio + evidenceRowAttacksShare * rowAttacksRead(catalog) : 0);
        if (ratio > 0) {
            note(Reason::attackMatch);
        }
        tally(ratio > 0);
    }

    // The share of the row's attacks that were read, two letters in ten misread still counting: of two printings
    // sharing the attack read, the one printing nothing else explains the card's text without a line left unread.
    double rowAttacksRead(const std::vector<std::string>& catalog) const
    {
        if (catalog.empty()) {
            return 0;
        }
        const auto& read = m_facts.scan.foldedAttackNames;
        const auto seen = std::ranges::count_if(catalog, [&](const std::string& key) {
            return std::ranges::any_of(read, [&](const auto& keys) {
                return std::ranges::any_of(keys, [&](const auto& one) {
                    return MoveNameMatch::keysMatch(one, key, evidenceAttackSeenSimilarity);
                });
            });
        });
        return static_cast<double>(seen) / static_cast<double>(catalog.size());
    }

    void illustrator()
    {
        const auto& read = m_facts.metadata.illustrator;
        if (!read || !m_facts.row.illustratorName) {
            return;
        }
        m_evidence.illustratorScore = TextNormalizer::similarity(*read, *m_facts.row.illustratorName);
        if (m_evidence.illustratorScore >= 0.75) {
            add(m_facts.weights.illustrator, m_evidence.illustratorScore);
            note(Reason::illustratorMatch);
        }
    }

    // An exact catalog identity already settled the type, so a read type symbol has nothing left to say.
    void energyType()
    {
        if (m_facts.scan.exactCatalogIdentity) {
            return;
        }
        const auto& hint = m_facts.scan.typeHint;
        if (!hint || m_facts.weights.typeMatch <= 0) {
            return;
        }
        const auto rowTypes = rowEnergyTypes();
        if (rowTypes.empty()) {
            return;
        }
        const double weight = m_facts.weights.typeMatch * RankingWeights::confidenceFactor(hint->confidence);
        if (std::find(rowTypes.begin(), rowTypes.end(), hint->type) == rowTypes.end()) {
            add(weight, 0);
            note(Reason::typeMismatch);
            return;
        }
        add(weight, 1);
        note(Reason::typeMatch);
        if (hint->confidence >= 0.7) {
            note(Reason::typeSymbolMatch);
        }
        m_evidence.typeScore = 1;
    }

    // The row's catalog types; an energy row without them (catalogs give basic energies none) has the type its
    // name denotes, so a read symbol can still confirm it or choose among energies of other types.
    std::vector<PokemonTypeClassification> rowEnergyTypes() const
    {
        auto types = TCGTypeNormalization::classificationsFromNames(m_facts.row.tcgTypeNames);
        if (types.empty() && m_facts.rowFamily == CardFamily::energy) {
            if (const auto denoted = CatalogTypeResolver::catalogType(m_facts.row)) {
                types.push_back(*denoted);
            }
        }
        return types;
    }

    void setCode()
    {
        const auto& footer = m_facts.metadata.energyFooter;
        if (m_facts.weights.setCode <= 0 || !footer) {
            return;
        }
        bool match = false;
        double confidence = 0;
        if (footer->mappedSetID) {
            match = rowIsMappedSet(*footer->mappedSetID);
            confidence = footer->mappingConfidence;
        } else if (footer->normalizedSetCode) {
            match = rowCarriesSetCode(*footer->normalizedSetCode);
            confidence = footer->confidence;
        } else {
            return;
        }
        add(m_facts.weights.setCode * RankingWeights::confidenceFactor(confidence), match ? 1 : 0);
        note(match ? Reason::setCodeMatch : Reason::setCodeMismatch);
        m_evidence.setCodeScore = match ? 1 : 0;
        tally(match);
    }

    bool rowIsMappedSet(const std::string& mappedSetID) const
    {
        const auto& row = m_facts.row;
        if (row.setID && row.setID->rawValue() == mappedSetID) {
            return true;
        }
        return row.providerSetID &&
               CatalogSetCodeIndex::normalize(*row.providerSetID) == CatalogSetCodeIndex::normalize(mappedSetID);
    }

    bool rowCarriesSetCode(const std::string& normalizedSetCode) const
    {
        const auto& row = m_facts.row;
        for (const auto* code : {&row.setAbbreviation, &row.setCode, &row.providerSetID}) {
            if (*code && CatalogSetCodeIndex::normalize(**code) == normalizedSetCode) {
                return true;
            }
        }
        return false;
    }

    CandidateRankingEvidence& m_evidence;
    const CandidateRankingFacts& m_facts;
    int m_footerAgreement = 0;
};

double evidenceCardClassFactor(const CandidateRankingEvidence& evidence, EnergyCategoryStrength strength)
{
    if (!evidence.has(Reason::cardClassMismatch)) {
        return 1;
    }
    return strength == EnergyCategoryStrength::strong ? 0.12 : 0.82;
}

double evidenceTypeFactor(const CandidateRankingEvidence& evidence, const CandidateRankingScan& scan)
{
    if (!evidence.has(Reason::typeMismatch) || scan.family != CardFamily::energy || scan.exactCatalogIdentity) {
        return 1;
    }
    if (!evidence.has(Reason::collectorExact)) {
        return 0.72;
    }
    return evidence.has(Reason::setCodeMatch) ? 0.98 : 0.94;
}

} // namespace

CandidateRankingScan::CandidateRankingScan(const ExtractedCardMetadata& metadata)
    : metadata(metadata)
    , family(metadata.resolvedFamily())
    , energyStrength(evidenceEnergyStrength(metadata))
    , nameIsGeneric(metadata.probableName && evidenceNameIsGeneric(*metadata.probableName))
    , name(metadata.probableName && !nameIsGeneric
               ? std::optional<TextNormalizer::TitleKey>(TextNormalizer::titleKey(*metadata.probableName))
               : std::nullopt)
    , logoStem(name ? evidenceLogoStem(*metadata.probableName) : std::nullopt)
    , logoGuess(logoStem ? evidenceLogoGuess(*metadata.probableName) : std::nullopt)
    , gluedLogoApart(name ? evidenceGluedLogoKey(*metadata.probableName) : std::nullopt)
    , gluedLogoStem(gluedLogoApart ? std::optional(evidenceBlankless(gluedLogoApart->foldedBase)) : std::nullopt)
    , stage(canonicalCardEvolutionStage(metadata.stage))
    , foldedAttackNames(MoveNameMatch::readsAll(MoveNameMatch::movesRead(metadata)))
    , exactCatalogIdentity(CatalogTypeResolver::hasExactCatalogIdentity(metadata))
    , typeHint(exactCatalogIdentity ? std::nullopt : CatalogTypeResolver::rankingType(metadata))
{
}

double setCodeMismatchFactor(const std::optional<EnergyFooterMetadata>& footer)
{
    if (!footer || footer->confidence < 0.45) {
        return 0.9;
    }
    if (footer->mappingConfidence >= 0.85 && footer->confidence >= 0.7) {
        return 0.18;
    }
    if (footer->confidence >= 0.55 || footer->mappingConfidence >= 0.7) {
        return 0.55;
    }
    return 0.9;
}

namespace {

bool evidenceHolds(const std::vector<RecognitionReason>& reasons, Reason reason)
{
    return std::ranges::find(reasons, reason) != reasons.end();
}

} // namespace

bool contradictsTheTotalRead(const std::vector<RecognitionReason>& reasons)
{
    return evidenceHolds(reasons, Reason::collectorExact) && evidenceHolds(reasons, Reason::setTotalMismatch);
}

double heldBelowStrongOnAContradictedTotal(const std::vector<RecognitionReason>& reasons, double confidence)
{
    return contradictsTheTotalRead(reasons) ? std::min(confidence, evidenceBelowStrongCap) : confidence;
}

bool restsOnAnUnsureLoneNumber(const std::vector<RecognitionReason>& reasons, const ExtractedCardMetadata& metadata)
{
    const bool alone = metadata.collectorNumber && !metadata.setTotal &&
                       !evidenceHolds(reasons, Reason::setTotalMatch) && !evidenceHolds(reasons, Reason::setCodeMatch);
    return evidenceHolds(reasons, Reason::collectorExact) && alone && metadata.collectorConfidence &&
           *metadata.collectorConfidence < evidenceSureLoneNumber;
}

double heldBelowStrongOnAnUnsureLoneNumber(const std::vector<RecognitionReason>& reasons,
                                           const ExtractedCardMetadata& metadata, double confidence)
{
    return restsOnAnUnsureLoneNumber(reasons, metadata) ? std::min(confidence, evidenceBelowStrongCap) : confidence;
}

bool readsTheCardAndItsPrinting(const std::vector<RecognitionReason>& reasons)
{
    if (!evidenceHolds(reasons, Reason::collectorExact) || contradictsTheTotalRead(reasons)) {
        return false;
    }
    return evidenceHolds(reasons, Reason::nameExact) || evidenceHolds(reasons, Reason::setCodeMatch);
}

double heldBelowStrongUnlessTheCardWasRead(const std::vector<RecognitionReason>& reasons, double confidence)
{
    return readsTheCardAndItsPrinting(reasons) ? confidence : std::min(confidence, evidenceBelowStrongCap);
}

const TextNormalizer::TitleKey& CandidateRankingScan::rowTitleKey(const std::string& name) const
{
    auto found = m_rowTitleKeys.find(name);
    if (found == m_rowTitleKeys.end()) {
        found = m_rowTitleKeys.emplace(name, TextNormalizer::titleKey(name)).first;
    }
    return found->second;
}

double CandidateRankingEvidence::weightedScore() const
{
    double weightSum = 0;
    for (const auto& component : components) {
        weightSum += component.weight;
    }
    if (components.empty() || weightSum == 0) {
        return 0;
    }
    double score = 0;
    for (const auto& component : components) {
        score += component.weight / weightSum * component.value;
    }
    return score;
}

double CandidateRankingEvidence::confidence(const CandidateRankingScan& scan) const
{
    const auto& metadata = scan.metadata;
    double confidence = weightedScore();
    if (has(Reason::collectorMismatch)) {
        confidence *= 0.55;
    }
    if (has(Reason::hpMismatch)) {
        confidence *= 0.92;
    }
    if (has(Reason::stageMismatch)) {
        confidence *= 0.94;
    }
    confidence *= evidenceCardClassFactor(*this, scan.energyStrength);
    confidence *= evidenceTypeFactor(*this, scan);
    if (has(Reason::setCodeMismatch)) {
        confidence *= setCodeMismatchFactor(metadata.energyFooter);
    }
    if (scan.nameIsGeneric) {
        const bool printingKnown = (metadata.energyFooter && metadata.energyFooter->isStrongPrintingIdentity()) ||
                                   (has(Reason::setCodeMatch) && has(Reason::collectorExact));
        confidence = std::min(confidence, printingKnown ? 0.96 : 0.34);
    }
    confidence = heldBelowStrongOnAContradictedTotal(reasons, confidence);
    confidence = heldBelowStrongOnAnUnsureLoneNumber(reasons, metadata, confidence);
    confidence = heldBelowStrongUnlessTheCardWasRead(reasons, confidence);
    if (std::isnan(confidence)) {
        return 0;
    }
    return std::clamp(confidence, 0.0, 1.0);
}

bool CandidateRankingEvidence::has(RecognitionReason reason) const
{
    return evidenceHolds(reasons, reason);
}

CandidateRankingEvidence CandidateRankingEvidence::collect(const RecognitionCatalogRow& row,
                                                           const CandidateRankingScan& scan,
                                                           const RankingWeights& weights)
{
    const CandidateRankingFacts facts{.row = row,
                                      .scan = scan,
                                      .metadata = scan.metadata,
                                      .weights = weights,
                                      .scanFamily = scan.family,
                                      .rowFamily = CardFamilyResolver::effectiveFamily(row.supertype, row.name),
                                      .energyStrength = scan.energyStrength};
    CandidateRankingEvidence evidence;
    CandidateRankingRules(evidence, facts).run();
    return evidence;
}

} // namespace tessavane
