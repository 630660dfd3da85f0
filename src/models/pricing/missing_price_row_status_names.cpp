/*
 * Turns a price row's status into its text and back, and builds the title key and the identity a
 * list needs for a row. One constant table serves toString and the reverse lookup, so the two
 * directions agree. The title keys come from a switch of their own, so a new status needs an entry
 * in the table and a case there.
 */
#include "models/pricing/missing_price_row_status_names.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

constexpr auto missingPriceRowStatusNames =
    enumNames<MissingPriceRowStatus>({}, {
                                             {MissingPriceRowStatus::missing, "missing"},
                                             {MissingPriceRowStatus::neverChecked, "neverChecked"},
                                             {MissingPriceRowStatus::refreshing, "refreshing"},
                                             {MissingPriceRowStatus::retryLater, "retryLater"},
                                             {MissingPriceRowStatus::noPriceAvailable, "noPriceAvailable"},
                                             {MissingPriceRowStatus::failed, "failed"},
                                             {MissingPriceRowStatus::priced, "priced"},
                                         });

} // namespace

std::string_view toString(MissingPriceRowStatus status)
{
    return missingPriceRowStatusNames.toString(status);
}

std::optional<MissingPriceRowStatus> missingPriceRowStatusFromString(std::string_view text)
{
    return missingPriceRowStatusNames.fromString(text);
}

std::string_view missingPriceRowStatusTitleKey(MissingPriceRowStatus status)
{
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // out a status added without a title. A value outside the enum also ends at the last return,
    // with the title of a priced row.
    switch (status) {
    case MissingPriceRowStatus::missing:
        return "pricing.build.row_missing";
    case MissingPriceRowStatus::neverChecked:
        return "pricing.build.row_never_checked";
    case MissingPriceRowStatus::refreshing:
        return "pricing.build.row_refreshing";
    case MissingPriceRowStatus::retryLater:
        return "pricing.build.row_retry_later";
    case MissingPriceRowStatus::noPriceAvailable:
        return "pricing.build.row_no_price";
    case MissingPriceRowStatus::failed:
        return "pricing.build.row_failed";
    case MissingPriceRowStatus::priced:
        break;
    }
    return "pricing.build.row_priced";
}

std::string missingCatalogPriceRowID(const MissingCatalogPriceRow& row)
{
    // The bar is written with or without a variant: card "c1" gives "c1|" alone and "c1|v2" with
    // variant "v2", so the two rows stay apart in one list.
    return row.cardID.rawValue() + "|" + (row.variantID ? row.variantID->rawValue() : std::string());
}

} // namespace tessavane
