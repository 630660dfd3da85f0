/*
 * Converts a variant's pricing state to its stored text and back, with one compile-time table
 * serving both directions.
 */
#include "models/pricing/pricing_variant_classification.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

// The texts are stored, so renaming one would leave saved states without a match. A new state
// needs an entry here to be written and read.
constexpr auto classificationNames =
    enumNames<PricingVariantClassification>({}, {
                                                    {PricingVariantClassification::pending, "pending"},
                                                    {PricingVariantClassification::priced, "priced"},
                                                    {PricingVariantClassification::unavailable, "unavailable"},
                                                    {PricingVariantClassification::failed, "failed"},
                                                });

} // namespace

std::string_view toString(PricingVariantClassification classification)
{
    return classificationNames.toString(classification);
}

std::optional<PricingVariantClassification> pricingVariantClassificationFromString(std::string_view text)
{
    return classificationNames.fromString(text);
}

} // namespace tessavane
