/*
 * Shows how much of a set is owned as a row of counts and percentage, a progress bar and a row of
 * optional extras. The constructor builds each widget once; setState then only rewrites texts and
 * toggles visibility, so the pointers the accessors hand out stay the same between updates. Counts
 * and percentage both pass through SetCompletionFigures::of, so the visible texts, the bar and the
 * accessible description speak of the same mode. percentLabel and percentHighlighted read back
 * what the last setState left hidden, so they mean something only after it has run.
 */
#include "features/catalog/set_completion_panel.h"

#include "features/catalog/set_completion_figures.h"
#include "foundation/localization/l10n.h"
#include "foundation/money/money_formatter.h"
#include "models/collection/collection_totals.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/components/tz_progress_bar.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>

namespace tessavane {
namespace {

QFont completionFont(QFont font, bool semibold)
{
    if (semibold) {
        font.setWeight(QFont::DemiBold);
    }
    return font;
}

// Wrapping is switched off so that a figure stays on one row next to its neighbours.
QLabel* completionLine(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent)
{
    QLabel* label = desktopBrandLabel(text, font, color, parent);
    label->setWordWrap(false);
    return label;
}

// Puts a caption before a value label and takes that label over as a child, so hiding the returned
// pair hides both, while the caller's pointer still serves to change the text.
QWidget* completionPair(const char* labelKey, QLabel* value, QWidget* parent)
{
    auto* pair = new QWidget(parent);
    auto* layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(
        completionLine(localizedText(labelKey), TessavaneTypography::caption(), &TessavaneColor::textSecondary, pair));
    value->setParent(pair);
    layout->addWidget(value);
    return pair;
}

} // namespace

SetCompletionPanel::SetCompletionPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("setDetails.completion"));
    setAccessibleName(localizedText("collection.completion"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* counts = new QHBoxLayout();
    counts->setSpacing(8);
    m_count = completionLine(QString(), completionFont(TessavaneTypography::title2(), false),
                             &TessavaneColor::textPrimary, this);
    m_dot = completionLine(QStringLiteral("·"), TessavaneTypography::headline(), &TessavaneColor::textMuted, this);
    // Two labels hold the same percentage in different colours; setState shows one of them at
    // most, so neither has to change colour.
    m_percent = completionLine(QString(), completionFont(TessavaneTypography::headline(), false),
                               &TessavaneColor::accent, this);
    m_percentComplete = completionLine(QString(), completionFont(TessavaneTypography::headline(), false),
                                       &TessavaneColor::highlight, this);
    m_percentCaption =
        completionLine(localizedText("collection.completion"), completionFont(TessavaneTypography::caption(), true),
                       &TessavaneColor::textSecondary, this);
    // The labels use different fonts, so they are lined up on their baselines rather than on their
    // centres.
    for (QLabel* label : {m_count, m_dot, m_percent, m_percentComplete, m_percentCaption}) {
        counts->addWidget(label, 0, Qt::AlignBaseline);
    }
    counts->addStretch(1);
    layout->addLayout(counts);

    m_bar = new TzProgressBar(0, false, 8, std::nullopt, this);
    layout->addWidget(m_bar);

    m_metrics = new QWidget(this);
    auto* metrics = new QHBoxLayout(m_metrics);
    metrics->setContentsMargins(0, 0, 0, 0);
    metrics->setSpacing(12);
    m_physical = completionLine(QString(), completionFont(TessavaneTypography::caption(), true),
                                &TessavaneColor::textPrimary, m_metrics);
    m_physicalPair = completionPair("collection.physical_owned", m_physical, m_metrics);
    m_ownedValue = completionLine(QString(), completionFont(TessavaneTypography::caption(), true),
                                  &TessavaneColor::highlight, m_metrics);
    m_ownedValuePair = completionPair("pricing.owned_value", m_ownedValue, m_metrics);
    metrics->addWidget(m_physicalPair);
    metrics->addWidget(m_ownedValuePair);
    metrics->addStretch(1);
    layout->addWidget(m_metrics);
}

std::optional<QString> SetCompletionPanel::percentText(const SetCompletionSummary& summary, CompletionMode mode)
{
    const auto text = MoneyFormatter::percent(SetCompletionFigures::of(summary, mode).percentage);
    return text ? std::optional(QString::fromStdString(*text)) : std::nullopt;
}

// With 45 of 120 owned, a percentage text of "37.5%" and 52 physical copies, the result is "45 /
// 120, 37.5%, 52"; a missing percentage or collection drops out together with its separator.
QString SetCompletionPanel::accessibilityValue(const SetCompletionSummary& summary, CompletionMode mode,
                                               const std::optional<SetCollectionCount>& collection)
{
    const SetCompletionFigures figures = SetCompletionFigures::of(summary, mode);
    QStringList parts{QString::number(figures.owned) + QStringLiteral(" / ") + QString::number(figures.total)};
    if (const auto percent = percentText(summary, mode); percent && !percent->isEmpty()) {
        parts << *percent;
    }
    if (collection) {
        parts << QString::number(collection->totalPhysical);
    }
    return parts.join(QStringLiteral(", "));
}

// Tests isHidden rather than isVisible, which would also be false whenever the panel or a parent
// is not on screen.
QLabel* SetCompletionPanel::percentLabel() const
{
    if (m_percent->isHidden() && m_percentComplete->isHidden()) {
        return nullptr;
    }
    return m_percentComplete->isHidden() ? m_percent : m_percentComplete;
}

bool SetCompletionPanel::percentHighlighted() const
{
    return !m_percentComplete->isHidden();
}

void SetCompletionPanel::setState(const SetCompletionSummary& summary, CompletionMode mode,
                                  const std::optional<SetCollectionCount>& collection,
                                  const std::optional<std::string>& ownedValue)
{
    const SetCompletionFigures figures = SetCompletionFigures::of(summary, mode);
    m_count->setText(
        QString::fromStdString(L10n::resolved("%lld / %lld", "%lld / %lld", {figures.owned, figures.total})));
    const auto percent = percentText(summary, mode);
    // The dot, the figure and the caption depend on the percentage text, while the bar takes its
    // fraction from the counts: 40 of 250 without a percentage still sets the bar to 0.16.
    m_dot->setVisible(percent.has_value());
    // Completion is judged by the counts, not by the percentage: 120 of 120 picks the highlight
    // label, 0 of 0 the accent one.
    m_percent->setVisible(percent && !figures.complete());
    m_percentComplete->setVisible(percent && figures.complete());
    m_percentCaption->setVisible(percent.has_value());
    m_percent->setText(percent.value_or(QString()));
    m_percentComplete->setText(percent.value_or(QString()));
    m_bar->setProgress(figures.progress());
    m_bar->setComplete(figures.complete());

    m_physicalPair->setVisible(collection.has_value());
    m_physical->setText(collection ? QString::fromStdString(L10n::resolved("%lld", "%lld", {collection->totalPhysical}))
                                   : QString());
    m_ownedValuePair->setVisible(ownedValue.has_value());
    m_ownedValue->setText(ownedValue ? QString::fromStdString(*ownedValue) : QString());
    // The row is hidden as a whole when neither extra is known, so the layout keeps no gap for it
    // below the bar.
    m_metrics->setVisible(collection || ownedValue);
    setAccessibleDescription(accessibilityValue(summary, mode, collection));
}

} // namespace tessavane
