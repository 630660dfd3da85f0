/*
 * Pairs each case of the evidence enums with its stored text, one constexpr table per enum. The
 * toString overloads read from these tables, so a text is spelled in one place only. Each table is
 * typed by its enum, which lets the same word serve in several tables without a clash. The texts
 * are a storage format: changing one changes what is written from then on and leaves data stored
 * under the old text unmatched.
 */
#pragma once

#include "foundation/json/enum_names.h"
#include "models/condition/condition_evidence_vocabulary.h"

namespace tessavane::ConditionEvidenceNames {

// The stored texts of the evidence vocabulary, shared by its text functions and its JSON coding.

inline constexpr auto side = enumNames<CardSide>({"card side"}, {{CardSide::front, "front"}, {CardSide::back, "back"}});

// The texts do not depend on the numeric values of the cases, so topLeft is written as "topLeft"
// wherever it stands in the enum. The first argument only labels the table.
inline constexpr auto corner = enumNames<CardCorner>({"card corner"}, {{CardCorner::topLeft, "topLeft"},
                                                                       {CardCorner::topRight, "topRight"},
                                                                       {CardCorner::bottomLeft, "bottomLeft"},
                                                                       {CardCorner::bottomRight, "bottomRight"}});

// A new edge needs an entry here as well as in the enum and in allCardEdges; neither of those two
// supplies a text.
inline constexpr auto edge = enumNames<CardEdge>(
    {"card edge"},
    {{CardEdge::top, "top"}, {CardEdge::right, "right"}, {CardEdge::bottom, "bottom"}, {CardEdge::left, "left"}});

// "unavailable" is a stored text like the four grades, so a band that could not be given is
// written out as a word and does not look like an empty field. The confidence bands use the same
// word in their own table.
inline constexpr auto centeringBand =
    enumNames<CenteringGradeBand>({"centering band"}, {{CenteringGradeBand::excellent, "excellent"},
                                                       {CenteringGradeBand::good, "good"},
                                                       {CenteringGradeBand::fair, "fair"},
                                                       {CenteringGradeBand::poor, "poor"},
                                                       {CenteringGradeBand::unavailable, "unavailable"}});

// "whitening", "rounding" and "crease" are also texts of the defect table. They stay apart because
// a lookup here yields a CornerObservation and never a CardDefectType, so code that turns one into
// the other has to map the cases itself.
inline constexpr auto cornerObservation =
    enumNames<CornerObservation>({"corner observation"}, {{CornerObservation::sharp, "sharp"},
                                                          {CornerObservation::minorWear, "minorWear"},
                                                          {CornerObservation::whitening, "whitening"},
                                                          {CornerObservation::rounding, "rounding"},
                                                          {CornerObservation::crease, "crease"},
                                                          {CornerObservation::damage, "damage"},
                                                          {CornerObservation::uncertain, "uncertain"}});

// The observation "wear" has no twin among the defect types, where the nearest text is "edgeWear".
// Passing the text of one table to the other therefore does not work for every case, although it
// would for "whitening", "chipping" and "dent".
inline constexpr auto edgeObservation =
    enumNames<EdgeObservation>({"edge observation"}, {{EdgeObservation::clean, "clean"},
                                                      {EdgeObservation::whitening, "whitening"},
                                                      {EdgeObservation::chipping, "chipping"},
                                                      {EdgeObservation::fraying, "fraying"},
                                                      {EdgeObservation::dent, "dent"},
                                                      {EdgeObservation::wear, "wear"},
                                                      {EdgeObservation::peeling, "peeling"},
                                                      {EdgeObservation::cut, "cut"},
                                                      {EdgeObservation::uncertain, "uncertain"}});

// "unknown" is a real stored text of this table, which differs from a text that the table does not
// list: the first gives CardDefectType::unknown, the second gives no case at all.
inline constexpr auto defectType =
    enumNames<CardDefectType>({"defect type"}, {{CardDefectType::whitening, "whitening"},
                                                {CardDefectType::scratch, "scratch"},
                                                {CardDefectType::scuff, "scuff"},
                                                {CardDefectType::crease, "crease"},
                                                {CardDefectType::dent, "dent"},
                                                {CardDefectType::stain, "stain"},
                                                {CardDefectType::edgeWear, "edgeWear"},
                                                {CardDefectType::cornerWear, "cornerWear"},
                                                {CardDefectType::rounding, "rounding"},
                                                {CardDefectType::chipping, "chipping"},
                                                {CardDefectType::printLine, "printLine"},
                                                {CardDefectType::miscut, "miscut"},
                                                {CardDefectType::discoloration, "discoloration"},
                                                {CardDefectType::surfaceDamage, "surfaceDamage"},
                                                {CardDefectType::unknown, "unknown"}});

// The texts carry no rank: sorted as strings, "minor" comes before "moderate" and "severe" only by
// chance of spelling. Compare the enum cases when the order matters.
inline constexpr auto severity = enumNames<DefectSeverity>(
    {"defect severity"},
    {{DefectSeverity::minor, "minor"}, {DefectSeverity::moderate, "moderate"}, {DefectSeverity::severe, "severe"}});

// The texts name single warnings; an image holds a list of them, so several can apply at once,
// such as "blurry" together with "glare".
inline constexpr auto warning = enumNames<ConditionQualityWarning>(
    {"quality warning"}, {{ConditionQualityWarning::blurry, "blurry"},
                          {ConditionQualityWarning::tooDark, "tooDark"},
                          {ConditionQualityWarning::tooBright, "tooBright"},
                          {ConditionQualityWarning::glare, "glare"},
                          {ConditionQualityWarning::poorPerspective, "poorPerspective"},
                          {ConditionQualityWarning::lowCoverage, "lowCoverage"},
                          {ConditionQualityWarning::lowResolution, "lowResolution"},
                          {ConditionQualityWarning::sleeveOrHolder, "sleeveOrHolder"},
                          {ConditionQualityWarning::slabbed, "slabbed"},
                          {ConditionQualityWarning::missingBack, "missingBack"},
                          {ConditionQualityWarning::surfaceLimited, "surfaceLimited"}});

// Sorting these texts would put "high" before "low" and "low" before "medium", which is not the
// order of the enum, so ranking has to use the cases.
inline constexpr auto confidenceBand =
    enumNames<AnalysisConfidenceBand>({"confidence band"}, {{AnalysisConfidenceBand::high, "high"},
                                                            {AnalysisConfidenceBand::medium, "medium"},
                                                            {AnalysisConfidenceBand::low, "low"},
                                                            {AnalysisConfidenceBand::unavailable, "unavailable"}});

} // namespace tessavane::ConditionEvidenceNames
