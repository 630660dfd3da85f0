/*
 * Shows one page of a set's card records as clickable rows, with a filter menu, a header and a
 * pagination bar. The view keeps no filter or row data of its own: menu choices and page changes
 * go to the model, and the model's signals bring them back through the refresh methods. The model
 * is made at the first showing with services, so every method that can run earlier checks for it.
 * Waiting work runs in small coroutines that hold the model through a QPointer. Opened cards are
 * recorded in the model first, which lets a later reload close their page.
 */
#include "features/intelligence/missing_cards_view.h"

#include "features/artwork/catalog_image_view.h"
#include "features/intelligence/missing_cards_view_model.h"
#include "foundation/money/money_formatter.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "models/artwork/catalog_artwork_path.h"
#include "services/images/image_cache_manager.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/components/pagination_bar_model.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

constexpr int missingCardsPadding = 24;
constexpr int missingPictureWidth = 44;
constexpr int missingPictureHeight = 62;

// The small picture is asked for first, with the large one of the same card as its sibling path.
// The remote address follows the same preference: the small image, or the large one when the
// summary has no small one.
CatalogImageViewConfiguration missingCardPicture(const CatalogCardSummary& summary)
{
    CatalogImageViewConfiguration configuration;
    configuration.relativePath = ImageCacheManager::relativePath(summary.id, ImageKind::cardSmall);
    configuration.siblingRelativePath = ImageCacheManager::relativePath(summary.id, ImageKind::cardLarge);
    configuration.remoteURL = summary.smallImageURL ? summary.smallImageURL : summary.largeImageURL;
    const auto parsed = CatalogArtworkPath::parse(configuration.relativePath);
    // The kind is read back from the path just built, and a path that does not parse counts as a
    // small card picture.
    configuration.kind = parsed ? parsed->kind : ImageKind::cardSmall;
    configuration.missingPlaceholder = summary.missingArtworkPlaceholder();
    configuration.allowsRemoteFetch = true;
    configuration.requestPriority = CatalogRequestPriority::interactive;
    configuration.fallbackPolicy = CardArtworkFallbackPolicy::catalogOnly;
    configuration.scale = CatalogImageScale::fill;
    configuration.showsUnavailableCaption = false;
    return configuration;
}

// The tint is a function that is called once, here. The pixmap keeps the colour it was drawn with.
QLabel* missingSymbol(const char* name, int size, QColor (*tint)(), QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(symbolPixmap(name, size, tint()));
    return label;
}

} // namespace

MissingCardRow::MissingCardRow(const MissingCardRecord& record, QWidget* parent)
    : QWidget(parent)
    , m_cardID(record.summary.id)
{
    setObjectName(QStringLiteral("analytics.missing.card.") + QString::fromStdString(m_cardID.rawValue()));
    // Needed for keyPressEvent() to be reached: a plain QWidget takes no keyboard focus by
    // default. StrongFocus accepts it by Tab and by click.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);

    auto* picture = new CatalogImageView(this);
    picture->setFixedSize(missingPictureWidth, missingPictureHeight);
    picture->setConfiguration(missingCardPicture(record.summary));
    row->addWidget(picture, 0, Qt::AlignVCenter);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    const QString name = QString::fromStdString(record.summary.name);
    lines->addWidget(desktopBrandLabel(name, TessavaneTypography::body(), &TessavaneColor::textPrimary, this));
    m_detail = desktopBrandLabel(detailText(record.summary), TessavaneTypography::caption(), &Theme::secondary, this);
    lines->addWidget(m_detail);
    // A price without a currency, a currency without a price, or an amount the formatter gives no
    // text for all end the same way: no line is added and m_price stays null.
    if (record.cachedPrice && record.cachedCurrency) {
        if (const auto price = MoneyFormatter::display(record.cachedPrice, *record.cachedCurrency)) {
            m_price =
                desktopBrandLabel(QString::fromStdString(*price), TessavaneTypography::caption(), &Theme::gold, this);
            lines->addWidget(m_price);
        }
    }
    // Only the text column stretches, so it takes the spare width and the star and chevron stay at
    // the right edge in every row, whatever the length of the name.
    row->addLayout(lines, 1);
    if (record.isWishlisted) {
        m_star = missingSymbol("star.fill", 14, &Theme::gold, this);
        row->addWidget(m_star, 0, Qt::AlignVCenter);
    }
    row->addWidget(missingSymbol("chevron.right", 12, &TessavaneColor::textMuted, this), 0, Qt::AlignVCenter);
    setAccessibleName(name);
}

QString MissingCardRow::detailText(const CatalogCardSummary& summary)
{
    return QString::fromStdString(summary.collectorNumber.value_or(std::string()) + " \u00B7 " +
                                  summary.rarityName.value_or(std::string()));
}

// The click counts on release and only inside the row. Qt sends the release to the widget that got
// the press even when the pointer has left it, so the bounds check lets the user drag away to
// cancel.
void MissingCardRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// Gives the keyboard the same effect as a click. Return is the main key and Enter the one on the
// number pad, which Qt reports separately. Other keys go on to the base class, which leaves them
// for the parent widgets.
void MissingCardRow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

MissingCardsView::MissingCardsView(SetID setID, std::optional<SetIntelligenceServices> services,
                                   CatalogNavigationContext navigation, QWidget* parent,
                                   std::optional<CompletionMode> completionMode)
    : QWidget(parent)
    , m_setID(std::move(setID))
    , m_completionMode(completionMode)
    , m_services(std::move(services))
    , m_navigation(std::move(navigation))
{
    setObjectName(QStringLiteral("analytics.missing.root"));
    // Must come before the title label below, which takes its text from windowTitle().
    setWindowTitle(localizedText("intelligence.missing_cards"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* body = new QWidget();
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(missingCardsPadding, missingCardsPadding, missingCardsPadding, missingCardsPadding);
    bodyLayout->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->addWidget(desktopBrandLabel(windowTitle(), TessavaneTypography::title2(), &TessavaneColor::textPrimary, body),
                   1);
    m_filterButton = new QToolButton(body);
    m_filterButton->setObjectName(QStringLiteral("analytics.missing.filters"));
    m_filterButton->setText(localizedText("collection.sort"));
    m_filterButton->setIcon(symbolIcon("arrow.up.arrow.down"));
    m_filterButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_filterButton->setPopupMode(QToolButton::InstantPopup);
    m_filterButton->setAccessibleName(localizedText("collection.filters"));
    top->addWidget(m_filterButton, 0, Qt::AlignVCenter);
    bodyLayout->addLayout(top);

    QFont headerFont = TessavaneTypography::caption();
    headerFont.setWeight(QFont::DemiBold);
    m_header = desktopBrandLabel(QString(), headerFont, &TessavaneColor::textSecondary, body);
    m_header->setObjectName(QStringLiteral("analytics.missing.header"));
    bodyLayout->addWidget(m_header);
    m_error = desktopBrandLabel(QString(), TessavaneTypography::caption(), &TessavaneColor::error, body);
    m_error->setObjectName(QStringLiteral("analytics.missing.error"));
    m_error->hide();
    bodyLayout->addWidget(m_error);
    m_list = new QWidget(body);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    bodyLayout->addWidget(m_list);
    bodyLayout->addStretch(1);
    outer->addWidget(new DesktopPageScroll(
                         body, [] { return TessavaneColor::background(); }, false, this),
                     1);

    m_pagination = new PaginationBarModel(PageWindow{}, this);
    m_bar = new TzPaginationBar(*m_pagination, this);
    m_bar->setObjectName(QStringLiteral("analytics.missing.pagination"));
    m_bar->hide();
    outer->addWidget(m_bar, 0, Qt::AlignHCenter);
    // A page picked in the bar goes to the model and not straight to the rows. The model's
    // pageChanged then sets the window here and rebuilds the rows, so the bar and the list follow
    // the same page.
    connect(m_pagination, &PaginationBarModel::windowWritten, this, [this](const PageWindow& window) {
        if (m_model) {
            m_model->setPage(window);
        }
    });
    m_pagination->setOnPageSizeChange([this](std::int64_t size) {
        detached(persistPageSize(size), "store the page size of the missing cards screen");
    });

    // The order matters: refreshMenu() uses the actions that buildMenu() creates, and buildMenu()
    // attaches the menu to the filter button made above. With no model yet, these calls hide the
    // header and tick the entries of a default filter.
    buildMenu();
    refreshHeader();
    refreshMenu();

    const QPointer<MissingCardsView> self(this);
    if (auto* center = m_services ? m_services->notifications : nullptr) {
        // The callback holds a QPointer instead of this, so a call after the view is gone does
        // nothing. A change before the first showing is skipped because appear() loads the records
        // anyway. The false keeps the user on the current page.
        m_collectionObserver = center->addObserver(NotificationName::collectionDidChange, [self](const Notification&) {
            if (self && self->m_model) {
                detached(self->reload(false), "reload the missing cards screen");
            }
        });
    }
}

// Uses the same test as the constructor, so an observer is removed exactly when there was a centre
// to add it to.
MissingCardsView::~MissingCardsView()
{
    if (auto* center = m_services ? m_services->notifications : nullptr) {
        center->removeObserver(m_collectionObserver);
    }
}

// Each action is stored beside the value it stands for, so refreshMenu() can tick entries by
// comparing values. The handlers use triggered, which setChecked() does not emit; refreshing the
// ticks therefore never runs a choice again.
void MissingCardsView::buildMenu()
{
    m_menu = new QMenu(this);
    QMenu* scopes = m_menu->addMenu(localizedText("intelligence.scope"));
    // An action group is exclusive by default, so ticking one scope clears the others. The sort
    // group below works the same way.
    auto* scopeGroup = new QActionGroup(this);
    const std::pair<const char*, MissingCardScope> scopeChoices[] = {{"intelligence.scope_all", MissingCardScope::all},
                                                                     {"search.owned_only", MissingCardScope::owned},
                                                                     {"collection.missing", MissingCardScope::missing}};
    for (const auto& [key, scope] : scopeChoices) {
        QAction* action = scopes->addAction(localizedText(key));
        action->setCheckable(true);
        scopeGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, scope] { chooseScope(scope); });
        m_scopes.emplace_back(action, scope);
    }
    QMenu* sorts = m_menu->addMenu(localizedText("collection.sort"));
    auto* sortGroup = new QActionGroup(this);
    const std::pair<const char*, MissingCardSort> sortChoices[] = {
        {"collection.sort_number", MissingCardSort::collectorNumber},
        {"collection.sort_name", MissingCardSort::name},
        {"card.rarity", MissingCardSort::rarity},
        {"intelligence.lowest_value", MissingCardSort::estimatedValueAscending},
        {"intelligence.highest_value", MissingCardSort::estimatedValueDescending}};
    for (const auto& [key, sort] : sortChoices) {
        QAction* action = sorts->addAction(localizedText(key));
        action->setCheckable(true);
        sortGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, sort] { chooseSort(sort); });
        m_sorts.emplace_back(action, sort);
    }
    m_ascending = m_menu->addAction(localizedText("sets.sort_ascending"));
    m_ascending->setCheckable(true);
    connect(m_ascending, &QAction::triggered, this, [this](bool on) { chooseAscending(on); });
    m_coreOnly = m_menu->addAction(localizedText("intelligence.core_only"));
    m_coreOnly->setCheckable(true);
    connect(m_coreOnly, &QAction::triggered, this, [this](bool on) { chooseCoreOnly(on); });
    m_secretOnly = m_menu->addAction(localizedText("intelligence.secret_only"));
    m_secretOnly->setCheckable(true);
    connect(m_secretOnly, &QAction::triggered, this, [this](bool on) { chooseSecretOnly(on); });
    m_filterButton->setMenu(m_menu);
}

// Runs at each showing, not just the first, so coming back from a card's page reads the records
// again.
void MissingCardsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    detached(appear(), "load the missing cards screen as it appears");
}

// Makes the model once, on the first showing with services, and reloads it on each later one. The
// signals are connected before the first load so that its results reach the view. The bar and menu
// are filled by hand once, because the values the model starts with are not announced by a signal.
QCoro::Task<void> MissingCardsView::appear()
{
    if (!m_services) {
        co_return;
    }
    if (!m_model) {
        m_model = new MissingCardsViewModel(m_services, m_setID, this,
                                            MissingCardsViewModel::filterCounting(m_completionMode));
        connect(m_model, &MissingCardsViewModel::rowsChanged, this, &MissingCardsView::refreshRows);
        connect(m_model, &MissingCardsViewModel::rowsChanged, this, &MissingCardsView::refreshHeader);
        connect(m_model, &MissingCardsViewModel::setNameChanged, this, &MissingCardsView::refreshHeader);
        connect(m_model, &MissingCardsViewModel::errorTextChanged, this, &MissingCardsView::refreshHeader);
        connect(m_model, &MissingCardsViewModel::filterChanged, this, &MissingCardsView::refreshMenu);
        connect(m_model, &MissingCardsViewModel::navigationChanged, this, &MissingCardsView::followNavigation);
        connect(m_model, &MissingCardsViewModel::pageChanged, this, [this] {
            m_pagination->setWindow(m_model->page());
            refreshRows();
        });
        m_pagination->setWindow(m_model->page());
        refreshMenu();
    }
    // Showing again means the card page opened from here was left.
    m_model->dismissCard();
    co_await reload(true);
}

// The members are read before the first wait, since the task starts running at once. Afterwards
// only the local pointer is left, so the view may be destroyed while the load is under way. The
// next two coroutines follow the same pattern.
QCoro::Task<void> MissingCardsView::reload(bool resetPage)
{
    const QPointer<MissingCardsViewModel> model = m_model;
    if (model) {
        co_await model->load(resetPage);
    }
}

// The filter is taken by value so that it lives in the coroutine and not in the caller, which
// returns while the read is still running.
QCoro::Task<void> MissingCardsView::applyFilter(MissingCardFilter filter)
{
    const QPointer<MissingCardsViewModel> model = m_model;
    if (model) {
        co_await model->applyFilter(std::move(filter));
    }
}

QCoro::Task<void> MissingCardsView::persistPageSize(std::int64_t size)
{
    const QPointer<MissingCardsViewModel> model = m_model;
    if (model) {
        co_await model->persistPageSize(size);
    }
}

void MissingCardsView::chooseScope(MissingCardScope scope)
{
    // Clicking has already moved the tick. With no model to take the choice, refreshMenu() puts
    // the tick back to the default.
    if (!m_model) {
        refreshMenu();
        return;
    }
    // Starts from the model's current filter and changes one field, so the other choices survive.
    // That includes masterOnly, which a completion mode may have set and which has no entry in
    // this menu.
    MissingCardFilter filter = m_model->filter();
    filter.scope = scope;
    detached(applyFilter(filter), "filter the missing cards");
}

// Needs no coroutine, since the model reorders the rows it already holds. Leaving out the
// direction keeps the current one.
void MissingCardsView::chooseSort(MissingCardSort sort)
{
    if (m_model) {
        m_model->applySort(sort);
    }
    refreshMenu();
}

void MissingCardsView::chooseAscending(bool ascending)
{
    if (m_model) {
        // The current order is passed again because applySort() takes the direction only together
        // with an order.
        m_model->applySort(m_model->filter().sort, ascending);
    }
    refreshMenu();
}

void MissingCardsView::chooseCoreOnly(bool on)
{
    if (!m_model) {
        refreshMenu();
        return;
    }
    MissingCardFilter filter = m_model->filter();
    filter.coreOnly = on;
    detached(applyFilter(filter), "filter the missing cards");
}

void MissingCardsView::chooseSecretOnly(bool on)
{
    if (!m_model) {
        refreshMenu();
        return;
    }
    MissingCardFilter filter = m_model->filter();
    filter.secretOnly = on;
    detached(applyFilter(filter), "filter the missing cards");
}

void MissingCardsView::openCard(const CardID& card)
{
    if (!m_model) {
        return;
    }
    // The model is told first: its navigationChanged leads to followNavigation(), which remembers
    // the card. If a reload drops the card later, its page can then be found and closed.
    m_model->openCard(card);
    m_navigation.client.open(CatalogBrowserDestination::card(card));
}

void MissingCardsView::followNavigation()
{
    // The old card is saved before m_shownCard is overwritten, because the route to close is built
    // from it. If card A was open and the model now has none, A's page is closed; a change from A
    // to B closes nothing.
    const std::optional<CardID> closed = m_shownCard;
    m_shownCard = m_model ? m_model->navigation().openedCardID : std::nullopt;
    // A card a reload no longer lists closes its page, if it is still the one on top.
    if (closed && !m_shownCard && m_navigation.client.close) {
        m_navigation.client.close(CatalogBrowserDestination::card(*closed).route());
    }
}

void MissingCardsView::refreshMenu()
{
    const MissingCardFilter filter = m_model ? m_model->filter() : MissingCardFilter{};
    for (const auto& [action, scope] : m_scopes) {
        action->setChecked(scope == filter.scope);
    }
    for (const auto& [action, sort] : m_sorts) {
        action->setChecked(sort == filter.sort);
    }
    // The direction entry is hidden for orders that do not use it, but its tick still follows the
    // filter, so it is right when the entry comes back.
    m_ascending->setVisible(m_model && usesDirection(filter.sort));
    m_ascending->setChecked(filter.ascending);
    m_coreOnly->setChecked(filter.coreOnly);
    m_secretOnly->setChecked(filter.secretOnly);
    m_filterButton->setAccessibleDescription(m_model ? QString::fromStdString(m_model->sortAccessibilityValue())
                                                     : QString());
}

void MissingCardsView::refreshHeader()
{
    m_header->setText(m_model ? QString::fromStdString(m_model->subtitleText()) : QString());
    m_header->setVisible(m_model != nullptr);
    // The conditional produces a temporary optional, and binding it to a const reference keeps it
    // alive to the end of the function.
    const auto& error = m_model ? m_model->errorText() : std::nullopt;
    m_error->setText(error ? QString::fromStdString(*error) : QString());
    m_error->setVisible(error.has_value());
}

// Rebuilds the rows from nothing. During a load the model sets its records before its page, so a
// rebuild may first use the previous window; a changed page then brings another one.
void MissingCardsView::refreshRows()
{
    for (MissingCardRow* row : m_rows) {
        // Deleting a widget also takes it out of its layout, so the new rows are added to an empty
        // list. m_rows is cleared right after, before the early return, so no dangling pointers
        // remain in it.
        delete row;
    }
    m_rows.clear();
    const bool hasRows = m_model && !m_model->rows().empty();
    m_bar->setVisible(hasRows);
    if (!hasRows) {
        return;
    }
    for (const MissingCardRecord& record : m_model->page().slice(m_model->rows())) {
        auto* row = new MissingCardRow(record, m_list);
        // The identifier is copied for the handler, because the record belongs to the model and
        // goes away when the rows are replaced, while the row widget can still be clicked.
        const CardID card = record.summary.id;
        connect(row, &MissingCardRow::clicked, this, [this, card] { openCard(card); });
        m_listLayout->addWidget(row);
        m_rows.push_back(row);
    }
}

} // namespace tessavane
