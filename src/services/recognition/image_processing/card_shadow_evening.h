#pragma once

#include "services/images/codec/image_bitmap.h"

namespace tessavane {

// A hard shadow across a straightened card (of a hand, a phone, a lamp's arm): the text on either side of its edge
// is printed the same but lit apart, so one threshold cannot read both. Stateless; safe from any thread.
namespace CardShadowEvening {

// Whether a shadow's straight edge crosses the card: along a line from the card's edge into it, for at least a
// third of the card, one side is darker than the other by the same share all along (as a shadow darkens whatever it
// falls on), not only where something printed changes colour.
bool showsHardShadow(const ImageBitmap& card);

// Whether the card's body prints light over a darker ground, as full arts print over their artwork: more of its
// tiles holding print hold light strokes on a darker ground than dark strokes on a lighter. The body is the card's
// lower or upper half, whichever's print leans the more one way, as a straightened card may lie upside down.
bool printsLightOverItsGround(const ImageBitmap& card);

// The card with its light evened out: every channel divided by the brightest level near each pixel (text and thin
// lines bridged), so paper in the shadow reads as white as paper in the light. Null when no hard shadow crosses it,
// or when the card prints light over its ground.
SharedImageBitmap evenedWhenShadowed(const ImageBitmap& card);

} // namespace CardShadowEvening

} // namespace tessavane
