/*
 * Builds the toolbar's controls and keeps them in step with the page's model in both directions.
 * User input goes straight to the model, and the model's change signals lead back to refresh(),
 * which rewrites the controls from the model's state. A flag held during refresh() keeps the
 * search field from echoing that text back. Apart from this, arrange() moves the same three widget
 * groups between one line and two as the width changes, without creating or destroying any widget.
 */
#include "features/pricing/pricing_page_toolbar.h"

#include "features/pricing/pricing_page_view_model.h"
#include "ui/components/tz_search_field.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace tessavane {
namespace {

constexpr int searchMaximumWidth = 280;
constexpr int toolbarSpacing = 8;

// The caller adds the entries, since they depend on the loaded data. The size policy lets the
// box's size hint follow its contents when they are refilled.
QComboBox* pricingNameMenu(const char* titleKey, QWidget* parent)
{
    auto* menu = new QComboBox(parent);
    menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    menu->setAccessibleName(localizedText(titleKey));
    menu->setToolTip(localizedText(titleKey));
    return menu;
}

QAbstractButton* pricingToolbarButton(const char* key, const char* identifier, const char* help, QWidget* parent)
{
    auto* button = new QPushButton(localizedText(key), parent);
    button->setObjectName(QString::fromLatin1(identifier));
    button->setToolTip(localizedText(help));
    button->setAccessibleName(localizedText(key));
    return button;
}

} // namespace

PricingPageToolbar::PricingPageToolbar(PricingPageViewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("pricing.toolbar"));
    m_search = new TzSearchField("pricing.search_cards", std::nullopt, false, this);
    m_search->setObjectName(QStringLiteral("pricing-search"));
    m_search->setAccessibleName(localizedText("pricing.search_cards"));
    m_search->setMaximumWidth(searchMaximumWidth);
    m_search->setText(QString::fromStdString(model.scope().searchText()));
    connect(m_search, &TzSearchField::textChanged, this, [this](const QString& text) {
        // refresh() also sets this text, which can fire the signal; the flag lets only changes
        // from outside refresh() reach the scope.
        if (!m_refreshing) {
            m_model.scope().setSearchText(text.toStdString());
        }
    });

    m_filters = new QWidget(this);
    m_filters->setObjectName(QStringLiteral("pricing.filterControls"));
    auto* filters = new QHBoxLayout(m_filters);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->setSpacing(toolbarSpacing);
    m_status = new QComboBox(m_filters);
    m_status->setObjectName(QStringLiteral("pricing-status-filter"));
    m_status->setAccessibleName(localizedText("pricing.build.column_status"));
    m_status->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const PricingStatusFilter status : allPricingStatusFilters) {
        // The status travels as item data, so neither the handler below nor refresh() depends on
        // the order of the entries.
        m_status->addItem(localizedText(titleKey(status)), static_cast<int>(status));
    }
    // QComboBox emits activated for a user's choice, not for setCurrentIndex, so refresh() can
    // select an entry without writing it back and no flag is needed here.
    connect(m_status, &QComboBox::activated, this, [this](int index) {
        m_model.scope().setStatusFilter(static_cast<PricingStatusFilter>(m_status->itemData(index).toInt()));
    });
    filters->addWidget(m_status);

    m_set = pricingNameMenu("pricing.filter_set", m_filters);
    m_series = pricingNameMenu("pricing.filter_series", m_filters);
    m_foil = pricingNameMenu("pricing.filter_foil", m_filters);
    for (QComboBox* menu : {m_set, m_series, m_foil}) {
        connect(menu, &QComboBox::activated, this, [this, menu](int index) {
            // The first entry ("any") stands for no choice, never for an empty name.
            const std::optional<std::string> name =
                index <= 0 ? std::nullopt : std::optional<std::string>(menu->itemText(index).toStdString());
            // Starts from the filters held, so choosing in one menu keeps the status and the other
            // two names.
            PricingPageFilters chosen = m_model.scope().filters();
            (menu == m_set ? chosen.setName : menu == m_series ? chosen.seriesName : chosen.variantName) = name;
            m_model.scope().setFilters(chosen);
        });
        filters->addWidget(menu);
    }

    m_sort = new QToolButton(m_filters);
    m_sort->setObjectName(QStringLiteral("pricing-sort-button"));
    m_sort->setText(localizedText("pricing.sort_menu"));
    m_sort->setToolTip(localizedText("pricing.sort_menu"));
    m_sort->setPopupMode(QToolButton::InstantPopup);
    auto* sortMenu = new QMenu(m_sort);
    // The tab is looked up when the action is triggered, not when the menu is built, so one entry
    // serves both lists. Each list keeps its own sort.
    sortMenu->addAction(localizedText("collection.sort_name"), this, [this] {
        if (m_model.scope().tab() == PricingPageTab::missing) {
            m_model.toggleMissingSort(MissingPriceSortField::title);
        } else {
            m_model.ledgerListing().toggleSort(PricingLedgerSortField::title);
        }
    });
    sortMenu->addAction(localizedText("collection.sort_set"), this, [this] {
        if (m_model.scope().tab() == PricingPageTab::missing) {
            m_model.toggleMissingSort(MissingPriceSortField::setName);
        } else {
            m_model.ledgerListing().toggleSort(PricingLedgerSortField::setName);
        }
    });
    m_sort->setMenu(sortMenu);
    filters->addWidget(m_sort);

    m_clear =
        pricingToolbarButton("pricing.clear_filters", "pricing-clear-filters", "pricing.clear_filters", m_filters);
    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_model.clearFilters(); });
    filters->addWidget(m_clear);

    m_actions = new QWidget(this);
    auto* actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(toolbarSpacing);
    m_refreshMissing = pricingToolbarButton("pricing.build.refresh_missing", "pricing-refresh-missing",
                                            "pricing.build.refresh_missing", m_actions);
    // The click handler can't await the task, so it is handed to detached() with a description of
    // the work.
    connect(m_refreshMissing, &QAbstractButton::clicked, this,
            [this] { detached(m_model.refreshes().refreshMissingPrices(), "refresh the missing prices"); });
    actions->addWidget(m_refreshMissing);
    m_buildToggle = pricingToolbarButton("pricing.pricing_build", "pricing-build-toggle",
                                         "pricing.build.catalog_pricing", m_actions);
    connect(m_buildToggle, &QAbstractButton::clicked, this,
            [this] { m_model.buildMonitor().setShowBuildDetails(!m_model.buildMonitor().showBuildDetails()); });
    actions->addWidget(m_buildToggle);

    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(toolbarSpacing);
    m_firstLine = new QHBoxLayout;
    m_firstLine->setSpacing(toolbarSpacing);
    m_secondLine = new QHBoxLayout;
    m_secondLine->setSpacing(toolbarSpacing);
    lines->addLayout(m_firstLine);
    lines->addLayout(m_secondLine);
    // The width offered decides between one line and two, so the one line's width is no minimum.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Laid out as one line until the first resize measures it.
    m_twoLines = true;
    // The flag set above differs from the one-line result that the largest width always gives.
    // Without that difference arrange() would return early and leave both lines empty.
    arrange(std::numeric_limits<int>::max());

    // Connected after all controls exist, because refresh() touches nearly every one of them.
    for (const auto signal :
         {&PricingPageScope::searchTextChanged, &PricingPageScope::filtersChanged, &PricingPageScope::tabChanged}) {
        connect(&model.scope(), signal, this, &PricingPageToolbar::refresh);
    }
    connect(&model.ledgerListing(), &PricingLedgerListing::ledgerChanged, this, &PricingPageToolbar::refresh);
    connect(&model.missingList(), &PricingMissingPriceList::pageChanged, this, &PricingPageToolbar::refresh);
    connect(&model.buildMonitor(), &PricingBuildMonitor::collectionRefreshProgressChanged, this,
            &PricingPageToolbar::refresh);
    // No signal has fired yet, so this first call fills the name menus and sets the initial button
    // states.
    refresh();
}

void PricingPageToolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(event->size().width());
}

void PricingPageToolbar::arrange(int width)
{
    // The search field counts with its minimum width, as it may shrink before the filters wrap.
    // With 120 for the search, 500 for the filters, 200 for the actions and 3 * 8 for spacing, the
    // limit is 844: a width of 844 stays on one line, 843 takes two.
    const int oneLine = m_search->minimumSizeHint().width() + m_filters->sizeHint().width() +
                        m_actions->sizeHint().width() + 3 * toolbarSpacing;
    const bool twoLines = width < oneLine;
    // Most resizes don't cross the limit, and the lines are rebuilt only when one does.
    if (twoLines == m_twoLines) {
        return;
    }
    m_twoLines = twoLines;
    // takeAt hands over the layout item, which must be deleted, but deleting it leaves the widget
    // alone. The widgets keep their parents and can be added again below.
    for (QLayout* line : {static_cast<QLayout*>(m_firstLine), static_cast<QLayout*>(m_secondLine)}) {
        while (QLayoutItem* item = line->takeAt(0)) {
            delete item;
        }
    }
    // The search field has the only positive stretch on this line, so it takes spare width first,
    // up to its maximum.
    m_firstLine->addWidget(m_search, 1);
    if (!twoLines) {
        m_firstLine->addWidget(m_filters);
    }
    m_firstLine->addSpacing(toolbarSpacing);
    m_firstLine->addStretch(0);
    m_firstLine->addWidget(m_actions);
    if (twoLines) {
        m_secondLine->addWidget(m_filters);
        m_secondLine->addStretch(1);
    }
    // The vertical policy is fixed, so the parent layout has to ask for the new height when a line
    // is added or removed.
    updateGeometry();
}

void PricingPageToolbar::refreshNameMenu(QComboBox* menu, const std::vector<std::string>& names,
                                         const std::optional<std::string>& chosen)
{
    // The label is picked by comparing pointers, with foil as the fallback, so the menu passed in
    // must be one of the three members.
    const char* anyKey = menu == m_set      ? "pricing.filter_any_set"
                         : menu == m_series ? "pricing.filter_any_series"
                                            : "pricing.filter_any_foil";
    menu->clear();
    menu->addItem(localizedText(anyKey));
    for (const auto& name : names) {
        // Shown as stored, never looked up.
        menu->addItem(QString::fromStdString(name));
    }
    if (chosen) {
        // The chosen name may be absent from the lists just loaded; it is then appended so the
        // active filter stays visible. With names A and B and C chosen, the entries are any, A, B,
        // C and index 3 is selected. The test is below 1, not below 0, so a name that reads the
        // same as the "any" label isn't taken for that entry.
        int index = menu->findText(QString::fromStdString(*chosen), Qt::MatchExactly);
        if (index < 1) {
            menu->addItem(QString::fromStdString(*chosen));
            index = menu->count() - 1;
        }
        menu->setCurrentIndex(index);
    } else {
        menu->setCurrentIndex(0);
    }
    // A menu without names stays usable while a choice is held, so the user can still go back to
    // "any".
    menu->setEnabled(!names.empty() || chosen.has_value());
}

void PricingPageToolbar::refresh()
{
    m_refreshing = true;
    const PricingPageScope& scope = m_model.scope();
    // Compared first, so text the user has just typed, which is already in the scope, isn't
    // written back into the field.
    if (m_search->text().toStdString() != scope.searchText()) {
        m_search->setText(QString::fromStdString(scope.searchText()));
    }
    const PricingPageFilters& filters = scope.filters();
    // findData gives -1 for a status with no entry, which would leave the box without a selection.
    m_status->setCurrentIndex(m_status->findData(static_cast<int>(filters.status)));
    refreshNameMenu(m_set, m_model.availableSetNames(), filters.setName);
    refreshNameMenu(m_series, m_model.availableSeriesNames(), filters.seriesName);
    refreshNameMenu(m_foil, m_model.availableVariantNames(), filters.variantName);
    m_clear->setVisible(scope.isFilterActive());
    // Mirrors the conditions on count and progress under which refreshMissingPrices() would return
    // without doing anything.
    m_refreshMissing->setEnabled(m_model.ledgerListing().ledger().summary.missingItemCount >= 1 &&
                                 !m_model.buildMonitor().collectionRefreshProgress().isRunning);
    // Cleared last, after every control has been written, so that user edits reach the scope
    // again.
    m_refreshing = false;
}

} // namespace tessavane
