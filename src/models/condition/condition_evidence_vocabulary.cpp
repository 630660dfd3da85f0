/*
 * Turns evidence cases into their stored texts, with one toString overload per enum that hands the
 * value to the matching table. The overload is chosen by the argument's type, so a shared case
 * name such as whitening still reaches the right table.
 */
#include "models/condition/condition_evidence_vocabulary.h"

#include "models/condition/condition_evidence_names.h"

namespace tessavane {

namespace Names = ConditionEvidenceNames;

std::string_view toString(CardSide value)
{
    return Names::side.toString(value);
}

std::string_view toString(CardCorner value)
{
    return Names::corner.toString(value);
}

std::string_view toString(CardEdge value)
{
    return Names::edge.toString(value);
}

std::string_view toString(CenteringGradeBand value)
{
    return Names::centeringBand.toString(value);
}

std::string_view toString(CornerObservation value)
{
    return Names::cornerObservation.toString(value);
}

std::string_view toString(EdgeObservation value)
{
    return Names::edgeObservation.toString(value);
}

std::string_view toString(CardDefectType value)
{
    return Names::defectType.toString(value);
}

std::string_view toString(DefectSeverity value)
{
    return Names::severity.toString(value);
}

std::string_view toString(ConditionQualityWarning value)
{
    return Names::warning.toString(value);
}

std::string_view toString(AnalysisConfidenceBand value)
{
    return Names::confidenceBand.toString(value);
}

} // namespace tessavane
