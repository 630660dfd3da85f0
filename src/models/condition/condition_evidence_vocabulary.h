/*
 * Defines the enums that describe card evidence, arrays that let callers walk the cases of seven
 * of them, and the toString overloads that give their texts. The enums are scoped, so names such
 * as whitening can recur without a clash and no case turns into a number silently. A new case has
 * to be added to its enum, to its array if it has one, and to its name table.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// The words in which the condition analysis reports what it saw. Each case is stored as its case name ("topLeft",
// "minorWear"); declaration order matters where cases are compared. Building a case from any other text gives none.

enum class CardSide { front, back };
enum class CardCorner { topLeft, topRight, bottomLeft, bottomRight };
enum class CardEdge { top, right, bottom, left };
// The grades run from best to worst and unavailable stands last, so a plain comparison ranks it
// behind poor. Test for it first where a missing measurement must not count as a bad one.
enum class CenteringGradeBand { excellent, good, fair, poor, unavailable };
// Only sharp describes a corner without a finding; uncertain is last and says nothing about how
// bad the corner is, so the position is no scale of severity.
enum class CornerObservation { sharp, minorWear, whitening, rounding, crease, damage, uncertain };
enum class EdgeObservation { clean, whitening, chipping, fraying, dent, wear, peeling, cut, uncertain };
enum class CardDefectType {
    whitening,
    scratch,
    scuff,
    crease,
    dent,
    stain,
    edgeWear,
    cornerWear,
    rounding,
    chipping,
    printLine,
    miscut,
    discoloration,
    surfaceDamage,
    unknown,
};
// Mildest first.
enum class DefectSeverity { minor, moderate, severe };
enum class ConditionQualityWarning {
    blurry,
    tooDark,
    tooBright,
    glare,
    poorPerspective,
    lowCoverage,
    lowResolution,
    sleeveOrHolder,
    slabbed,
    missingBack,
    surfaceLimited,
};
// Best first.
enum class AnalysisConfidenceBand { high, medium, low, unavailable };

// The array sizes are deduced from the lists, so leaving a new case out still compiles and loops
// over the array would skip it.
inline constexpr std::array allCardSides{CardSide::front, CardSide::back};
inline constexpr std::array allCardCorners{CardCorner::topLeft, CardCorner::topRight, CardCorner::bottomLeft,
                                           CardCorner::bottomRight};
inline constexpr std::array allCardEdges{CardEdge::top, CardEdge::right, CardEdge::bottom, CardEdge::left};
inline constexpr std::array allCornerObservations{
    CornerObservation::sharp,  CornerObservation::minorWear, CornerObservation::whitening, CornerObservation::rounding,
    CornerObservation::crease, CornerObservation::damage,    CornerObservation::uncertain};
inline constexpr std::array allEdgeObservations{
    EdgeObservation::clean,   EdgeObservation::whitening, EdgeObservation::chipping,
    EdgeObservation::fraying, EdgeObservation::dent,      EdgeObservation::wear,
    EdgeObservation::peeling, EdgeObservation::cut,       EdgeObservation::uncertain};
inline constexpr std::array allCardDefectTypes{
    CardDefectType::whitening,     CardDefectType::scratch,       CardDefectType::scuff,     CardDefectType::crease,
    CardDefectType::dent,          CardDefectType::stain,         CardDefectType::edgeWear,  CardDefectType::cornerWear,
    CardDefectType::rounding,      CardDefectType::chipping,      CardDefectType::printLine, CardDefectType::miscut,
    CardDefectType::discoloration, CardDefectType::surfaceDamage, CardDefectType::unknown};
// Keeps the enum's order, so walking it forwards goes from the mildest to the most severe.
inline constexpr std::array allDefectSeverities{DefectSeverity::minor, DefectSeverity::moderate,
                                                DefectSeverity::severe};

std::string_view toString(CardSide value);
std::string_view toString(CardCorner value);
std::string_view toString(CardEdge value);
std::string_view toString(CenteringGradeBand value);
std::string_view toString(CornerObservation value);
std::string_view toString(EdgeObservation value);
std::string_view toString(CardDefectType value);
std::string_view toString(DefectSeverity value);
std::string_view toString(ConditionQualityWarning value);
std::string_view toString(AnalysisConfidenceBand value);

} // namespace tessavane
