/*
 * Ties each match category to its stored text in one table that serves both writing and reading.
 */
#include "domain/models/recognition/recognition_match_category.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

constexpr auto texts = enumNames<RecognitionMatchCategory>({"recognition match category"},
                                                           {
                                                               {RecognitionMatchCategory::strong, "strong"},
                                                               {RecognitionMatchCategory::likely, "likely"},
                                                               {RecognitionMatchCategory::possible, "possible"},
                                                               {RecognitionMatchCategory::ambiguous, "ambiguous"},
                                                               {RecognitionMatchCategory::weak, "weak"},
                                                               {RecognitionMatchCategory::none, "none"},
                                                           });

} // namespace

std::string_view toString(RecognitionMatchCategory value)
{
    // The second argument is the text for a value the table does not list. Being the weakest
    // category, it cannot make such a value look like a match.
    return texts.toString(value, "none");
}

std::optional<RecognitionMatchCategory> recognitionMatchCategoryFromString(std::string_view text)
{
    // An empty optional is not the category none: "none" gives a filled optional holding that
    // category, while "None" gives an empty one.
    return texts.fromString(text);
}

} // namespace tessavane
