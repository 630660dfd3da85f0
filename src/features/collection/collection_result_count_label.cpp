/*
 * Shows a localized result count; the constructor fixes name, font and colour, and later updates
 * replace only the number and its text.
 */
#include "features/collection/collection_result_count_label.h"

#include "foundation/localization/l10n.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

namespace tessavane {

CollectionResultCountLabel::CollectionResultCountLabel(std::int64_t count, QWidget* parent)
    : QLabel(parent)
    , m_count(count)
{
    setObjectName("collection.resultCount");
    setFont(TessavaneTypography::caption());
    setText(QString::fromStdString(L10n::Collection::resultCount(count)));
    followBrandTextColor(this, &TessavaneColor::textSecondary);
}

void CollectionResultCountLabel::setCount(std::int64_t count)
{
    // An unchanged count skips the text lookup. Past this check number and text change together,
    // so they stay in step.
    if (count == m_count) {
        return;
    }
    m_count = count;
    setText(QString::fromStdString(L10n::Collection::resultCount(count)));
}

} // namespace tessavane
