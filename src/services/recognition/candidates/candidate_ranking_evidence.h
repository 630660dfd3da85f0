#pragma once

#include "models/catalog/card_family.h"
#include "models/catalog/text_normalizer.h"
#include "models/recognition/extracted_card_metadata.h"
#include "models/recognition/recognition_catalog_row.h"
#include "models/recognition/recognition_reason.h"
#include "services/recognition/candidates/ranking_weights.h"
#include "services/recognition/ocr/catalog_type_resolver.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavane {

// The scan's side of every comparison, worked out once for all the rows of a ranking. Refers to the metadata, which
// must outlive it.
struct CandidateRankingScan {
    explicit CandidateRankingScan(const ExtractedCardMetadata& metadata);

    const ExtractedCardMetadata& metadata;
    CardFamily family;
    EnergyCategoryStrength energyStrength;
    // A name was read and it names only a kind of card.
    bool nameIsGeneric;
    // The read name when it is not generic.
    std::optional<TextNormalizer::TitleKey> name;
    // The folded stem of a name read with its suffix logo misread ("Feraligatr QX'"); none otherwise.
    std::optional<std::string> logoStem;
    // The logo the misread marks most likely were ("VSTAR" for "VS7AR"); none when no one logo is that near.
    std::optional<std::string> logoGuess;
    // A name read with a logo glued to its last word ("Venusaurex", "Galarian SlowbroV"): the name with the logo set
    // apart, and its stem folded without blanks; none otherwise.
    std::optional<TextNormalizer::TitleKey> gluedLogoApart;
    std::optional<std::string> gluedLogoStem;
    std::optional<CardEvolutionStage> stage;
    // Each attack name read, folded, then without the stray words read before it.
    std::vector<std::vector<std::string>> foldedAttackNames;
    bool exactCatalogIdentity;
    std::optional<CatalogTypeHint> typeHint;

    // The title key of a catalog name, made once per name: the rows of one pool share few names.
    const TextNormalizer::TitleKey& rowTitleKey(const std::string& name) const;

private:
    mutable std::unordered_map<std::string, TextNormalizer::TitleKey> m_rowTitleKeys;
};

// One item of evidence: how much it counts and how well the row agrees (0 to 1).
struct CandidateRankingComponent {
    double weight = 0;
    double value = 0;
};

// What comparing one catalog row with a scan found, field by field. Evidence missing on either side adds no
// component, so it drops out of the mean instead of counting as a zero.
struct CandidateRankingEvidence {
    std::vector<CandidateRankingComponent> components;
    std::vector<RecognitionReason> reasons;
    double nameScore = 0;
    double collectorScore = 0;
    double setScore = 0;
    double hpScore = 0;
    double stageScore = 0;
    double regulationScore = 0;
    double textScore = 0;
    double illustratorScore = 0;
    double typeScore = 0;
    double setCodeScore = 0;
    // Of the fields read that tell printings apart (the name with its suffix, the number with its total, the set
    // code, the mark, the hit points, the attacks), how many the row agrees with less how many it contradicts.
    int readAgreement = 0;

    // The components' weighted mean; 0 without components or weight.
    double weightedScore() const;
    // The weighted score lowered for every contradiction the reasons hold, capped for a generic title and for a
    // contradicted total, clamped to 0…1.
    double confidence(const CandidateRankingScan& scan) const;
    bool has(RecognitionReason reason) const;

    // Runs every comparison rule in order.
    static CandidateRankingEvidence collect(const RecognitionCatalogRow& row, const CandidateRankingScan& scan,
                                            const RankingWeights& weights);
};

// What a set-code mismatch multiplies a candidate's confidence by: a confidently mapped footer that names another
// set is strong evidence against the row, a poorly read one hardly any.
double setCodeMismatchFactor(const std::optional<EnergyFooterMetadata>& footer);

// A number matched exactly while the row's printed total contradicts the total read: what one misread digit of the
// number gives (a 109/120 read as 108/120 meets the 108/119 of another set).
bool contradictsTheTotalRead(const std::vector<RecognitionReason>& reasons);
// The confidence held just under a strong match when the reasons contradict the total read, else unchanged.
double heldBelowStrongOnAContradictedTotal(const std::vector<RecognitionReason>& reasons, double confidence);

// A number matched exactly that was read alone, without its total or a matching set code, and unsurely: under blur
// the rest of the line ("68/" of "68/124") is lost and the total's digits stand as the number.
bool restsOnAnUnsureLoneNumber(const std::vector<RecognitionReason>& reasons, const ExtractedCardMetadata& metadata);
// The confidence held just under a strong match when it rests on an unsure lone number, else unchanged.
double heldBelowStrongOnAnUnsureLoneNumber(const std::vector<RecognitionReason>& reasons,
                                           const ExtractedCardMetadata& metadata, double confidence);

// Whether the reasons show the card itself read and its printing told apart: the name read agrees and the number
// read is the row's, or the set code read with the number names the printing. A number alone is what the card
// beneath in a stack or the next pocket of a binder page shows as well, and a name alone is every printing's.
bool readsTheCardAndItsPrinting(const std::vector<RecognitionReason>& reasons);
// The confidence held just under a strong match unless the card and its printing were read, else unchanged.
double heldBelowStrongUnlessTheCardWasRead(const std::vector<RecognitionReason>& reasons, double confidence);

} // namespace tessavane
