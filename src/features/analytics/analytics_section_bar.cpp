/*
 * Shows one chip per offered section in a grid that reflows with the width, above a button whose
 * menu switches the visibility fields. The model holds the state: chips and switches only write to
 * it, and its signals lead back to refreshing both. The offered sections and the chips are
 * parallel lists filled together, so an index found in one is valid in the other. Replacing the
 * chips resets the remembered column count before placing them, because placement does nothing
 * while that count is unchanged.
 */
#include "features/analytics/analytics_section_bar.h"

#include "features/analytics/analytics_fonts.h"
#include "features/analytics/analytics_section_context.h"
#include "features/analytics/collection_analytics_view_model.h"
#include "ui/components/tz_filter_chip.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"

#include <QGridLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {
namespace {

// The order here is the order of the menu's switches, and a field gets a switch only by being
// listed.
constexpr std::array<bool AnalyticsVisibility::*, 5> visibilityFields{
    &AnalyticsVisibility::collector, &AnalyticsVisibility::completion, &AnalyticsVisibility::pricing,
    &AnalyticsVisibility::trading, &AnalyticsVisibility::grading};

} // namespace

AnalyticsSectionBar::AnalyticsSectionBar(CollectionAnalyticsViewModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_grid(new QWidget(this))
    , m_gridLayout(new QGridLayout(m_grid))
    , m_customize(new QToolButton(this))
{
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setHorizontalSpacing(spacing);
    m_gridLayout->setVerticalSpacing(spacing);

    m_customize->setText(localizedText(AnalyticsVisibilityPreference::menuTitleKey));
    m_customize->setFont(AnalyticsFonts::captionSemibold());
    m_customize->setAutoRaise(true);
    m_customize->setPopupMode(QToolButton::InstantPopup);
    m_customize->setCursor(Qt::PointingHandCursor);
    followBrandTextColor(m_customize, &TessavaneColor::accent);
    auto* menu = new QMenu(m_customize);
    for (bool AnalyticsVisibility::*field : visibilityFields) {
        QAction* toggle = menu->addAction(localizedText(AnalyticsVisibilityPreference::toggleLabelKey(field)));
        toggle->setCheckable(true);
        connect(toggle, &QAction::toggled, this, [this, field](bool on) {
            // An equal value is dropped, so a toggle that merely mirrors the model is not written
            // back to it.
            if (!m_model || m_model->visibility().*field == on) {
                return;
            }
            // One field changes on a copy, so the other switches keep their values when the whole
            // visibility is set.
            AnalyticsVisibility changed = m_model->visibility();
            changed.*field = on;
            m_model->setVisibility(changed);
        });
        m_switches.emplace_back(field, toggle);
    }
    m_customize->setMenu(menu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_grid);
    // The row starts without a parent and is adopted by the layout. Its null entry becomes a
    // stretch that keeps the button at the leading edge.
    layout->addWidget(AnalyticsSectionParts::row({m_customize, nullptr}, 0, nullptr));

    if (m_model) {
        connect(m_model, &CollectionAnalyticsViewModel::sectionChanged, this, &AnalyticsSectionBar::rebuildChips);
        connect(m_model, &CollectionAnalyticsViewModel::visibilityChanged, this, [this] {
            rebuildChips();
            syncSwitches();
        });
    }
    // The first fill is made by hand, since the signals report only later changes; without a model
    // it is the only fill until a resize.
    rebuildChips();
    syncSwitches();
}

std::vector<AnalyticsDashboardSection> AnalyticsSectionBar::offeredSections(const AnalyticsVisibility* visibility)
{
    std::vector<AnalyticsDashboardSection> offered;
    for (const AnalyticsDashboardSection section : allAnalyticsDashboardSections) {
        if (!visibility || CollectionAnalyticsViewModel::sectionIsVisible(section, *visibility)) {
            offered.push_back(section);
        }
    }
    return offered;
}

TzFilterChip* AnalyticsSectionBar::chip(AnalyticsDashboardSection section) const
{
    // The position among the offered sections is also the chip's index; a section that is not
    // offered gives null.
    const auto found = std::find(m_offered.begin(), m_offered.end(), section);
    return found == m_offered.end() ? nullptr : m_chips[static_cast<std::size_t>(found - m_offered.begin())];
}

QAction* AnalyticsSectionBar::visibilityAction(bool AnalyticsVisibility::*field) const
{
    for (const auto& [known, action] : m_switches) {
        if (known == field) {
            return action;
        }
    }
    return nullptr;
}

void AnalyticsSectionBar::rebuildChips()
{
    const auto offered = offeredSections(m_model ? &m_model->visibility() : nullptr);
    // With the same sections on offer only the selection moves, so a chip whose press caused the
    // change stays alive while its action is still running.
    if (offered == m_offered && !m_chips.empty()) {
        for (std::size_t index = 0; index < m_chips.size(); ++index) {
            m_chips[index]->setSelected(m_model && m_model->section() == offered[index]);
        }
        return;
    }
    for (TzFilterChip* old : m_chips) {
        AnalyticsSectionParts::discard(old);
    }
    m_chips.clear();
    m_offered = offered;
    for (const AnalyticsDashboardSection section : m_offered) {
        auto* chip = new TzFilterChip(
            localizedText(labelKey(section)), std::nullopt, m_model && m_model->section() == section,
            [this, section] {
                if (m_model) {
                    m_model->setSection(section);
                }
            },
            std::nullopt, m_grid);
        chip->setObjectName(QStringLiteral("analytics.section.") + QString::fromUtf8(toString(section).data()));
        chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_chips.push_back(chip);
    }
    // Zero never equals a computed count, which is at least 1, so the new chips are placed even
    // when the width has not changed.
    m_columns = 0;
    placeChips();
}

void AnalyticsSectionBar::syncSwitches()
{
    for (const auto& [field, action] : m_switches) {
        // Blocking the signals keeps setChecked from running the toggle handler during a refresh.
        const QSignalBlocker blocker(action);
        action->setChecked(m_model ? m_model->visibility().*field : true);
    }
}

void AnalyticsSectionBar::placeChips()
{
    const int width = std::max(m_grid->width(), minimumChipWidth);
    // One extra spacing is added because n chips have only n - 1 gaps. A width of 336 gives 342 /
    // 114 = 3 columns, exactly 3 * 108 + 2 * 6; a width of 335 gives 2.
    const int columns = std::max(1, (width + spacing) / (minimumChipWidth + spacing));
    if (columns == m_columns) {
        return;
    }
    m_columns = columns;
    for (TzFilterChip* chip : m_chips) {
        m_gridLayout->removeWidget(chip);
    }
    // A grid layout keeps its column count after its widgets are removed, so columns left from a
    // wider arrangement would go on claiming a share of the width.
    for (int column = 0; column < m_gridLayout->columnCount(); ++column) {
        m_gridLayout->setColumnStretch(column, 0);
    }
    for (std::size_t index = 0; index < m_chips.size(); ++index) {
        m_gridLayout->addWidget(m_chips[index], static_cast<int>(index) / columns, static_cast<int>(index) % columns);
        // A child created under an already visible parent stays hidden until it is shown.
        m_chips[index]->show();
    }
    for (int column = 0; column < columns; ++column) {
        m_gridLayout->setColumnStretch(column, 1);
    }
}

void AnalyticsSectionBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChips();
}

} // namespace tessavane
