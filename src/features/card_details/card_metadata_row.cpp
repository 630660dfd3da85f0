/*
 * Builds a row with a title label of fixed width and, when there is text to show, a value label
 * that takes the rest of the width. The title is made in both cases; without a value the
 * constructor hides the row and leaves early.
 */
#include "features/card_details/card_metadata_row.h"

#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tessavane {

CardMetadataRow::CardMetadataRow(const std::string& titleKey, const std::optional<std::string>& value,
                                 double labelWidth, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cardDetails.row.") + QString::fromStdString(titleKey));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const QString title = localizedText(titleKey);
    m_title = new QLabel(title, this);
    QFont titleFont = TessavaneTypography::caption();
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    followBrandTextColor(m_title, &TessavaneColor::textSecondary);
    // The cast drops the fraction: 96.8 becomes 96.
    m_title->setFixedWidth(static_cast<int>(labelWidth));
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_title, 0, Qt::AlignTop);
    if (!value || value->empty()) {
        // Nothing of the row shows and it takes no space.
        setVisible(false);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        // Leaving here keeps m_value null and sets no accessible name or description.
        return;
    }
    m_value = new QLabel(QString::fromStdString(*value), this);
    m_value->setObjectName(QStringLiteral("cardDetails.row.value"));
    m_value->setFont(TessavaneTypography::body());
    // Keeps Qt from treating a value that looks like markup as rich text.
    m_value->setTextFormat(Qt::PlainText);
    m_value->setWordWrap(true);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_value, 1, Qt::AlignTop);
    setAccessibleName(title);
    setAccessibleDescription(m_value->text());
}

} // namespace tessavane
