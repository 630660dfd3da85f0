/*
 * Converts failure categories to and from their stored text through one shared table, so both
 * directions stay in step.
 */
#include "models/catalog_distribution/catalog_setup_state.h"

#include "foundation/json/enum_names.h"

namespace tessavane {

namespace {

// These texts are what gets stored, so renaming one would leave values already written without a
// match when read back. A new category needs a row here as well as its enumerator in the header.
constexpr auto categoryNames = enumNames<CatalogSetupFailureCategory>(
    {"catalog setup failure category"}, {
                                            {CatalogSetupFailureCategory::network, "network"},
                                            {CatalogSetupFailureCategory::decode, "decode"},
                                            {CatalogSetupFailureCategory::database, "database"},
                                            {CatalogSetupFailureCategory::timeout, "timeout"},
                                            {CatalogSetupFailureCategory::cancelled, "cancelled"},
                                            {CatalogSetupFailureCategory::generic, "generic"},
                                        });

} // namespace

std::string_view toString(CatalogSetupFailureCategory category)
{
    return categoryNames.toString(category);
}

std::optional<CatalogSetupFailureCategory> catalogSetupFailureCategoryFromString(std::string_view text)
{
    return categoryNames.fromString(text);
}

} // namespace tessavane
