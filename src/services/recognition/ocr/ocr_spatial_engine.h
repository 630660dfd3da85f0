#pragma once

#include "models/recognition/ocr_observation.h"

#include <vector>

namespace tessavane::OCRSpatialEngine {

// Two observations whose top-down centres lie this close read as one text line.
inline constexpr double rowTolerance = 0.028;
// Equal texts from two passes closer than this (centre to centre) are one reading.
inline constexpr double duplicateDistance = 0.08;

// The observations whose region is `kind`, in their input order; `unknown` gives those in no region.
std::vector<OCRObservation> inRegion(const std::vector<OCRObservation>& observations, CardOCRRegionKind kind,
                                     const CardOCRRegionLayout& layout);

// Reading order: rows top to bottom, each row left to right. A row is matched against the running mean of its
// last row only, so slightly slanted lines still come out whole.
std::vector<OCRObservation> spatiallyOrdered(std::vector<OCRObservation> observations);

// The observations of every pass, first pass first, blank texts dropped. A reading that repeats an earlier one
// (same folded text, close by) replaces it in place when strictly more confident, and is dropped otherwise.
std::vector<OCRObservation> mergeObservations(const std::vector<std::vector<OCRObservation>>& groups);

} // namespace tessavane::OCRSpatialEngine
