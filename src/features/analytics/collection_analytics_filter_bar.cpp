/*
 * Shows the filters of a collection query as a row of removable chips, with an origin label above
 * and a clear-all link at the end when the query came from analytics. The constructor and
 * setQuery() both go through rebuild(), which discards the old label and row and makes new ones,
 * so pointers to them hold only until the next call. Clicks change nothing here; they are passed
 * to the owner's callbacks, and the chips stay as they are until setQuery() is called.
 */
#include "features/analytics/collection_analytics_filter_bar.h"

#include "features/analytics/analytics_action_controls.h"
#include "features/collection/collection_filter_chip_button.h"
#include "foundation/localization/l10n.h"
#include "ui/accessibility/certification_ids.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessavane {
namespace {

constexpr int analyticsFilterBarSpacing = 6;

// Later, and hidden at once: the pressed chip is still inside its own signal.
void retire(QWidget* widget)
{
    if (widget) {
        widget->hide();
        widget->deleteLater();
    }
}

} // namespace

CollectionAnalyticsFilterBar::CollectionAnalyticsFilterBar(const CollectionQuery& query, OnRemove onRemove,
                                                           std::function<void()> onClearAll, QWidget* parent)
    : QWidget(parent)
    , m_onRemove(std::move(onRemove))
    , m_onClearAll(std::move(onClearAll))
    , m_column(new QVBoxLayout(this))
    , m_scroll(new DesktopPageScroll(nullptr,
                                     {.sizing = PageScrollSizing::stretched,
                                      .backdrop = PageScrollBackdrop::contentFill,
                                      .horizontal = Qt::ScrollBarAlwaysOff,
                                      .vertical = Qt::ScrollBarAlwaysOff},
                                     this))
{
    setObjectName(QStringLiteral("collection.analyticsFilterBar"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(analyticsFilterBarSpacing);
    m_column->addWidget(m_scroll);
    // This comes last because rebuild() needs the column and the scroll area in place.
    rebuild(query);
}

void CollectionAnalyticsFilterBar::setQuery(const CollectionQuery& query)
{
    rebuild(query);
}

// With a title of "Pricing", the fallback pattern gives "Analytics › Pricing".
QString CollectionAnalyticsFilterBar::originText(AnalyticsQueryOrigin origin)
{
    return QString::fromStdString(
        L10n::resolved("intelligence.analytics_origin", "Analytics › %@", {L10n::text(titleKey(origin))}));
}

void CollectionAnalyticsFilterBar::rebuild(const CollectionQuery& query)
{
    retire(m_origin);
    m_origin = nullptr;
    // The chips and the link are children of the old row, so forgetting the pointers is enough;
    // they go when the row itself is retired below.
    m_chips.clear();
    m_clearAll = nullptr;
    if (QWidget* previous = m_scroll->takeWidget()) {
        retire(previous);
    }

    const std::vector<AnalyticsFilterChip> chips = AnalyticsFilterChips::of(query);
    // An origin alone counts as content, so a query with no chips can still show the label and the
    // link.
    m_showsContent = query.analyticsOrigin || !chips.empty();
    // A bar without a parent would show as a window of its own.
    if (parentWidget() || !m_showsContent) {
        setVisible(m_showsContent);
    }
    if (!m_showsContent) {
        return;
    }

    if (query.analyticsOrigin) {
        m_origin = new QLabel(originText(*query.analyticsOrigin), this);
        m_origin->setTextFormat(Qt::PlainText);
        m_origin->setObjectName(QString(AnalyticsCertificationIDs::origin.data()));
        m_origin->setFont(TessavaneTypography::caption2());
        followBrandTextColor(m_origin, &TessavaneColor::textMuted);
        // Index 0 keeps the label above the scroll area, which has been in the column since
        // construction.
        m_column->insertWidget(0, m_origin);
    }

    m_row = new QWidget;
    m_row->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(analyticsFilterBarSpacing);
    for (const AnalyticsFilterChip& chip : chips) {
        auto* button = new CollectionFilterChipButton(
            QString::fromStdString(AnalyticsFilterChips::title(query, chip)),
            QString::fromStdString(AnalyticsCertificationIDs::chip(chip.id())), {}, m_row);
        // The chip is captured by copy, since the vector it comes from ends with this call.
        connect(button, &QAbstractButton::clicked, this, [this, chip] {
            if (m_onRemove) {
                m_onRemove(chip);
            }
        });
        m_chips.push_back(button);
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    // Without an origin there is no link, and chips can only be removed one at a time.
    if (query.analyticsOrigin) {
        m_clearAll = new AnalyticsActionLink(
            "intelligence.clear_all_filters",
            [this] {
                if (m_onClearAll) {
                    m_onClearAll();
                }
            },
            std::string(AnalyticsCertificationIDs::clearAll), m_row);
        row->addWidget(m_clearAll, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    m_scroll->setContent(m_row);
    // The height is measured once the row is complete, and again on each rebuild; with the
    // vertical scroll bar off, a taller row would be cut.
    m_scroll->setFixedHeight(m_row->sizeHint().height());
}

} // namespace tessavane
