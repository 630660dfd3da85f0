/*
 * Puts two plain-text labels in one row with a stretch between them, which pushes the value to the
 * right edge.
 */
#include "features/analytics/analytics_stat_row.h"

#include "features/analytics/analytics_fonts.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tessavane {
namespace {

constexpr int statRowMinimumGap = 8;

} // namespace

AnalyticsStatRow::AnalyticsStatRow(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_value(new QLabel(value, this))
{
    // As plain text, a label or value that happens to contain markup is shown literally.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(AnalyticsFonts::caption());
    followBrandTextColor(m_label, &TessavaneColor::textMuted);
    m_value->setTextFormat(Qt::PlainText);
    m_value->setFont(AnalyticsFonts::captionSemibold());
    m_value->setWordWrap(true);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    followBrandTextColor(m_value, &TessavaneColor::textPrimary);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_label, 0, Qt::AlignTop);
    // The stretch can shrink to nothing, so this fixed gap is what still separates a long value
    // from the label.
    row->addSpacing(statRowMinimumGap);
    row->addStretch(1);
    row->addWidget(m_value, 0, Qt::AlignTop);
}

} // namespace tessavane
