/*
 * Shows the cards of a set by page, with controls to filter and sort them. Data comes in through
 * display, which settles the page window and hands on to render; that rebuilds the controls and
 * the card area only when snapshot, request or window changed. A click goes out through a callback
 * in m_actions, and the view follows when the owner calls display again. A callback may be unset,
 * so each is tested before use. The controls exist in a wide and a narrow form, and
 * arrangeControls picks one on each resize and rebuild.
 */
#include "features/catalog/set_detail_card_browser.h"

#include "features/catalog_browser/catalog_virtual_grid.h"
#include "foundation/localization/l10n.h"
#include "services/catalog/set_card_browse_engine.h"
#include "services/catalog/set_card_browse_texts.h"
#include "ui/accessibility/accessible_role.h"
#include "ui/buttons/tz_buttons.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/components/pagination_bar_model.h"
#include "ui/components/tz_card_tile.h"
#include "ui/components/tz_empty_state.h"
#include "ui/components/tz_filter_chip.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/components/tz_section_header.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace tessavane {
namespace {

constexpr int setBrowserSpacing = 8;
constexpr int setBrowserControlsSpacing = 12;
constexpr int setBrowserSectionSpacing = 18;
constexpr int setBrowserGridSpacing = 12;
constexpr int setBrowserEmptyInset = 18;

const char* setCardSortKey(SetCardSort sort)
{
    switch (sort) {
    case SetCardSort::setOrder:
        return "sets.sort_set_order";
    case SetCardSort::name:
        return "collection.sort_name";
    case SetCardSort::hp:
        return "card.hp";
    case SetCardSort::foilType:
        return "card.foil_type";
    case SetCardSort::rarity:
        return "card.rarity";
    }
    return "sets.sort_set_order";
}

QString setCardTypeName(const SetCardTypeCategory& category)
{
    return QString::fromStdString(SetCardBrowseTexts::displayName(category));
}

QString setTypeAccessibility(const std::string& name, std::int64_t count)
{
    return QString::fromStdString(L10n::resolved("sets.type_accessibility", "%@, %lld cards", {name, count}));
}

QString setAllTypesAccessibility(std::int64_t count)
{
    return QString::fromStdString(L10n::resolved("sets.all_type_accessibility", "All types, %lld cards", {count}));
}

// Shared by buildControls, which names the chips, and typeChip, which finds them by that name; no
// type gives "setDetails.typeChip.all".
QString setChipObjectName(const std::optional<std::string>& typeID)
{
    return QStringLiteral("setDetails.typeChip.") + (typeID ? QString::fromStdString(*typeID) : QStringLiteral("all"));
}

// Swaps `current` in the layout for `fresh`; the old widget goes once the event that replaced it has returned.
void replaceInLayout(QVBoxLayout* layout, QWidget*& current, QWidget* fresh)
{
    layout->replaceWidget(current, fresh);
    current->hide();
    current->deleteLater();
    // `current` refers to the caller's member, so m_controls or m_content points at the new widget
    // from here on, before the old one is deleted.
    current = fresh;
}

} // namespace

SetDetailCardBrowser::SetDetailCardBrowser(Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("setDetails.browser"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(setBrowserSpacing);
    // An empty placeholder, as is m_content below: replaceInLayout needs a widget already in the
    // layout to swap out on the first render.
    m_controls = new QWidget(this);
    m_layout->addWidget(m_controls);
    QFont countFont = TessavaneTypography::caption();
    countFont.setWeight(QFont::DemiBold);
    m_count = desktopBrandLabel(QString(), countFont, &TessavaneColor::textSecondary, this);
    m_count->setObjectName(QStringLiteral("setDetails.countLine"));
    setAccessibleRole(*m_count, QAccessible::Heading);
    m_layout->addWidget(m_count);
    m_content = new QWidget(this);
    m_layout->addWidget(m_content);
    m_pagination = new PaginationBarModel(PageWindow{}, this);
    m_bar = new TzPaginationBar(*m_pagination, this);
    m_bar->setObjectName(QStringLiteral("setDetails.pagination"));
    m_bar->setVisible(false);
    connect(m_pagination, &PaginationBarModel::windowWritten, this, [this](const PageWindow& window) {
        if (m_actions.page) {
            m_actions.page(window);
        }
    });
    m_layout->addWidget(m_bar);
}

SetDetailCardBrowser::~SetDetailCardBrowser() = default;

// Slices before grouping, so the sections cover one page only: if a type has 30 cards and 20 of
// them fall on this page, its section holds those 20. A selected type yields no sections, and
// buildContent then lays out a single grid without headers.
std::vector<SetCardSection> SetDetailCardBrowser::pagedSections(const SetCardBrowseSnapshot& snapshot,
                                                                const PageWindow& page)
{
    if (snapshot.selectedType) {
        return {};
    }
    return SetCardBrowseEngine::groupedSections(page.slice(snapshot.cards));
}

QString SetDetailCardBrowser::sortLabel(SetCardSort sort)
{
    return localizedText(setCardSortKey(sort));
}

QString SetDetailCardBrowser::sortAccessibilityValue(SetCardSort sort, bool ascending)
{
    return sortLabel(sort) + QStringLiteral(", ") +
           localizedText(ascending ? "sets.sort_ascending" : "sets.sort_descending");
}

// Keeps the page window in step with the cards. A changed list of ids, in content or in order,
// goes back to page index 0, while the same ids in the same order keep the page: a user on index 3
// whose new sort reorders the cards lands on 0, but new details on the same cards leave the index
// at 3.
void SetDetailCardBrowser::display(const SetCardBrowseSnapshot& snapshot, const SetCardBrowseRequest& request,
                                   const PageWindow& page)
{
    std::vector<CardID> ids;
    ids.reserve(snapshot.cards.size());
    for (const CatalogCardSummary& card : snapshot.cards) {
        ids.push_back(card.id);
    }
    PageWindow synced = page;
    if (m_visibleIDs != ids) {
        m_visibleIDs = std::move(ids);
        synced.pageIndex = 0;
    }
    synced.updateTotalCount(static_cast<std::int64_t>(snapshot.cards.size()));
    // The owner is told of an adjusted window so that its own copy matches. If it answers by
    // calling display at once, m_syncing stops that inner call from reporting again.
    if (synced != page && m_actions.page && !m_syncing) {
        // The page answers with this same snapshot at the synced window, which is then already shown.
        m_syncing = true;
        m_actions.page(synced);
        m_syncing = false;
    }
    // Runs even after the report above: if the owner has already displayed this window, the check
    // in render ends the call; if it did nothing, the cards are shown here.
    render(snapshot, request, synced);
}

void SetDetailCardBrowser::render(const SetCardBrowseSnapshot& snapshot, const SetCardBrowseRequest& request,
                                  const PageWindow& page)
{
    // A rebuild replaces the widgets, along with an open menu or the keyboard focus in them, so a
    // repeated state ends here.
    if (m_shown && m_shown->page == page && m_shown->request == request && m_shown->snapshot == snapshot) {
        return;
    }
    m_shown = Shown{snapshot, request, page};
    replaceInLayout(m_layout, m_controls, buildControls(snapshot, request));
    m_count->setText(QString::fromStdString(SetCardBrowseTexts::countLabel(snapshot, request)));
    replaceInLayout(m_layout, m_content, buildContent(snapshot, page));
    m_pagination->setWindow(page);
    m_bar->setVisible(snapshot.visibleCount != 0);
}

// Builds the chips and the type menu from the same snapshot, but only one set of sort controls,
// which arrangeControls moves to the form in use. The members set here point into the new tree and
// are replaced as a group on each rebuild.
QWidget* SetDetailCardBrowser::buildControls(const SetCardBrowseSnapshot& snapshot, const SetCardBrowseRequest& request)
{
    auto* controls = new QWidget(this);
    controls->setObjectName(QStringLiteral("setDetails.controls"));
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_wideRow = new QWidget(controls);
    // Shown only when the chips fit, so their width never holds the browser wide.
    m_wideRow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* wide = new QHBoxLayout(m_wideRow);
    wide->setContentsMargins(0, 0, 0, 0);
    wide->setSpacing(setBrowserControlsSpacing);
    m_chips = new QWidget(m_wideRow);
    m_chips->setAccessibleName(localizedText("card.tcg_type"));
    auto* chips = new QHBoxLayout(m_chips);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(setBrowserSpacing);
    const auto addChip = [&](const QString& title, std::int64_t count, bool selected, std::optional<std::string> typeID,
                             const QString& value) {
        auto* chip = new TzFilterChip(
            title, count, selected,
            [this, typeID] {
                if (m_actions.selectType) {
                    m_actions.selectType(typeID);
                }
            },
            value, m_chips);
        chip->setObjectName(setChipObjectName(typeID));
        chip->setAccessibleName(localizedText("card.tcg_type"));
        chips->addWidget(chip);
    };
    addChip(localizedText("sets.filter_all"), snapshot.searchCount, !request.typeID, std::nullopt,
            setAllTypesAccessibility(snapshot.searchCount));
    for (const SetCardTypeCount& count : snapshot.typeCounts) {
        const std::string name = SetCardBrowseTexts::displayName(count.category);
        addChip(QString::fromStdString(name), count.count, request.typeID == count.category.id, count.category.id,
                setTypeAccessibility(name, count.count));
    }
    wide->addWidget(m_chips);
    wide->addStretch(1);
    column->addWidget(m_wideRow);

    m_narrowColumn = new QWidget(controls);
    auto* narrow = new QVBoxLayout(m_narrowColumn);
    narrow->setContentsMargins(0, 0, 0, 0);
    narrow->setSpacing(setBrowserSpacing);
    m_typeMenu = new QComboBox(m_narrowColumn);
    m_typeMenu->setObjectName(QStringLiteral("setDetails.typeMenu"));
    m_typeMenu->setAccessibleName(localizedText("card.tcg_type"));
    // The empty string stands for no type; the activated handler below turns it back into nullopt.
    m_typeMenu->addItem(localizedText("sets.all_types"), QString());
    for (const SetCardTypeCount& count : snapshot.typeCounts) {
        m_typeMenu->addItem(setCardTypeName(count.category) + QStringLiteral(" (") + QString::number(count.count) +
                                QStringLiteral(")"),
                            QString::fromStdString(count.category.id));
    }
    // Index 0 is the all-types entry. A requested id without an entry gives -1 from findData,
    // which leaves the menu with no current choice.
    m_typeMenu->setCurrentIndex(request.typeID ? m_typeMenu->findData(QString::fromStdString(*request.typeID)) : 0);
    m_typeMenu->setAccessibleDescription(
        snapshot.selectedType
            ? setTypeAccessibility(SetCardBrowseTexts::displayName(*snapshot.selectedType), snapshot.visibleCount)
            : setAllTypesAccessibility(snapshot.searchCount));
    // activated is sent for a user's choice only, so setting the index in code does not call the
    // owner.
    connect(m_typeMenu, &QComboBox::activated, this, [this](int index) {
        const QString id = m_typeMenu->itemData(index).toString();
        if (m_actions.selectType) {
            m_actions.selectType(id.isEmpty() ? std::nullopt : std::optional(id.toStdString()));
        }
    });
    narrow->addWidget(m_typeMenu, 0, Qt::AlignLeft);
    column->addWidget(m_narrowColumn);

    // Set after the chips and both rows, because arrangeControls needs them all but tests only
    // this pointer to learn whether the controls exist.
    m_sortControls = buildSortControls(request, controls);
    wide->addWidget(m_sortControls);
    arrangeControls();
    return controls;
}

QWidget* SetDetailCardBrowser::buildSortControls(const SetCardBrowseRequest& request, QWidget* parent)
{
    auto* sort = new QWidget(parent);
    auto* layout = new QHBoxLayout(sort);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(setBrowserSpacing);

    m_sortMenu = new QToolButton(sort);
    m_sortMenu->setObjectName(QStringLiteral("setDetails.sort"));
    m_sortMenu->setText(sortLabel(request.sort));
    m_sortMenu->setIcon(symbolIcon("arrow.up.arrow.down"));
    m_sortMenu->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_sortMenu->setPopupMode(QToolButton::InstantPopup);
    m_sortMenu->setAccessibleName(localizedText("collection.sort"));
    m_sortMenu->setAccessibleDescription(sortAccessibilityValue(request.sort, request.ascending));
    // Parented to the button because setMenu takes no ownership; the menu is then deleted with the
    // button on a rebuild.
    auto* menu = new QMenu(m_sortMenu);
    menu->addSection(localizedText("collection.sort"));
    auto* keys = new QActionGroup(menu);
    for (const SetCardSort key : allSetCardSorts) {
        QAction* action = menu->addAction(sortLabel(key));
        action->setObjectName(QStringLiteral("setDetails.sort.") + QString::fromUtf8(toString(key)));
        action->setCheckable(true);
        action->setChecked(key == request.sort);
        keys->addAction(action);
        // triggered is sent for a user's pick but not for setChecked, so marking the current key
        // does not ask for a sort.
        connect(action, &QAction::triggered, this, [this, key] {
            if (m_actions.sort) {
                m_actions.sort(key);
            }
        });
    }
    menu->addSeparator();
    QAction* ascending = menu->addAction(localizedText("sets.sort_ascending"));
    ascending->setObjectName(QStringLiteral("setDetails.sort.ascending"));
    ascending->setCheckable(true);
    ascending->setChecked(request.ascending);
    connect(ascending, &QAction::triggered, this, [this](bool checked) {
        if (m_actions.ascending) {
            m_actions.ascending(checked);
        }
    });
    m_sortMenu->setMenu(menu);
    layout->addWidget(m_sortMenu);

    m_direction = new QToolButton(sort);
    m_direction->setObjectName(QStringLiteral("setDetails.sortDirection"));
    m_direction->setAutoRaise(true);
    m_direction->setFixedSize(28, 28);
    m_direction->setIcon(symbolIcon(request.ascending ? "arrow.up" : "arrow.down"));
    m_direction->setAccessibleName(localizedText(request.ascending ? "sets.sort_ascending" : "sets.sort_descending"));
    // The icon shows the current direction, while a click asks for the opposite. flipped is fixed
    // when the button is built, which holds because a request with the other direction makes
    // render build a new one.
    connect(m_direction, &QToolButton::clicked, this, [this, flipped = !request.ascending] {
        if (m_actions.ascending) {
            m_actions.ascending(flipped);
        }
    });
    layout->addWidget(m_direction);
    return sort;
}

// Has three outcomes: grids when cards are visible, an empty state with a clear button when the
// set has cards but none is visible (setCount 200, visibleCount 0), and a bare widget when
// setCount is 0 as well.
QWidget* SetDetailCardBrowser::buildContent(const SetCardBrowseSnapshot& snapshot, const PageWindow& page)
{
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("setDetails.cards"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(setBrowserSectionSpacing);
    // buildGrid appends to this list, once per section, so it is emptied before the first grid and
    // ends up with the page's cards in display order. The previous clear button is about to be
    // deleted, so its pointer is reset too.
    m_pageCardIDs.clear();
    m_clearFilters = nullptr;
    if (snapshot.visibleCount != 0) {
        const std::vector<SetCardSection> sections = pagedSections(snapshot, page);
        if (sections.empty()) {
            layout->addWidget(buildGrid(page.slice(snapshot.cards), content));
        }
        for (const SetCardSection& section : sections) {
            auto* block = new QWidget(content);
            auto* stack = new QVBoxLayout(block);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(setBrowserSpacing);
            const auto count = static_cast<std::int64_t>(section.cards.size());
            stack->addWidget(new TzSectionHeader(
                setCardTypeName(section.category),
                QString::fromStdString(L10n::resolved("sets.card_count", "%lld Cards", {count})), block));
            stack->addWidget(buildGrid(section.cards, block));
            layout->addWidget(block);
        }
    } else if (snapshot.setCount != 0) {
        auto* empty = new QWidget(content);
        auto* stack = new QVBoxLayout(empty);
        stack->setContentsMargins(0, setBrowserEmptyInset, 0, setBrowserEmptyInset);
        stack->setSpacing(setBrowserGridSpacing);
        auto* state = new TzEmptyState("sets.no_matching_filters", localizedText("sets.no_matching_filters_detail"),
                                       "line.3.horizontal.decrease.circle", empty);
        state->setObjectName(QStringLiteral("setDetails.empty"));
        stack->addWidget(state);
        auto* clear = new TzSecondaryButton(localizedText("sets.clear_filters"), std::nullopt, empty);
        clear->setObjectName(QStringLiteral("setDetails.clearFilters"));
        connect(clear, &QAbstractButton::clicked, this, [this] {
            if (m_actions.clearFilters) {
                m_actions.clearFilters();
            }
        });
        stack->addWidget(clear, 0, Qt::AlignHCenter);
        m_clearFilters = clear;
        layout->addWidget(empty);
    }
    return content;
}

// The handlers given to the grid own what they use, because `cards` may be a temporary slice or a
// local section that is gone once buildContent returns.
QWidget* SetDetailCardBrowser::buildGrid(const std::vector<CatalogCardSummary>& cards, QWidget* parent)
{
    CatalogVirtualGrid::Options options;
    options.minimumColumnWidth = minimumCardWidth;
    options.maximumColumnWidth = maximumCardWidth;
    options.columnSpacing = setBrowserGridSpacing;
    options.rowSpacing = setBrowserGridSpacing;
    // One tile measures the height every tile has at a width.
    auto probe = std::make_shared<TzCardTile>(TzCardTileContent{});
    // The lambda shares ownership of the parentless probe tile, which therefore lives for as long
    // as a copy of the lambda exists.
    options.cellHeight = [probe](int width) { return probe->heightForWidth(width); };
    auto* grid = new CatalogVirtualGrid(std::move(options), parent);
    auto shown = std::make_shared<std::vector<CatalogCardSummary>>(cards);
    for (const CatalogCardSummary& card : cards) {
        m_pageCardIDs.push_back(card.id);
    }
    // cardView is copied, so the handler does not reach back into this object. A blank widget
    // stands in when no view is set or the view returns null, so the grid is never handed a null
    // cell.
    grid->setCells(static_cast<int>(shown->size()), [shown, view = m_actions.cardView](int index) -> QWidget* {
        const CatalogCardSummary& card = (*shown)[static_cast<std::size_t>(index)];
        QWidget* cell = view ? view(card) : nullptr;
        return cell ? cell : new QWidget();
    });
    return grid;
}

// Chooses the form by measured width. With chips 400 wide and sort controls 160 wide, the wide
// form needs 400 + 12 + 160 = 572; at 571 the narrow one is used. Only the row around the chips
// gets hidden, not the chips themselves, so their size hint still counts while the narrow form
// shows.
void SetDetailCardBrowser::arrangeControls()
{
    if (!m_sortControls) {
        return;
    }
    // The chips at their natural width beside the sort controls, else the type menu above them.
    const bool wide =
        width() >= m_chips->sizeHint().width() + setBrowserControlsSpacing + m_sortControls->sizeHint().width();
    QWidget* target = wide ? m_wideRow : m_narrowColumn;
    // Nothing moves while the form stays the same. On a change the controls leave the old layout
    // first, and addWidget puts them last in the new one: after the stretch in the wide row, below
    // the menu in the narrow column.
    if (m_sortControls->parentWidget() != target) {
        m_sortControls->parentWidget()->layout()->removeWidget(m_sortControls);
        target->layout()->addWidget(m_sortControls);
        if (!wide) {
            target->layout()->setAlignment(m_sortControls, Qt::AlignLeft);
        }
    }
    m_wideRow->setVisible(wide);
    m_narrowColumn->setVisible(!wide);
}

void SetDetailCardBrowser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrangeControls();
}

QString SetDetailCardBrowser::countText() const
{
    return m_count->text();
}

// Searches only the current m_content, so headers in a replaced card area that still awaits
// deletion are left out. With a selected type or the empty state the result is empty.
std::vector<std::pair<QString, QString>> SetDetailCardBrowser::sectionHeaders() const
{
    std::vector<std::pair<QString, QString>> headers;
    for (const TzSectionHeader* header : m_content->findChildren<TzSectionHeader*>()) {
        headers.emplace_back(header->titleText(), header->accessoryText().value_or(QString()));
    }
    return headers;
}

TzFilterChip* SetDetailCardBrowser::typeChip(const std::optional<std::string>& typeID) const
{
    return m_chips ? m_chips->findChild<TzFilterChip*>(setChipObjectName(typeID)) : nullptr;
}

// isHidden reads the flag arrangeControls has set, so the answer holds even before the window is
// on screen.
bool SetDetailCardBrowser::showsTypeChips() const
{
    return m_wideRow && !m_wideRow->isHidden();
}

bool SetDetailCardBrowser::showsPaginationBar() const
{
    return !m_bar->isHidden();
}

} // namespace tessavane
