#pragma once

#include "services/images/codec/image_bitmap.h"
#include "services/recognition/image_processing/scored_card_quad.h"

#include <optional>
#include <vector>

namespace tessavane {

// One outline the detector offered, with what its inside says about it being the card.
struct CardOutlineHypothesis {
    // Corners in the card's own order: its printed top-left first, so a card lying sideways comes out upright.
    ScoredCardQuad quad;
    // 0...1 each: how close the outline is to 63:88, how much detail lies inside it, how much it looks like a card's
    // border (one colour along all four sides, unlike what lies just outside).
    double aspect = 0;
    double detail = 0;
    double border = 0;
    // 0...1: how much the detail inside lines up across the outline as it stands upright, as a card's printed lines
    // do (0.5: as much across as down; the part of a card, or its box of text, taken for a card turned a quarter from
    // it lines up down it).
    double textLines = 0.5;
    double evidence = 0;
    // It lies on three sides of a taller holder whose fourth side is well beyond its own: a slab's frame below its
    // label, round the card.
    bool holderFrame = false;
};

// Finds the card in a photo of a cluttered table: the edge detector's outlines are the hypotheses, each judged by
// its aspect under perspective, the edges backing it and what lies inside it, so a rectangle of clutter around or
// beside the card is not taken for it. Stateless; safe from any thread.
namespace CardOutlineLocator {

// The judged hypotheses, best first, at most `limit`; only outlines of a card's shape (within 0.22 of 63:88) that
// cover at least 4 % of the photo. Whole outlines that hold printing come before those cut by the photo's edge.
std::vector<CardOutlineHypothesis> hypotheses(const ImageBitmap& image, std::size_t limit = 4);

// The best hypothesis, if any.
std::optional<ScoredCardQuad> locate(const ImageBitmap& image);

// The card a photo shows, and whether its outline lies beside the point the photo is aimed at on a page of several
// cards: then it may be a neighbour of the card photographed, whose own outline was not found.
struct LocatedCard {
    ScoredCardQuad quad;
    bool besideTheAim = false;
};
std::optional<LocatedCard> locateCard(const ImageBitmap& image);

// The outline's printed top runs down the photo: the card lies a quarter turned.
bool liesSideways(const ScoredCardQuad& quad);

} // namespace CardOutlineLocator

} // namespace tessavane
