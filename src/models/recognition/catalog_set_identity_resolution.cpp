/*
 * Decides which catalog set a card's footer names. resolveIdentity collects candidates from the
 * printed code, or from the printed total alone when the code yields none, then scores them
 * against the total and picks a winner twice, once without the total and once with it. Exact code
 * matches outrank tolerant ones throughout, and an undecided contest gives no winner rather than a
 * guess. The candidates before the total must stay untouched by the scoring, because the record
 * keeps both stages and compares their winners.
 */
#include "foundation/sorting/stable_merge_sort.h"
#include "foundation/text/character_count.h"
#include "foundation/text/text_folding.h"
#include "models/catalog/collector_number_parser.h"
#include "models/recognition/catalog_set_code_index.h"
#include "models/recognition/footer_text_shapes.h"

#include <algorithm>
#include <cctype>

namespace tessavane {

namespace {

using SetIdentityCandidate = CatalogSetIdentityCandidate;
using SetIdentityEvidenceKind = CatalogSetIdentityEvidence;
using SetIdentityCompatibility = CatalogSetTotalCompatibility;

// A total read with less confidence than this is recorded but neither scores candidates nor
// proposes any.
constexpr double setIdentityUsableTotalConfidence = 0.45;
// Kept below the winning confidence: a set known only by its total can win only by being the sole
// candidate or the sole total match, not by score.
constexpr double setIdentityTotalOnlyConfidence = 0.58;
constexpr double setIdentityWinningConfidence = 0.7;
// Lead over the runner-up that a tolerant match needs, together with the winning confidence, when
// the total does not single it out.
constexpr double setIdentityWinningMargin = 0.12;

// What one kind of code lookup is worth: the evidence it leaves and the score its candidates start
// from.
struct SetIdentityStage {
    SetIdentityEvidenceKind codeEvidence;
    double value;
};

// Turns a lookup's match into a candidate. All three scores start from the stage, not from the
// match's own confidence. Without a profile the totals stay absent, so the printed total can
// neither raise nor lower the candidate.
SetIdentityCandidate setIdentityCandidate(const CatalogSetCodeMatch& match,
                                          const CatalogSetCodeIndex::SetProfile* profile,
                                          const std::optional<std::string>& language, SetIdentityStage stage)
{
    SetIdentityCandidate candidate{.setID = match.setID,
                                   .setTitle = match.setTitle,
                                   .normalizedCode = match.normalizedCode,
                                   .provenance = match.provenance,
                                   .printedTotal = profile ? profile->printedTotal : std::nullopt,
                                   .catalogTotal = profile ? profile->catalogTotal : std::nullopt,
                                   .codeSimilarity = stage.value,
                                   .confidenceBeforeTotal = stage.value,
                                   .confidenceAfterTotal = stage.value,
                                   .totalCompatibility = SetIdentityCompatibility::unknown,
                                   .evidence = {stage.codeEvidence}};
    if (match.provenance == CatalogSetCodeProvenance::visualSetSymbol) {
        candidate.evidence.push_back(SetIdentityEvidenceKind::visualSetSymbolMatch);
    }
    // Needs a language on both sides. A set without one would pass languageMatches as serving
    // every language, but that is no evidence for the language read.
    if (language && profile && profile->language &&
        CatalogSetCodeIndex::languageMatches(profile->language, *language)) {
        candidate.evidence.push_back(SetIdentityEvidenceKind::languageMatch);
    }
    return candidate;
}

// Candidates found by their total already carry printedTotalMatch when the total is applied; a
// second entry would change their equality and hash.
void setIdentityAddEvidenceOnce(SetIdentityCandidate& candidate, SetIdentityEvidenceKind kind)
{
    if (!candidate.hasEvidence(kind)) {
        candidate.evidence.push_back(kind);
    }
}

// The printed total confirms or demotes a candidate; a code read exactly is demoted less than a tolerant one.
SetIdentityCandidate setIdentityApplyPrintedTotal(SetIdentityCandidate candidate, std::int64_t printedTotal,
                                                  std::optional<std::int64_t> collector)
{
    const double before = candidate.confidenceBeforeTotal;
    // Nothing to compare, so the score stands: such a set ranks below a confirmed one and above a
    // contradicted one of the same stage.
    if (!candidate.printedTotal) {
        candidate.confidenceAfterTotal = before;
        candidate.totalCompatibility = SetIdentityCompatibility::unknown;
        return candidate;
    }
    const bool totalsEqual = *candidate.printedTotal == printedTotal;
    candidate.totalCompatibility = totalsEqual ? SetIdentityCompatibility::match : SetIdentityCompatibility::mismatch;
    if (totalsEqual) {
        setIdentityAddEvidenceOnce(candidate, SetIdentityEvidenceKind::printedTotalMatch);
    } else {
        candidate.evidence.push_back(SetIdentityEvidenceKind::printedTotalMismatch);
    }
    // Has to come before the code scoring. These candidates hold no exact-code evidence and would
    // otherwise be scored as tolerant ones, rising from 0.58 to 0.74, past the winning confidence.
    if (candidate.provenance == CatalogSetCodeProvenance::printedTotal) {
        candidate.confidenceAfterTotal = totalsEqual ? setIdentityTotalOnlyConfidence : 0.2;
        return candidate;
    }
    // Worked through for the three starting scores: an exact code at 1.0 stays 1.0 on a match and
    // falls to 0.92 on a mismatch; a confusion match at 0.82 goes to 0.96 (capped) or 0.42; a
    // prefix match at 0.68 goes to 0.84 or 0.28.
    double after = 0;
    if (candidate.hasEvidence(SetIdentityEvidenceKind::setCodeExact)) {
        after = totalsEqual ? std::min(before + 0.04, 1.0) : std::max(before - 0.08, 0.88);
    } else {
        after = totalsEqual ? std::min(before + 0.16, 0.96) : std::max(before - 0.40, 0.28);
    }
    // A collector number within the set's total adds a little, even after a mismatch: 0.42 becomes
    // 0.44. A number above the total costs nothing.
    if (collector && *candidate.printedTotal >= *collector) {
        after = std::min(after + 0.02, 1.0);
    }
    candidate.confidenceAfterTotal = after;
    return candidate;
}

// A total printed with letters before its digits, as a gallery's is.
bool setIdentityLetteredTotal(const std::optional<std::string>& printedTotal)
{
    const auto trimmed = printedTotal ? Text::trimmedView(*printedTotal) : std::string_view();
    // "TG30" qualifies, while "30" and "TG" do not; an absent or blank total gives false. The
    // casts matter because the character functions are undefined for negative values.
    return !trimmed.empty() && std::isalpha(static_cast<unsigned char>(trimmed.front())) != 0 &&
           std::ranges::any_of(trimmed, [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Gives the candidate whose total matches, provided there is just one; a second match makes the
// total useless for choosing. The result is a copy, as the pointers lead into the caller's local
// vector.
std::optional<SetIdentityCandidate>
setIdentityOnlyTotalMatch(const std::vector<const SetIdentityCandidate*>& candidates)
{
    const SetIdentityCandidate* found = nullptr;
    for (const auto* candidate : candidates) {
        if (candidate->totalCompatibility == SetIdentityCompatibility::match) {
            if (found) {
                return std::nullopt;
            }
            found = candidate;
        }
    }
    return found ? std::optional(*found) : std::nullopt;
}

// Picks the winner of one stage, or none when the contest is open. It sorts its own copy by score,
// then similarity, then identifier, so the outcome does not depend on the order the candidates
// arrived in.
std::optional<SetIdentityCandidate> setIdentityWinner(std::vector<SetIdentityCandidate> candidates, bool requiringTotal)
{
    stableMergeSort(candidates, [](const SetIdentityCandidate& a, const SetIdentityCandidate& b) {
        if (a.confidenceAfterTotal != b.confidenceAfterTotal) {
            return a.confidenceAfterTotal > b.confidenceAfterTotal;
        }
        if (a.codeSimilarity != b.codeSimilarity) {
            return a.codeSimilarity > b.codeSimilarity;
        }
        return a.setID < b.setID;
    });
    if (candidates.empty()) {
        return std::nullopt;
    }
    // Points into the sorted vector, which must not change from here on. The order carries over,
    // so the first entry is the best exact match.
    std::vector<const SetIdentityCandidate*> exact;
    for (const auto& candidate : candidates) {
        if (candidate.hasEvidence(SetIdentityEvidenceKind::setCodeExact)) {
            exact.push_back(&candidate);
        }
    }
    // Any exact match shuts out the tolerant ones, even better scored ones: an exact code with a
    // mismatching total (0.92) beats a confusion match confirmed by the total (0.96). Several sets
    // sharing the code are separated only by the total, so before it is applied they give no
    // winner.
    if (!exact.empty()) {
        const bool oneSet = std::all_of(exact.begin(), exact.end(), [&](const SetIdentityCandidate* candidate) {
            return candidate->setID == exact[0]->setID;
        });
        return oneSet ? std::optional(*exact[0]) : setIdentityOnlyTotalMatch(exact);
    }
    std::vector<const SetIdentityCandidate*> all;
    for (const auto& candidate : candidates) {
        all.push_back(&candidate);
    }
    // No code backed these candidates, so only a unique total match may win.
    if (requiringTotal) {
        return setIdentityOnlyTotalMatch(all);
    }
    // A lone candidate wins whatever its score, such as a prefix match at 0.68. Past this point
    // there are at least two, which the accesses to the second one rely on.
    if (candidates.size() == 1) {
        return candidates[0];
    }
    const auto& top = candidates[0];
    // When only the leader's total matches, the winning confidence suffices and no lead is asked
    // for.
    const bool topAloneMatches =
        top.totalCompatibility == SetIdentityCompatibility::match &&
        std::none_of(candidates.begin() + 1, candidates.end(), [](const SetIdentityCandidate& other) {
            return other.totalCompatibility == SetIdentityCompatibility::match;
        });
    if (topAloneMatches && top.confidenceAfterTotal >= setIdentityWinningConfidence) {
        return top;
    }
    // Both conditions are needed. A prefix match with no total to compare (0.68) leads a
    // contradicted one (0.28) by 0.40 but misses 0.7, so nobody wins; confusion matches at 0.82
    // and 0.42 do give a winner.
    if (top.confidenceAfterTotal - candidates[1].confidenceAfterTotal >= setIdentityWinningMargin &&
        top.confidenceAfterTotal >= setIdentityWinningConfidence) {
        return top;
    }
    return std::nullopt;
}

// Changes only the label. The scores stay as they were before the total.
std::vector<SetIdentityCandidate> setIdentityWithCompatibility(std::vector<SetIdentityCandidate> candidates,
                                                               SetIdentityCompatibility compatibility)
{
    for (auto& candidate : candidates) {
        candidate.totalCompatibility = compatibility;
    }
    return candidates;
}

} // namespace

CatalogSetIdentityResolution CatalogSetCodeIndex::resolveIdentity(const std::optional<std::string>& rawCode,
                                                                  const std::optional<std::string>& language,
                                                                  const std::optional<std::string>& printedTotal,
                                                                  const std::optional<std::string>& collectorNumber,
                                                                  double printedTotalConfidence, bool allowFuzzy,
                                                                  bool allowPrintedTotal) const
{
    const auto total = parsePrintedTotal(printedTotal);
    const bool totalUsable =
        allowPrintedTotal && total.has_value() && printedTotalConfidence >= setIdentityUsableTotalConfidence;
    const auto collector =
        collectorNumber ? CollectorNumberParser::numericValue(*collectorNumber) : std::optional<std::int64_t>();

    // Prefix matches are allowed only with a usable total, since two characters can fit many codes
    // and need something to tell them apart.
    auto candidates = codeCandidates(rawCode, language, allowFuzzy, totalUsable);
    const bool hasCodeCandidates = !candidates.empty();
    // The total proposes sets only when the code proposed none; a code candidate that the total
    // contradicts does not open this path.
    if (!hasCodeCandidates && totalUsable) {
        candidates = printedTotalCandidates(*total, language);
    }
    // Sets found by total arrive marked as matching. The list before the total has to show them as
    // not yet compared.
    for (auto& candidate : candidates) {
        candidate.confidenceAfterTotal = candidate.confidenceBeforeTotal;
        candidate.totalCompatibility = SetIdentityCompatibility::unknown;
    }

    CatalogSetIdentityResolution resolution;
    resolution.printedTotalOCR = printedTotal;
    resolution.normalizedPrintedTotal = total;
    resolution.printedTotalUsable = totalUsable;
    resolution.candidatesBeforeTotal = candidates;
    // Scored on a copy: the untouched list is still needed if the total ends up not being applied.
    auto totalled = candidates;
    if (totalUsable) {
        for (auto& candidate : totalled) {
            candidate = setIdentityApplyPrintedTotal(std::move(candidate), *total, collector);
        }
    }
    // A lettered total ("TG30", "GG70") counts a gallery's cards: where no set of the code holds the gallery on its
    // own, it tells nothing of the set, which counts its gallery among its own cards.
    const bool galleryTotalUnmatched = setIdentityLetteredTotal(printedTotal) &&
                                       std::ranges::none_of(totalled, [](const SetIdentityCandidate& candidate) {
                                           return candidate.totalCompatibility == SetIdentityCompatibility::match;
                                       });
    // With an unmatched gallery total the demotions are dropped along with the copy, so an exact
    // code keeps 1.0 instead of 0.92. printedTotalUsable remains true in that case, although the
    // candidates are marked unused.
    if (totalUsable && !galleryTotalUnmatched) {
        // Orders the recorded list, with ties left in lookup order. The winner does not depend on
        // it, as setIdentityWinner sorts again.
        stableMergeSort(totalled, [](const SetIdentityCandidate& a, const SetIdentityCandidate& b) {
            return a.confidenceAfterTotal > b.confidenceAfterTotal;
        });
        resolution.candidatesAfterTotal = std::move(totalled);
    } else {
        resolution.candidatesAfterTotal =
            setIdentityWithCompatibility(std::move(candidates), SetIdentityCompatibility::unused);
    }

    const auto before = setIdentityWinner(resolution.candidatesBeforeTotal, false);
    // Without code candidates the total must single out one set here, whereas the stage before
    // accepts a lone candidate as it is.
    const auto after = setIdentityWinner(resolution.candidatesAfterTotal, !hasCodeCandidates);
    if (before) {
        resolution.resolvedSetIDBeforeTotal = before->setID;
        resolution.confidenceBeforeTotal = before->confidenceBeforeTotal;
    }
    if (after) {
        resolution.match = CatalogSetCodeMatch{after->setID, after->setTitle, after->normalizedCode, after->provenance,
                                               after->confidenceAfterTotal};
        resolution.resolvedSetIDAfterTotal = after->setID;
        resolution.confidenceAfterTotal = after->confidenceAfterTotal;
    }
    // Compares optionals: gaining or losing a winner counts as a change, and having none at both
    // stages does not.
    resolution.didChangeResolvedSet = resolution.resolvedSetIDBeforeTotal != resolution.resolvedSetIDAfterTotal;
    return resolution;
}

std::vector<CatalogSetIdentityCandidate> CatalogSetCodeIndex::codeCandidates(const std::optional<std::string>& rawCode,
                                                                             const std::optional<std::string>& language,
                                                                             bool allowFuzzy, bool allowPrefix) const
{
    // No code gives no candidates, which lets the caller fall back to the total.
    if (!rawCode || Text::isBlank(*rawCode)) {
        return {};
    }
    // Only the peeled code counts; the language stays the one passed in.
    const auto code = EnergyFooterParser::peelLanguage(normalize(*rawCode)).code;
    const auto length = Text::characterCount(code);
    std::vector<SetIdentityCandidate> candidates;
    const auto propose = [&](const std::vector<CatalogSetCodeMatch>& matches, SetIdentityStage stage) {
        for (const auto& match : matches) {
            // A set is proposed once, by the first lookup that finds it. The exact lookup
            // therefore has to run first, or its sets could end up with the lower tolerant score.
            const bool proposed =
                std::any_of(candidates.begin(), candidates.end(),
                            [&](const SetIdentityCandidate& candidate) { return candidate.setID == match.setID; });
            if (!proposed) {
                candidates.push_back(setIdentityCandidate(match, profile(match.setID), language, stage));
            }
        }
    };
    propose(exactMatches(code, language), {SetIdentityEvidenceKind::setCodeExact, exactConfidence});
    // Rules out prefix matches as well as confusions.
    if (!allowFuzzy) {
        return candidates;
    }
    // Swapping a character in a shorter code is not tried. Two characters go to the prefix lookup
    // instead, and a single one has only the exact lookup.
    if (length >= 3) {
        propose(fuzzyMatches(code, language), {SetIdentityEvidenceKind::setCodeFuzzy, confusionConfidence});
    }
    if (allowPrefix && length == 2) {
        propose(prefixMatches(code, language), {SetIdentityEvidenceKind::setCodeFuzzy, prefixConfidence});
    }
    return candidates;
}

std::vector<CatalogSetIdentityCandidate>
CatalogSetCodeIndex::printedTotalCandidates(std::int64_t total, const std::optional<std::string>& language) const
{
    std::vector<SetIdentityCandidate> candidates;
    for (const auto& setID : setIDs(total)) {
        const auto* setProfile = profile(setID);
        // Skips identifiers without a profile and sets whose language does not fit, so the result
        // may be empty even for a known total.
        if (!setProfile || !profileLanguageAllows(setID, language)) {
            continue;
        }
        // The code is empty and its similarity 0 because no code led here; the score rests on the
        // total alone.
        SetIdentityCandidate candidate{.setID = setID,
                                       .setTitle = setProfile->setTitle,
                                       .normalizedCode = "",
                                       .provenance = CatalogSetCodeProvenance::printedTotal,
                                       .printedTotal = setProfile->printedTotal,
                                       .catalogTotal = setProfile->catalogTotal,
                                       .codeSimilarity = 0,
                                       .confidenceBeforeTotal = setIdentityTotalOnlyConfidence,
                                       .confidenceAfterTotal = setIdentityTotalOnlyConfidence,
                                       .totalCompatibility = SetIdentityCompatibility::match,
                                       .evidence = {SetIdentityEvidenceKind::printedTotalMatch}};
        if (language && setProfile->language && languageMatches(setProfile->language, *language)) {
            candidate.evidence.push_back(SetIdentityEvidenceKind::languageMatch);
        }
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

} // namespace tessavane
