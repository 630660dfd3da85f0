/*
 * Runs the evolution browser page: search and filter menus on top, then a loading bar, a message
 * or the family grid with its page controls. Until the first show there is only a spinner; that
 * show makes the view model, builds the widgets and starts a load. User actions go to the model's
 * setters, and the model's change signals lead to the refresh methods, which read the model again
 * and rewrite the widgets. Filters, page and editor session thus live in the model, while the page
 * keeps the layout state it derives from the width of its scrolled column.
 */
#include "features/evolution/evolved_pokemon_view.h"

#include "features/evolution/evolution_chain_editor_view.h"
#include "features/evolution/evolution_family_card_presentation.h"
#include "features/evolution/evolution_family_grid.h"
#include "features/evolution/evolved_pokemon_view_model.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_names.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/components/page_search_field.h"
#include "ui/components/tz_empty_state.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// Room for two 504-point cards and their 16-point gap, 1024 together; a third would need 1544.
constexpr int browserMaximumContentWidth = 1080;
// Taken on the left and on the right, so twice this is the 24 points of
// EvolutionChainLayout::contentPadding. The two have to change together, or the grid would pick
// its form from a wrong width.
constexpr int browserPadding = 12;
constexpr int browserSpacing = 18;
// Above this many pages the jump menu is left out and the previous and next buttons remain: 30
// pages get the menu, 31 do not.
constexpr int browserMaximumPageMenuPages = 30;
constexpr int browserMenuRowWidth = 640;

// A filter menu's button: its title over the value in force, on the elevated surface.
class EvolutionFilterButton final : public QToolButton {
public:
    EvolutionFilterButton(QString title, QWidget* parent)
        : QToolButton(parent)
        , m_title(std::move(title))
    {
        setPopupMode(QToolButton::InstantPopup);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(m_title);
    }

    // Painting uses m_value, not the button's text; the text and the accessible description are
    // kept in step for whatever reads the widget instead of its pixels.
    void setValue(const QString& value)
    {
        m_value = value;
        setText(value);
        setAccessibleDescription(value);
        update();
    }
    const QString& value() const { return m_value; }

    // The height follows what paintEvent draws: a caption line, 2 points, a body line and an inset
    // of 10 at top and bottom. With lines of 14 and 18 that is 54. The vertical policy is Fixed,
    // so the layout keeps to this height.
    QSize sizeHint() const override
    {
        const int height = QFontMetrics(TessavaneTypography::caption()).height() + 2 +
                           QFontMetrics(TessavaneTypography::body()).height() + 20;
        return {180, height};
    }
    QSize minimumSizeHint() const override { return {120, sizeHint().height()}; }

protected:
    // Draws the whole button without the base class, so no native frame or menu arrow appears. A
    // value too long for the width ends in an ellipsis.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintTessavaneSurface(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                              underMouse() ? TessavaneColor::hoverSurface() : TessavaneColor::surfaceElevated(), 12,
                              false);
        const QRect content = rect().adjusted(10, 10, -10, -10);
        const QFontMetrics captionMetrics(TessavaneTypography::caption());
        painter.setFont(TessavaneTypography::caption());
        painter.setPen(TessavaneColor::textMuted());
        painter.drawText(QRect(content.left(), content.top(), content.width(), captionMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, m_title);
        const QFontMetrics bodyMetrics(TessavaneTypography::body());
        painter.setFont(TessavaneTypography::body());
        painter.setPen(TessavaneColor::textPrimary());
        painter.drawText(
            QRect(content.left(), content.top() + captionMetrics.height() + 2, content.width(), bodyMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, bodyMetrics.elidedText(m_value, Qt::ElideRight, content.width()));
    }

private:
    QString m_title;
    QString m_value;
};

QString browserText(std::string_view key)
{
    return localizedText(key);
}

// Pairs a filter value with the key of its text. The key is resolved when a menu is filled, not
// when the static lists below are made. The order of a list is the order of its menu.
template <typename Choice> struct BrowserChoice {
    Choice choice;
    const char* key;
};

const std::vector<BrowserChoice<EvolutionOwnershipFilter>>& ownershipChoices()
{
    static const std::vector<BrowserChoice<EvolutionOwnershipFilter>> choices{
        {EvolutionOwnershipFilter::any, "evolution.any_ownership"},
        {EvolutionOwnershipFilter::anyOwned, "evolution.any_owned"},
        {EvolutionOwnershipFilter::allOwned, "evolution.all_owned"},
        {EvolutionOwnershipFilter::missingMembers, "evolution.missing_members"},
        {EvolutionOwnershipFilter::noneOwned, "evolution.none_owned"}};
    return choices;
}

const std::vector<BrowserChoice<EvolutionSort>>& sortChoices()
{
    static const std::vector<BrowserChoice<EvolutionSort>> choices{
        {EvolutionSort::name, "evolution.sort_name"},
        {EvolutionSort::length, "evolution.sort_length"},
        {EvolutionSort::mostOwned, "evolution.sort_most_owned"},
        {EvolutionSort::leastOwned, "evolution.sort_least_owned"},
        {EvolutionSort::setOrder, "evolution.sort_set_order"}};
    return choices;
}

const std::vector<BrowserChoice<EvolutionBrowseScope>>& scopeChoices()
{
    static const std::vector<BrowserChoice<EvolutionBrowseScope>> choices{
        {EvolutionBrowseScope::allCatalog, "evolution.all_pokemon"},
        {EvolutionBrowseScope::collection, "evolution.owned_pokemon"},
        {EvolutionBrowseScope::wishlist, "evolution.wishlist"}};
    return choices;
}

const std::vector<BrowserChoice<EvolutionLengthFilter>>& lengthChoices()
{
    static const std::vector<BrowserChoice<EvolutionLengthFilter>> choices{
        {EvolutionLengthFilter::all, "evolution.all_lengths"},
        {EvolutionLengthFilter::twoStage, "evolution.two_stage"},
        {EvolutionLengthFilter::threeStage, "evolution.three_stage"}};
    return choices;
}

const std::vector<BrowserChoice<EvolutionCompletionFilter>>& completionChoices()
{
    static const std::vector<BrowserChoice<EvolutionCompletionFilter>> choices{
        {EvolutionCompletionFilter::all, "evolution.all"},
        {EvolutionCompletionFilter::complete, "evolution.all_represented_owned"},
        {EvolutionCompletionFilter::inProgress, "evolution.in_progress"},
        {EvolutionCompletionFilter::notStarted, "evolution.not_started"}};
    return choices;
}

// Gives an empty text for a value the list lacks, so a new enum value needs an entry in its list,
// or the button shows no value and the menu cannot offer it.
template <typename Choice> QString choiceTitle(const std::vector<BrowserChoice<Choice>>& choices, Choice value)
{
    for (const auto& choice : choices) {
        if (choice.choice == value) {
            return browserText(choice.key);
        }
    }
    return {};
}

QString pageStatusText(std::int64_t page, std::int64_t pageCount)
{
    return QString::fromStdString(L10n::resolved("evolution.page_status", "Page %lld of %lld", {page, pageCount}));
}

} // namespace

EvolvedPokemonView::EvolvedPokemonView(std::optional<EvolutionBrowserDependencies> dependencies,
                                       Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_dependencies(std::move(dependencies))
    , m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("evolution.page"));
    setWindowTitle(browserText("evolution.title"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_pageLoading = new QProgressBar(this);
    m_pageLoading->setObjectName(QStringLiteral("evolution.pageLoading"));
    m_pageLoading->setRange(0, 0);
    m_pageLoading->setTextVisible(false);
    m_pageLoading->setMaximumWidth(160);
    m_outer->addWidget(m_pageLoading, 1, Qt::AlignCenter);

    // The closure is handed to the notification center, so it reaches the page through a guarded
    // pointer. Before the first show there is no model and a notification does nothing; the load
    // at that show covers it.
    const QPointer<EvolvedPokemonView> self(this);
    const auto reload = [self](const Notification&) {
        if (self && self->m_model) {
            detached(self->runLoad(), "load the evolution browser");
        }
    };
    if (auto* center = m_dependencies ? m_dependencies->notifications : nullptr) {
        m_observers = {center->addObserver(NotificationName::catalogClassificationDidChange, reload),
                       // The menus' Refresh command is the page's refresh action.
                       center->addObserver(NotificationName::desktopRefresh, reload)};
    }
}

// Tokens exist only when the constructor found a notification center, so the dependencies are
// present whenever the loop runs. The editor was given the model by reference and the model is a
// child of this page, so the editor is deleted here, before the base destructor deletes the
// children.
EvolvedPokemonView::~EvolvedPokemonView()
{
    for (const NotificationCenter::Token token : m_observers) {
        m_dependencies->notifications->removeObserver(token);
    }
    delete m_editorView;
}

// Without dependencies the page stays on its spinner. Otherwise the model is made before
// buildContent, which connects to it, and each show starts a load, the later ones on the same
// model and widgets.
void EvolvedPokemonView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_dependencies) {
        return;
    }
    if (!m_model) {
        m_model = new EvolvedPokemonViewModel(*m_dependencies, this);
        buildContent();
    }
    detached(runLoad(), "load the evolution browser");
}

void EvolvedPokemonView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, such as a minimized window, and leaves the
    // generation alone. A hide by the program itself moves it on by one.
    if (m_model && !event->spontaneous()) {
        m_model->setLoadGeneration(m_model->loadGeneration() + 1);
    }
}

QCoro::Task<void> EvolvedPokemonView::runLoad()
{
    const QPointer<EvolvedPokemonView> self(this);
    co_await m_model->load();
    if (!self) {
        co_return;
    }
}

void EvolvedPokemonView::retry()
{
    if (m_model) {
        detached(runLoad(), "load the evolution browser");
    }
}

// Only sets a fresh session on the model; the view is opened by refreshEditor, which is connected
// to the model's editorChanged signal.
void EvolvedPokemonView::createChain()
{
    if (m_model) {
        m_model->setEditor(EvolutionChainEditorSession());
    }
}

// Runs once, after the model exists. The widgets are made before the signals are connected, and
// the two refreshes at the end fill them from the model's present state. refreshMenus needs the
// menus that buildFilters registers, and refreshMainArea needs the message area and the grid.
void EvolvedPokemonView::buildContent()
{
    m_pageLoading->hide();
    auto* column = new QWidget();
    auto* columnLayout = new QHBoxLayout(column);
    columnLayout->setContentsMargins(browserPadding, browserPadding, browserPadding, browserPadding);
    m_content = new QWidget(column);
    m_content->setObjectName(QStringLiteral("evolution.content"));
    m_content->setMaximumWidth(browserMaximumContentWidth);
    // Only the vertical alignment: a horizontally aligned item is laid at its size hint's width while its height is
    // asked for the whole width, so a family grid got the height of two columns and drew one, clipping the rest.
    // Without it the content takes the width up to its maximum and still starts at the left.
    columnLayout->addWidget(m_content, 1, Qt::AlignTop);
    // eventFilter picks the card form and the menu rows from the width of this column, which the
    // page's own resize event would not tell.
    column->installEventFilter(this);

    auto* stack = new QVBoxLayout(m_content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(browserSpacing);
    stack->addWidget(buildHeader(m_content));
    stack->addWidget(buildFilters(m_content));
    m_errorLine =
        desktopBrandLabel(QString(), TessavaneTypography::caption(), &TessavaneColor::textSecondary, m_content);
    m_errorLine->setObjectName(QStringLiteral("evolution.errorLine"));
    stack->addWidget(m_errorLine);

    m_firstLoad = new QProgressBar(m_content);
    m_firstLoad->setObjectName(QStringLiteral("evolution.firstLoad"));
    m_firstLoad->setRange(0, 0);
    m_firstLoad->setTextVisible(false);
    stack->addWidget(m_firstLoad);
    m_message = new QWidget(m_content);
    m_message->setObjectName(QStringLiteral("evolution.message"));
    auto* message = new QVBoxLayout(m_message);
    message->setContentsMargins(0, 0, 0, 0);
    message->setSpacing(8);
    stack->addWidget(m_message);

    m_familyArea = new QWidget(m_content);
    auto* area = new QVBoxLayout(m_familyArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(12);
    m_families = new EvolutionFamilyListModel(this);
    m_grid = new EvolutionFamilyGrid(m_familyArea);
    // The list is still empty, so this call and setActions make no cards; the first ones come from
    // refreshPage, with the actions in place.
    m_grid->setModel(m_families);
    EvolutionFamilyCard::Actions actions;
    actions.onOpenCard = [this](const CardID& card) {
        if (m_environment.openCard) {
            m_environment.openCard(card);
        }
    };
    actions.onOpen = [](const std::optional<PokemonID>&) {};
    m_grid->setActions(std::move(actions));
    area->addWidget(m_grid);
    area->addWidget(buildPageControls(m_familyArea));
    stack->addWidget(m_familyArea);
    stack->addStretch(1);

    m_outer->addWidget(new DesktopPageScroll(
                           column, [] { return TessavaneColor::background(); }, false, this),
                       1);

    connect(m_model, &EvolvedPokemonViewModel::familiesChanged, this, &EvolvedPokemonView::refreshMainArea);
    connect(m_model, &EvolvedPokemonViewModel::loadStateChanged, this, &EvolvedPokemonView::refreshMainArea);
    connect(m_model, &EvolvedPokemonViewModel::filtersChanged, this, &EvolvedPokemonView::refreshMenus);
    connect(m_model, &EvolvedPokemonViewModel::optionsChanged, this, &EvolvedPokemonView::refreshMenus);
    connect(m_model, &EvolvedPokemonViewModel::pageChanged, this, &EvolvedPokemonView::refreshPage);
    connect(m_model, &EvolvedPokemonViewModel::editorChanged, this, &EvolvedPokemonView::refreshEditor);
    refreshMenus();
    refreshMainArea();
}

QWidget* EvolvedPokemonView::buildHeader(QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(desktopBrandLabel(browserText("evolution.subtitle"), TessavaneTypography::body(),
                                        &TessavaneColor::textSecondary, header));
    auto* create = new QPushButton(symbolIcon("plus"), browserText("evolution.create_chain"), header);
    create->setObjectName(QStringLiteral("evolution.createChain"));
    connect(create, &QPushButton::clicked, this, &EvolvedPokemonView::createChain);
    layout->addWidget(create, 0, Qt::AlignLeft);
    return header;
}

// Makes the button with an empty menu and files it under its name, the key by which refreshMenus,
// arrangeMenuRow and menu look it up. It adds the button to no layout; that is left to the caller.
QToolButton* EvolvedPokemonView::filterMenu(const std::string& name, const char* titleKey, QWidget* parent)
{
    auto* button = new EvolutionFilterButton(browserText(titleKey), parent);
    button->setObjectName(QString::fromStdString("evolution.menu." + name));
    button->setMenu(new QMenu(button));
    m_menus[name] = button;
    return button;
}

QWidget* EvolvedPokemonView::buildFilters(QWidget* parent)
{
    auto* filters = new QWidget(parent);
    auto* layout = new QVBoxLayout(filters);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto* searchRow = new TessavaneSurface(&TessavaneColor::surfaceElevated, 12, false, filters);
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(12, 12, 12, 12);
    searchLayout->setSpacing(8);
    auto* magnifier = new QLabel(searchRow);
    magnifier->setPixmap(symbolPixmap("magnifyingglass", 16, TessavaneColor::textSecondary()));
    searchLayout->addWidget(magnifier);
    m_search = new QLineEdit(searchRow);
    markPageSearchField(*m_search);
    m_search->setObjectName(QStringLiteral("evolution.search"));
    m_search->setFrame(false);
    m_search->setPlaceholderText(browserText("evolution.search_prompt"));
    m_search->setAccessibleName(browserText("evolution.search_prompt"));
    // refreshMenus writes the model's text into this field, which fires this signal too. The
    // comparison stops there, so only text that differs from the model's counts as a filter change
    // and goes back to page 1.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.toStdString() != m_model->searchText()) {
            m_model->setSearchText(text.toStdString());
            applyFilterChange();
        }
    });
    searchLayout->addWidget(m_search, 1);
    layout->addWidget(searchRow);

    auto* menus = new QWidget(filters);
    m_menuGrid = new QGridLayout(menus);
    m_menuGrid->setContentsMargins(0, 0, 0, 0);
    m_menuGrid->setSpacing(8);
    const std::pair<const char*, const char*> rowMenus[] = {{"series", "evolution.series"},
                                                            {"set", "evolution.set"},
                                                            {"ownership", "evolution.ownership"},
                                                            {"sort", "evolution.sort"}};
    for (const auto& [name, key] : rowMenus) {
        filterMenu(name, key, menus);
    }
    // The loop only made and registered the four buttons; this first call puts them in the grid.
    // One row holds until a resize of the column says otherwise.
    arrangeMenuRow(true);
    layout->addWidget(menus);

    m_moreFilters = new QToolButton(filters);
    m_moreFilters->setObjectName(QStringLiteral("evolution.moreFilters"));
    m_moreFilters->setText(browserText("evolution.more_filters"));
    m_moreFilters->setCheckable(true);
    m_moreFilters->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_moreFilters->setArrowType(Qt::RightArrow);
    layout->addWidget(m_moreFilters, 0, Qt::AlignLeft);
    m_moreFiltersGroup = new QWidget(filters);
    auto* more = new QGridLayout(m_moreFiltersGroup);
    more->setContentsMargins(0, 8, 0, 0);
    more->setSpacing(8);
    const std::pair<const char*, const char*> moreMenus[] = {
        {"scope", "evolution.scope"}, {"length", "evolution.length"}, {"completion", "evolution.completion"}};
    int index = 0;
    // These menus are registered like the four above, so refreshMenus keeps them filled while the
    // group is folded away.
    for (const auto& [name, key] : moreMenus) {
        more->addWidget(filterMenu(name, key, m_moreFiltersGroup), 0, index++);
    }
    m_moreFiltersGroup->hide();
    connect(m_moreFilters, &QToolButton::toggled, this, [this](bool expanded) {
        m_moreFilters->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        m_moreFiltersGroup->setVisible(expanded);
    });
    layout->addWidget(m_moreFiltersGroup);
    return filters;
}

// Builds the controls without values: refreshPage writes the texts, enables the buttons and fills
// the page menu. The size menu is filled here once, since its entries do not depend on the page
// shown.
QWidget* EvolvedPokemonView::buildPageControls(QWidget* parent)
{
    auto* controls = new QWidget(parent);
    controls->setObjectName(QStringLiteral("evolution.pageControls"));
    auto* layout = new QVBoxLayout(controls);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_pageRange =
        desktopBrandLabel(QString(), TessavaneTypography::caption(), &TessavaneColor::textSecondary, controls);
    m_pageRange->setObjectName(QStringLiteral("evolution.pageRange"));
    m_pageStatus =
        desktopBrandLabel(QString(), TessavaneTypography::caption(), &TessavaneColor::textSecondary, controls);
    m_pageStatus->setObjectName(QStringLiteral("evolution.pageStatus"));
    layout->addWidget(m_pageRange);
    layout->addWidget(m_pageStatus);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    m_previous = new QPushButton(browserText("evolution.previous_page"), controls);
    m_previous->setObjectName(QStringLiteral("evolution.previousPage"));
    // The page is read at the click, not captured, so the step starts from the page then in force.
    // refreshPage disables the button on page 1, where the result would be 0.
    connect(m_previous, &QPushButton::clicked, this, [this] { m_model->setPage(m_model->currentPage().page - 1); });
    m_next = new QPushButton(browserText("evolution.next_page"), controls);
    m_next->setObjectName(QStringLiteral("evolution.nextPage"));
    connect(m_next, &QPushButton::clicked, this, [this] { m_model->setPage(m_model->currentPage().page + 1); });
    row->addWidget(m_previous);
    row->addWidget(m_next);
    m_pageSize = new EvolutionFilterButton(browserText("evolution.page_size"), controls);
    m_pageSize->setObjectName(QStringLiteral("evolution.pageSize"));
    auto* sizes = new QMenu(m_pageSize);
    for (const std::int64_t size : EvolutionChainPager::pageSizes) {
        sizes->addAction(QString::fromStdString(L10n::resolved("evolution.page_size_value", "%lld", {size})), this,
                         [this, size] { m_model->selectPageSize(size); });
    }
    m_pageSize->setMenu(sizes);
    row->addWidget(m_pageSize);
    m_pageMenu = new EvolutionFilterButton(QString(), controls);
    m_pageMenu->setObjectName(QStringLiteral("evolution.pageMenu"));
    m_pageMenu->setMenu(new QMenu(m_pageMenu));
    row->addWidget(m_pageMenu);
    row->addStretch(1);
    layout->addLayout(row);
    return controls;
}

// The common end of a filter or search change. A page number belongs to the list it was chosen in,
// so the page goes back to 1 before the filters are applied: page 7 of the old list may not exist
// in the new one.
void EvolvedPokemonView::applyFilterChange()
{
    m_model->setPage(1);
    m_model->refreshFilters();
}

// Rewrites the filter menus from the model and puts the value in force on each button. Every entry
// calls its model setters and then applyFilterChange, so an entry itself need not deal with the
// page.
void EvolvedPokemonView::refreshMenus()
{
    using Item = std::pair<QString, std::function<void()>>;
    const auto fill = [this](const std::string& name, const QString& value, const std::vector<Item>& items) {
        // The cast holds because m_menus takes only buttons made by filterMenu; the class has no
        // Q_OBJECT, so qobject_cast cannot be used for it. A name that was not registered throws
        // at this lookup.
        auto* button = static_cast<EvolutionFilterButton*>(m_menus.at(name));
        button->setValue(value);
        QMenu* menu = button->menu();
        menu->clear();
        for (const auto& [title, choose] : items) {
            // The action outlives the items list, so it keeps its own copy of the closure.
            menu->addAction(title, this, [this, choose = choose] {
                choose();
                applyFilterChange();
            });
        }
    };
    // Refers to the view model itself, not to a local object, so the entries that capture it can
    // still use it after this method returns.
    EvolvedPokemonViewModel& model = *m_model;

    QString seriesValue = browserText("evolution.all_series");
    std::vector<Item> series{{browserText("evolution.all_series"), [&model] {
                                  model.setSeriesID(std::nullopt);
                                  model.setSetID(std::nullopt);
                              }}};
    for (const auto& option : model.seriesOptions()) {
        // The second test lets only the first matching option name the button, should an
        // identifier occur twice. With no match the button keeps reading as all series.
        if (model.seriesID() == option.id && seriesValue == browserText("evolution.all_series")) {
            seriesValue = QString::fromStdString(option.name);
        }
        series.emplace_back(QString::fromStdString(option.name), [&model, id = option.id] {
            model.setSeriesID(id);
            // Dropped here and in the all-series entry, or a set chosen under the earlier series
            // would stay in force under the new one.
            model.setSetID(std::nullopt);
        });
    }
    fill("series", seriesValue, series);

    QString setValue = browserText("evolution.all_sets");
    std::vector<Item> sets{{browserText("evolution.all_sets"), [&model] { model.setSetID(std::nullopt); }}};
    for (const auto& option : model.setOptions()) {
        if (model.setID() == option.id && setValue == browserText("evolution.all_sets")) {
            setValue = QString::fromStdString(option.name);
        }
        sets.emplace_back(QString::fromStdString(option.name), [&model, id = option.id] { model.setSetID(id); });
    }
    fill("set", setValue, sets);

    // Builds the entries of the fixed lists. The setter is a pointer to a member, so one closure
    // form serves all five enum types.
    const auto choices = [&model](const auto& list, auto setter) {
        std::vector<Item> items;
        for (const auto& choice : list) {
            items.emplace_back(browserText(choice.key),
                               [&model, setter, value = choice.choice] { (model.*setter)(value); });
        }
        return items;
    };
    fill("ownership", choiceTitle(ownershipChoices(), model.ownership()),
         choices(ownershipChoices(), &EvolvedPokemonViewModel::setOwnership));
    fill("sort", choiceTitle(sortChoices(), model.sort()), choices(sortChoices(), &EvolvedPokemonViewModel::setSort));
    fill("scope", choiceTitle(scopeChoices(), model.scope()),
         choices(scopeChoices(), &EvolvedPokemonViewModel::setScope));
    fill("length", choiceTitle(lengthChoices(), model.length()),
         choices(lengthChoices(), &EvolvedPokemonViewModel::setLength));
    fill("completion", choiceTitle(completionChoices(), model.completion()),
         choices(completionChoices(), &EvolvedPokemonViewModel::setCompletion));
    // setText moves the cursor to the end, so the field is written only when it differs, which
    // leaves the user's typing undisturbed.
    if (m_search->text().toStdString() != model.searchText()) {
        m_search->setText(QString::fromStdString(model.searchText()));
    }
}

// Replaces the content of the message area with a state and one button: retry after a failure,
// else chain creation. m_messageState then points to the new state.
void EvolvedPokemonView::showMessage(const std::string& titleKey, const QString& detail, const std::string& symbol,
                                     bool retry)
{
    QLayout* layout = m_message->layout();
    // takeAt hands the item over without deleting its widget, so both are deleted here.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_messageState = new TzEmptyState(titleKey, detail, symbol, m_message);
    m_messageState->setObjectName(QStringLiteral("evolution.messageState"));
    layout->addWidget(m_messageState);
    auto* action = new QPushButton(retry ? browserText("ui.retry") : browserText("evolution.create_chain"), m_message);
    action->setObjectName(retry ? QStringLiteral("evolution.retry") : QStringLiteral("evolution.emptyCreateChain"));
    connect(action, &QPushButton::clicked, this, retry ? &EvolvedPokemonView::retry : &EvolvedPokemonView::createChain);
    static_cast<QVBoxLayout*>(layout)->addWidget(action, 0, Qt::AlignHCenter);
    m_message->show();
}

// Decides what fills the space under the filters. The areas are hidden first, then the cases are
// tried in order: failure, first load, empty result, families. The early returns keep it to one
// area at a time, and a failure wins even when families were loaded before.
void EvolvedPokemonView::refreshMainArea()
{
    const EvolvedPokemonViewModel& model = *m_model;
    const bool failed = model.loadFailure().has_value();
    const QString error = model.errorMessage() ? QString::fromStdString(*model.errorMessage()) : QString();
    m_errorLine->setText(error);
    // This line is for errors that leave the rest of the page in use; after a failed load the
    // message area speaks instead.
    m_errorLine->setVisible(!error.isEmpty() && !failed);
    m_firstLoad->hide();
    m_message->hide();
    m_familyArea->hide();
    // The old state widget may still sit in the hidden area; with the pointer cleared, emptyState
    // and showsFailure no longer answer for it.
    m_messageState = nullptr;
    if (failed) {
        showMessage("evolution.load_failed", browserText("evolution.load_failed_detail"),
                    "externaldrive.badge.exclamationmark", true);
        // showMessage has just given the state its general name. This one replaces it and is what
        // showsFailure tests, so it has to come after the call.
        m_messageState->setObjectName(QStringLiteral("evolution.failure"));
        return;
    }
    // Only the first load clears the space. A later one falls through and keeps the families or
    // the empty message on screen.
    if (model.isLoading() && !model.didLoad()) {
        m_firstLoad->show();
        return;
    }
    if (const auto message = model.emptyMessage()) {
        QString detail = browserText(*message);
        if (model.catalogFamilyCount() == 0) {
            detail += "\n" + browserText("evolution.empty_catalog_detail");
        }
        showMessage("evolution.title", detail, "arrow.triangle.branch", false);
        return;
    }
    m_familyArea->show();
    refreshPage();
}

// Shows the model's current page. setFamilies resets the list model at each call, so the cards are
// made again even when the page is the same. The find-mine flag is set before it, so the new cards
// are built once, already with the right flag.
void EvolvedPokemonView::refreshPage()
{
    const auto page = m_model->currentPage();
    m_grid->setFindMine(m_model->findMyEvolutions());
    m_families->setFamilies(page.items);
    m_pageRange->setText(QString::fromStdString(L10n::resolved("evolution.page_range", "%lld\u2013%lld of %lld",
                                                               {page.rangeStart, page.rangeEnd, page.total})));
    m_pageStatus->setText(pageStatusText(page.page, page.pageCount));
    // Page 1 of 3 leaves only the next button enabled, page 3 of 3 only the previous one; a single
    // page disables both.
    m_previous->setEnabled(page.page >= 2);
    m_next->setEnabled(page.page < page.pageCount);
    static_cast<EvolutionFilterButton*>(m_pageSize)
        ->setValue(QString::fromStdString(L10n::resolved("evolution.page_size_value", "%lld", {m_model->pageSize()})));
    const bool offersPages = page.pageCount >= 2 && page.pageCount <= browserMaximumPageMenuPages;
    m_pageMenu->setVisible(offersPages);
    QMenu* pages = m_pageMenu->menu();
    // Cleared even when the menu is not offered, so no entries of an earlier page count remain.
    pages->clear();
    if (offersPages) {
        static_cast<EvolutionFilterButton*>(m_pageMenu)->setValue(pageStatusText(page.page, page.pageCount));
        for (std::int64_t number = 1; number <= page.pageCount; ++number) {
            pages->addAction(pageStatusText(number, page.pageCount), this,
                             [this, number] { m_model->setPage(number); });
        }
    }
}

// Brings the editor view in line with the model's session. A session without a view opens one, and
// a view without a session is told to close. When both or neither exist nothing is done, so a
// repeated signal opens no second editor.
void EvolvedPokemonView::refreshEditor()
{
    if (m_model->editor() && !m_editorView) {
        m_editorView = new EvolutionChainEditorView(*m_model, this);
        m_editorView->open();
    } else if (!m_model->editor() && m_editorView) {
        m_editorView->closeForModel();
    }
}

// Wide gives columns 0 to 3 of row 0. Narrow takes index / 2 as the row and index % 2 as the
// column, so ownership, at index 2, goes to row 1, column 0. The four menus have to be registered
// before, or the lookup throws.
void EvolvedPokemonView::arrangeMenuRow(bool wide)
{
    m_wideMenuRow = wide;
    const char* names[] = {"series", "set", "ownership", "sort"};
    for (int index = 0; index < 4; ++index) {
        QToolButton* button = m_menus.at(names[index]);
        // Takes the button out of its old cell before it gets the new one; on the first call it is
        // in none and this does nothing.
        m_menuGrid->removeWidget(button);
        m_menuGrid->addWidget(button, wide ? 0 : index / 2, wide ? index : index % 2);
    }
}

// buildContent installs this filter on the column alone, which is what the cast to QWidget rests
// on. A resize that changes just the height leaves the form and the menus as they are. The event
// is passed on, so the column still handles it.
bool EvolvedPokemonView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        const double width = static_cast<QWidget*>(watched)->width();
        if (width != m_contentWidth) {
            m_contentWidth = width;
            if (m_grid) {
                // The full column width goes in, because isHorizontal takes the padding off
                // itself: 528 leaves 504 and gives the horizontal form, 527 does not. The cards
                // are made again only when the form changes.
                m_grid->setHorizontal(EvolutionChainLayout::isHorizontal(m_contentWidth));
            }
            // The four menus share one row from 640 points of content on, else two rows of two.
            const bool wide = std::min<double>(m_contentWidth, browserMaximumContentWidth + 2 * browserPadding) -
                                  2 * browserPadding >=
                              browserMenuRowWidth;
            // A column of 664 leaves 640 once the padding is off and gets one row; 663 gets two.
            if (wide != m_wideMenuRow) {
                arrangeMenuRow(wide);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

EvolutionChainEditorView* EvolvedPokemonView::editorView() const
{
    return m_editorView;
}

// isHidden reads the area's own flag, so the answer holds even while the page itself is off
// screen. Before the first show there is no area and the result is null.
TzEmptyState* EvolvedPokemonView::emptyState() const
{
    return m_message && !m_message->isHidden() ? m_messageState : nullptr;
}

// Tells a failure from an empty result by the object name that refreshMainArea gives the state
// after a failed load, so that name is part of the logic and not just a label.
bool EvolvedPokemonView::showsFailure() const
{
    return m_messageState && m_messageState->objectName() == QStringLiteral("evolution.failure") &&
           !m_message->isHidden();
}

// Null for an unknown name, where the lookups in refreshMenus and arrangeMenuRow throw.
QToolButton* EvolvedPokemonView::menu(const std::string& name) const
{
    const auto found = m_menus.find(name);
    return found == m_menus.end() ? nullptr : found->second;
}

} // namespace tessavane
