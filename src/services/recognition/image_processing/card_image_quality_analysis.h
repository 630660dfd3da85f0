#pragma once

#include "models/recognition/image_quality_report.h"
#include "services/images/codec/image_bitmap.h"

#include <vector>

namespace tessavane {

// How usable a normalized card image is, read from 64 pixels of it.
namespace CardImageQualityAnalysis {

// The luma of an 8 × 8 grid of pixels, rows outer; empty when the image has no readable pixels (null).
std::vector<double> samples(const ImageBitmap* image);
// min(3 × the population standard deviation, 1); 1 without samples.
double contrastScore(const std::vector<double>& samples);
// Σ |s[k−1] − 2·s[k] + s[k+1]| along the samples in order; 0 for fewer than 16.
double laplacianVariance(const std::vector<double>& samples);

// Blur score, brightness, contrast and the given coverage with the warnings they raise.
ImageQualityReport analyze(const ImageBitmap* image, double coverage);

} // namespace CardImageQualityAnalysis

} // namespace tessavane
