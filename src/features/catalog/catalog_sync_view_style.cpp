/*
 * Makes the labels, columns and rows that give the catalog sharing views one look. The label
 * makers share one helper for font, wrapping and colour, and the colour setters can change a
 * label's colour afterwards. New labels belong to the parent passed in, while a new column has no
 * owner until the caller places it.
 */
#include "features/catalog/catalog_sync_view_style.h"

#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>

namespace tessavane::CatalogSyncViewStyle {
namespace {

// The colour is passed as a function, not as a value, so it can be asked for again later.
QLabel* label(QWidget* parent, const QFont& font, QColor (*color)(), bool wraps)
{
    auto* text = new QLabel(parent);
    text->setFont(font);
    text->setWordWrap(wraps);
    followBrandTextColor(text, color);
    return text;
}

} // namespace

QLabel* caption(QWidget* parent)
{
    return label(parent, TessavaneTypography::caption(), &TessavaneColor::textSecondary, true);
}

QLabel* digits(QWidget* parent)
{
    // This Qt has no switch for tabular digits; the usual desktop fonts draw them so by default.
    return label(parent, TessavaneTypography::caption(), &TessavaneColor::textSecondary, false);
}

QLabel* body(QWidget* parent)
{
    return label(parent, TessavaneTypography::body(), &TessavaneColor::textPrimary, false);
}

QLabel* headline(QWidget* parent)
{
    return label(parent, TessavaneTypography::headline(), &TessavaneColor::textPrimary, true);
}

void setTextColor(QLabel& label, bool muted)
{
    if (muted) {
        followBrandTextColor(&label, &TessavaneColor::textMuted);
    } else {
        // This is the colour that caption and digits start with; a body or headline label does not
        // get its primary colour back this way.
        followBrandTextColor(&label, &TessavaneColor::textSecondary);
    }
}

void setWarningColor(QLabel& label)
{
    followBrandTextColor(&label, &TessavaneColor::warning);
}

void tintAccent(QProgressBar& bar)
{
    followBrandColor(&bar, QPalette::Highlight, &TessavaneColor::accent);
}

QVBoxLayout* stack(int spacing)
{
    // Created without a parent: the caller has to install it on a widget or add it to another
    // layout.
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

void addLabeledRow(QBoxLayout& layout, QLabel& title, QLabel& value)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    value.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(&title, 0, Qt::AlignBaseline);
    // The stretch takes the spare width, which pushes the value to the far edge.
    row->addStretch(1);
    row->addWidget(&value, 0, Qt::AlignBaseline);
    layout.addLayout(row);
}

} // namespace tessavane::CatalogSyncViewStyle
