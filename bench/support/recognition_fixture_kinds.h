#pragma once

#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_design.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The kinds of photo unseen photos show that the first harder faces do not, drawn by the harder set's second part,
// each on one face in six in turn: a binder page photographed at a slant and aimed at one pocket a little off the
// middle (a neighbour nearer the camera looks larger than the card); a camera's motion streak as long as a phone's
// in a slow shot; full-art faces; today's name bars with the suffix logo set right against the name; the regulation
// mark and the promo numbers printed in every form a printing uses; and a finger over the name bar, so only the
// attacks and the footer can be read.
namespace tessavane::bench {

enum class RecognitionPhotoKind { aimedBinder, motionBlur, fullArt, suffixGlued, numberForms, attackOnly };

RecognitionPhotoKind recognitionPhotoKind(std::size_t face);
const char* recognitionPhotoKindName(RecognitionPhotoKind kind);

// Whether a card can show the face's kind: a glued suffix needs a suffix logo, the number forms a mark or a promo
// number, a covered name attacks to read instead.
bool recognitionKindFits(RecognitionPhotoKind kind, const RenderedCardDesign& design);

// The card printed as the kind draws it; the names of what was varied.
std::vector<std::string> recognitionKindLook(RenderedCardDesign& design, std::size_t face);

// The scene of the face's photo, drawn from `seed`.
CardPhotoScene recognitionKindScene(std::size_t face, std::uint64_t seed);

} // namespace tessavane::bench
