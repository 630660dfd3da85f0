/*
 * Shows the storage page: a block with actions, counts and the style switch above a scrolling area
 * of locations. The view model holds the data; its change signals lead to rebuildContent or, for a
 * pending deletion, to askAboutDeletion, and user input goes to the model, the navigation client
 * or the editor. Loading starts on show, on a desktop refresh and when the editor calls back.
 * Without storage services there is no model, and the page stays on its empty state with zero
 * counts.
 */
#include "features/storage/storage_view.h"

#include "features/storage/location_editor_view.h"
#include "features/storage/storage_location_views.h"
#include "features/storage/storage_toolbar.h"
#include "features/storage/storage_view_model.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/preferences/preference_store.h"
#include "ui/components/tz_empty_state.h"
#include "ui/components/user_confirming.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/queued_observer.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/scheme_background.h"
#include "ui/theme/tessavane_color.h"

#include <QVBoxLayout>

namespace tessavane {
namespace {

// The question's detail: how many cards, which locations go with it, and where moving would put the cards.
QString deletionDetail(const StorageViewModel::DeleteQuestion& facts)
{
    // Gives two or three lines: 12 cards, sub-locations A and B and destination C give "Cards
    // stored here: 12", the also-deleted line ending in "A, B", and the line about moving to C.
    // Without sub-locations the middle line is left out.
    std::vector<std::string> lines;
    lines.push_back(L10n::resolved("collection.delete_location_count", "Cards stored here: %lld", {facts.cardCount}));
    if (!facts.subLocationNames.empty()) {
        std::string names;
        for (const auto& name : facts.subLocationNames) {
            names += (names.empty() ? "" : ", ") + name;
        }
        lines.push_back(
            L10n::resolved("collection.delete_location_also", "Also deleted, with the cards inside them: %@", {names}));
    }
    lines.push_back(facts.destinationName
                        ? L10n::resolved("collection.delete_location_destination",
                                         "Moving puts the cards in %@; deleting leaves them without a location.",
                                         {*facts.destinationName})
                        : L10n::resolved("collection.delete_location_no_destination",
                                         "Deleting leaves the cards without a location.", {}));
    QString detail;
    for (const auto& line : lines) {
        detail += (detail.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromStdString(line);
    }
    return detail;
}

} // namespace

StorageView::StorageView(StoragePageServices services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("storage.page"));
    setWindowTitle(localizedText("collection.storage"));
    if (!m_services.confirmations) {
        m_services.confirmations = std::make_shared<MessageBoxUserConfirming>();
    }
    // The model is made only with storage, so a set m_model also means that m_services.storage
    // holds a value.
    if (m_services.storage) {
        PreferenceStore& defaults = m_services.defaults ? *m_services.defaults : PreferenceStore::standard();
        m_model = new StorageViewModel(m_services.storage, defaults, m_services.feedback, this);
    }

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* chrome = new QWidget(this);
    chrome->setObjectName(QStringLiteral("storage.chrome"));
    SchemeBackground::install(chrome, &TessavaneColor::background, false);
    auto* chromeStack = new QVBoxLayout(chrome);
    chromeStack->setContentsMargins(20, 8, 20, 12);
    chromeStack->setSpacing(12);
    m_actions = new StorageActionRow(chrome);
    chromeStack->addWidget(m_actions);
    m_toolbar = new StorageSectionToolbar(chrome);
    chromeStack->addWidget(m_toolbar);
    // Placed outside the scroll area, so the actions and toolbar stay put while the locations
    // move.
    page->addWidget(chrome);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("storage.content"));
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 12);
    m_contentLayout->setSpacing(8);
    page->addWidget(new DesktopPageScroll(
                        m_content, [] { return TessavaneColor::background(); }, true, this),
                    1);

    connect(m_actions, &StorageActionRow::addLocationRequested, this, [this] { openEditor(std::nullopt); });
    connect(m_actions, &StorageActionRow::inventoryIssuesRequested, this,
            [this] { m_services.navigation.open(StorageRoutes::inventoryIssues()); });
    connect(m_toolbar->toggle(), &StorageViewStyleToggle::styleSelected, this, [this](CollectionViewStyle style) {
        if (m_model) {
            m_model->setViewStyle(style);
        }
    });
    if (m_model) {
        connect(m_model, &StorageViewModel::locationsChanged, this, &StorageView::rebuildContent);
        // A new style needs a full rebuild too, since the collection is given its style when it is
        // constructed.
        connect(m_model, &StorageViewModel::viewStyleChanged, this, &StorageView::rebuildContent);
        connect(m_model, &StorageViewModel::confirmDeleteChanged, this, &StorageView::askAboutDeletion);
        if (auto* center = m_services.storage->notifications) {
            // The token is kept because the destructor has to take this observer off the center.
            m_observers.push_back(addQueuedObserver(*center, NotificationName::desktopRefresh, this,
                                                    [this] { detached(m_model->load(), "load the storage page"); }));
        }
    }
    // Fills the page before the first load, which waits for showEvent.
    rebuildContent();
}

StorageView::~StorageView()
{
    // Tokens are stored only when storage and its notifications are set, so the loop body runs
    // only where both can be dereferenced.
    for (const NotificationCenter::Token token : m_observers) {
        m_services.storage->notifications->removeObserver(token);
    }
}

void StorageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_model) {
        // Runs on each show, so coming back from a pushed page reads the locations again.
        detached(m_model->load(), "load the storage page");
    }
}

void StorageView::openEditor(std::optional<CollectionLocation> location)
{
    // One editor at a time: a second request ends here, before it can change which location the
    // model is editing.
    if (m_editor) {
        return;
    }
    if (m_model) {
        // Has to come before the call to present, which moves location away.
        m_model->setEditing(location);
    }
    // Should the editor call back after the page is gone, this pointer is null and the callback
    // does nothing.
    const QPointer<StorageView> self(this);
    m_editor =
        LocationEditorView::present(window(), std::move(location), m_services.storage, m_services.feedback, [self] {
            if (!self || !self->m_model) {
                return;
            }
            self->m_model->setEditing(std::nullopt);
            detached(self->m_model->load(), "load the storage page");
        });
}

void StorageView::rebuildContent()
{
    // takeAt hands over the layout item, and deleting that does not delete its widget, so each is
    // freed by itself. Hiding takes the old widget off screen at once, while deleteLater keeps it
    // alive until control returns to the event loop, in case one of its own signals led here.
    while (QLayoutItem* item = m_contentLayout->takeAt(0)) {
        if (QWidget* shown = item->widget()) {
            shown->hide();
            shown->deleteLater();
        }
        delete item;
    }
    // The old widgets are waiting for deletion, so these pointers must not go on naming them.
    m_collection = nullptr;
    m_empty = nullptr;
    refreshToolbar();
    if (!m_model || m_model->locations().empty()) {
        m_empty = new TzEmptyState("collection.storage_locations", localizedText("collection.empty_detail"),
                                   "archivebox", m_content);
        m_empty->setContentsMargins(20, 0, 20, 0);
        m_contentLayout->addWidget(m_empty);
        m_contentLayout->addStretch(1);
        return;
    }
    m_collection = new StorageLocationCollection(m_model->viewStyle(), m_content);
    m_collection->setLocations(m_model->locations());
    connect(m_collection, &StorageLocationCollection::openRequested, this, [this](const CollectionLocation& location) {
        m_services.navigation.open(NavigationRoute{m_services.locationRouteType, location.id.rawValue()});
    });
    connect(m_collection, &StorageLocationCollection::editRequested, this,
            [this](const CollectionLocation& location) { openEditor(location); });
    connect(m_collection, &StorageLocationCollection::deleteRequested, this,
            [this](const CollectionLocation& location) {
                // m_model needs no check, as a collection is built only when there is a model. A
                // question to the user comes later, through confirmDeleteChanged.
                detached(m_model->requestDelete(location), "ask to delete a location");
            });
    m_contentLayout->addWidget(m_collection);
    m_contentLayout->addStretch(1);
}

void StorageView::refreshToolbar()
{
    const auto style = m_model ? m_model->viewStyle() : CollectionViewStyle::grid;
    m_toolbar->toggle()->setViewStyle(style);
    if (!m_model) {
        m_toolbar->summary()->setCounts(0, 0, 0);
        return;
    }
    // The counts are read at the moment of the rebuild; one that the model changes after its
    // signal shows only at the next refresh.
    m_toolbar->summary()->setCounts(static_cast<std::int64_t>(m_model->locations().size()), m_model->storedCardCount(),
                                    m_model->unassignedCardCount());
}

void StorageView::askAboutDeletion()
{
    // A change that leaves no deletion pending asks nothing.
    if (!m_model || !m_model->confirmDelete()) {
        return;
    }
    // One snapshot feeds the text, the options and offersMove, so the answer is matched against
    // the question as it was shown.
    const StorageViewModel::DeleteQuestion facts = m_model->deleteQuestion();
    UserChoice question;
    question.title = localizedText("collection.location_occupied");
    question.message = deletionDetail(facts);
    // Without a location left to take the cards, moving them is not offered.
    if (facts.destinationName) {
        question.options.push_back({localizedText("collection.move_cards"), false});
    }
    question.options.push_back({localizedText("collection.delete_location"), true});
    question.cancelTitle = localizedText("settings.cancel");
    // The answer may arrive after the page and its model are gone, so the callback holds a pointer
    // that turns null with the model.
    const QPointer<StorageViewModel> model = m_model;
    const bool offersMove = facts.destinationName.has_value();
    m_services.confirmations->choose(this, question, [model, offersMove](std::optional<std::size_t> option) {
        if (!model) {
            return;
        }
        // Indexes follow the order in which the options were added: with a destination 0 moves and
        // 1 deletes, without one 0 deletes. An empty option equals no number, so it ends in
        // cancelDelete.
        if (offersMove && option == 0U) {
            detached(model->deleteMovingCards(), "delete a location moving its cards");
        } else if (option == (offersMove ? 1U : 0U)) {
            detached(model->deleteLeavingCards(), "delete a location leaving its cards");
        } else {
            model->cancelDelete();
        }
    });
}

} // namespace tessavane
