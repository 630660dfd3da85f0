/*
 * Shows the place of the selected scan among the reviewable ones and steps to its neighbours. sync
 * reads the navigation from the model and draws it, while a click goes through step, which asks
 * the model to select by position. The bar keeps no position of its own, so after a step it
 * changes only when its owner calls sync again.
 */
#include "features/scanner/desktop_scan_review_navigation_bar.h"

#include "features/scanner/desktop_scan_import_view_model.h"
#include "foundation/localization/l10n.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tessavane {

DesktopScanReviewNavigationBar::DesktopScanReviewNavigationBar(DesktopScanImportViewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_label(new QLabel(this))
    , m_previous(new QPushButton(localizedText("desktop.previous_review"), this))
    , m_next(new QPushButton(localizedText("desktop.next_review"), this))
{
    setObjectName("scanReview.navigation");
    m_label->setObjectName("scanReview.navigationLabel");
    m_label->setFont(TessavaneTypography::callout());
    followBrandTextColor(m_label, TessavaneColor::textSecondary);
    m_previous->setObjectName("scanReview.previous");
    m_previous->setToolTip(m_previous->text());
    m_next->setObjectName("scanReview.next");
    m_next->setToolTip(m_next->text());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    layout->addSpacing(8);
    layout->addStretch(1);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);

    connect(m_previous, &QPushButton::clicked, this, [this] { step(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { step(1); });
    sync();
}

void DesktopScanReviewNavigationBar::sync()
{
    const auto navigation = m_model.review().reviewNavigation();
    // Set before the early return, so a bar with nothing to navigate is hidden together with its
    // old text.
    setVisible(navigation.has_value());
    if (!navigation) {
        return;
    }
    // The label counts from one: index 0 of 3 is shown as 1 of 3. At index 2 of 3 the test 2 < 2
    // fails and Next is disabled.
    m_label->setText(QString::fromStdString(
        L10n::resolved("desktop.review_of", "Review %lld of %lld", {navigation->index + 1, navigation->count})));
    const bool disabled = m_model.review().reviewActionsDisabled();
    m_previous->setEnabled(navigation->index >= 1 && !disabled);
    m_next->setEnabled(navigation->count > 0 && navigation->index < navigation->count - 1 && !disabled);
}

void DesktopScanReviewNavigationBar::step(int direction)
{
    // Read again: the list may have moved since the bar was drawn.
    const auto navigation = m_model.review().reviewNavigation();
    if (!navigation) {
        return;
    }
    // A step past either end is ignored here. Held actions are not tested, because
    // selectReviewable does that itself.
    if (direction < 0 && navigation->index > 0) {
        m_model.review().selectReviewable(navigation->index - 1);
    } else if (direction > 0 && navigation->count > 0 && navigation->index < navigation->count - 1) {
        m_model.review().selectReviewable(navigation->index + 1);
    }
}

} // namespace tessavane
