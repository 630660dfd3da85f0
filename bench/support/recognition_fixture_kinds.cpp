/*
 * Turns a face number into what one harder photo shows: its kind, the cards that can carry that
 * kind, the changes to the printed design and the scene it is photographed in. The kind is worked
 * out afresh from the face number in both the look and the scene, so one photo needs the same
 * number passed to both. Within a kind, the quotient of the face by the kind count steps through
 * the variants. Nothing is stored between calls; the design passed in is the only thing changed.
 */
#include "recognition_fixture_kinds.h"

#include "models/catalog/card_name_suffix_logo.h"

namespace tessavane::bench {
namespace {

// Has to equal the number of enumerators in RecognitionPhotoKind: a larger value would cast to
// kinds that don't exist, a smaller one would never reach the last.
constexpr std::size_t kindCount = 6;

// The forms of the identity line, in turn: the mark's box against the digits, the letter alone with a blank, the
// letter alone against the digits; a promo's star alone, its number alone at the bottom right.
std::vector<std::string> kindNumberForm(RenderedCardDesign& design, std::size_t face)
{
    // Number-form faces are 4, 10, 16, 22, 28, which give forms 0 to 4; face 34 starts again at 0.
    const auto form = (face / kindCount) % 5;
    // Tested before the mark, so a promo without one still gets its two forms, and a promo with
    // one has a single form changed per face.
    if (design.promoStamp && form >= 3) {
        (form == 3 ? design.promoStarWithoutMark : design.promoNumberAtRight) = true;
        return {form == 3 ? "promo-star" : "promo-at-right"};
    }
    // A promo without a mark ends here on forms 0 to 2 and stays as printed, with no trait.
    if (!design.regulationMark) {
        return {};
    }
    // Forms 3 and 4 of a card that is no promo wrap to 0 and 1.
    switch (form % 3) {
    case 0:
        design.tightRegulationMark = true;
        design.regulationMarkGlued = true;
        return {"mark-box-glued"};
    case 1:
        design.regulationMarkWithoutBox = true;
        return {"mark-letter-blank"};
    default:
        design.regulationMarkWithoutBox = true;
        design.regulationMarkGlued = true;
        return {"mark-letter-glued"};
    }
}

} // namespace

RecognitionPhotoKind recognitionPhotoKind(std::size_t face)
{
    return static_cast<RecognitionPhotoKind>(face % kindCount);
}

const char* recognitionPhotoKindName(RecognitionPhotoKind kind)
{
    switch (kind) {
    case RecognitionPhotoKind::aimedBinder:
        return "aimed-binder";
    case RecognitionPhotoKind::motionBlur:
        // Differs from the scene trait "motion-blur", which lands in the same list, so the kind
        // can be told from the effect.
        return "camera-motion";
    case RecognitionPhotoKind::fullArt:
        return "full-art";
    case RecognitionPhotoKind::suffixGlued:
        return "suffix-glued";
    case RecognitionPhotoKind::numberForms:
        return "number-forms";
    case RecognitionPhotoKind::attackOnly:
        break;
    }
    return "attack-only";
}

bool recognitionKindFits(RecognitionPhotoKind kind, const RenderedCardDesign& design)
{
    switch (kind) {
    case RecognitionPhotoKind::suffixGlued:
        return CardNameSuffixLogo::endsWithLogo(design.name);
    case RecognitionPhotoKind::numberForms:
        return design.regulationMark.has_value() || design.promoStamp;
    case RecognitionPhotoKind::attackOnly:
        return design.family == CardFamily::pokemon && !design.attacks.empty();
    case RecognitionPhotoKind::fullArt:
        // A basic energy prints its symbol, not artwork.
        return design.family != CardFamily::energy || !design.ruleText.empty();
    case RecognitionPhotoKind::aimedBinder:
    case RecognitionPhotoKind::motionBlur:
        break;
    }
    return true;
}

std::vector<std::string> recognitionKindLook(RenderedCardDesign& design, std::size_t face)
{
    std::vector<std::string> varied;
    // The binder and motion kinds accept any card, hence the full-art check below; faces 0, 1, 18
    // and 19 are the first to qualify.
    const auto kind = recognitionPhotoKind(face);
    // A full art now and then on a binder page or under a streak too, as collectors keep and shoot them.
    const bool alsoFullArt = (kind == RecognitionPhotoKind::aimedBinder || kind == RecognitionPhotoKind::motionBlur) &&
                             (face / kindCount) % 3 == 0 && recognitionKindFits(RecognitionPhotoKind::fullArt, design);
    if (kind == RecognitionPhotoKind::fullArt || alsoFullArt) {
        design.fullArt = true;
        varied.emplace_back("full-art-face");
    }
    if (kind == RecognitionPhotoKind::suffixGlued) {
        design.modernFace = true;
        design.suffixLogoGlued = true;
        varied.emplace_back("todays-face");
    }
    if (kind == RecognitionPhotoKind::numberForms) {
        for (auto& name : kindNumberForm(design, face)) {
            varied.push_back(std::move(name));
        }
    }
    return varied;
}

CardPhotoScene recognitionKindScene(std::size_t face, std::uint64_t seed)
{
    switch (recognitionPhotoKind(face)) {
    case RecognitionPhotoKind::aimedBinder:
        return harderCardPhotoScene(seed, CardPhotoSetting::binderPageAimedAtPocket);
    case RecognitionPhotoKind::motionBlur:
        return harderCardPhotoScene(seed, CardPhotoSetting::motionBlur);
    case RecognitionPhotoKind::attackOnly:
        return harderCardPhotoScene(seed, CardPhotoSetting::fingerOverName);
    case RecognitionPhotoKind::fullArt:
        // One in four full arts under a streak as well.
        return (face / kindCount) % 4 == 1 ? harderCardPhotoScene(seed, CardPhotoSetting::motionBlur)
                                           : harderCardPhotoScene(seed);
    case RecognitionPhotoKind::suffixGlued:
    case RecognitionPhotoKind::numberForms:
        break;
    }
    return harderCardPhotoScene(seed);
}

} // namespace tessavane::bench
