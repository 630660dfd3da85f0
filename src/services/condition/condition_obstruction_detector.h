#pragma once

#include "models/condition/card_condition_evidence.h"

namespace tessavane {

class ConditionImageBuffer;

// Looks for the borders of a sleeve, a rigid holder or a grading slab around the card. Feeds no score: its findings
// become warnings.
namespace ConditionObstructionDetector {

ConditionObstruction detect(const ConditionImageBuffer& buffer);

} // namespace ConditionObstructionDetector

} // namespace tessavane
