/*
 * Runs the card page: it keeps a view model for one card identity and turns that model's signals
 * into what is on screen. Showing the page adopts a model if needed and loads it; a changed
 * snapshot then replaces the content, selects the visible state and updates the enlarged picture.
 * Questions and sheets follow the model's page flags: a raised flag opens one, and its end lowers
 * the flag again. Loads, edits and dialogs can outlast the page or its model, so coroutines hold
 * both through QPointer and test them after waiting.
 */
#include "features/card_details/card_details_view.h"

#include "features/card_details/card_details_loaded_content.h"
#include "features/card_details/card_details_model_binding.h"
#include "features/collection_item/add_to_collection_view.h"
#include "features/collection_item/add_to_collection_view_model.h"
#include "features/collection_item/edit_collection_item_view.h"
#include "features/collection_item/edit_collection_item_view_model.h"
#include "features/collection_item/item_sheet_dialog.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "ui/components/tz_empty_state.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/scheme_background.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// Returns the holder and hands the message label back through the reference. The label starts
// empty; syncState fills it each time the error state is chosen.
QWidget* makeErrorState(QLabel*& message, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QGridLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* empty =
        new TzEmptyState("ui.error_title", localizedText("error.generic"), "exclamationmark.triangle", holder);
    empty->setObjectName(QStringLiteral("cardDetails.error"));
    layout->addWidget(empty, 0, 0);
    // The model's own text, laid over the empty state's bottom edge.
    message = new QLabel(holder);
    message->setObjectName(QStringLiteral("cardDetails.error.message"));
    message->setFont(TessavaneTypography::caption());
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignHCenter);
    message->setContentsMargins(8, 8, 8, 8);
    followBrandTextColor(message, &TessavaneColor::textMuted);
    // Same grid cell as the empty state, which is what makes the two overlap instead of sharing
    // the height.
    layout->addWidget(message, 0, 0, Qt::AlignBottom | Qt::AlignHCenter);
    return holder;
}

QWidget* makeLoadingState(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("cardDetails.loading"));
    auto* layout = new QVBoxLayout(holder);
    layout->setSpacing(16);
    layout->addStretch(1);
    auto* frame = new TessavaneRoundedFill(&TessavaneColor::surface, 12, holder);
    frame->setFixedSize(280, 392);
    layout->addWidget(frame, 0, Qt::AlignHCenter);
    auto* progress = new QProgressBar(holder);
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(120);
    followBrandColor(progress, QPalette::Highlight, &TessavaneColor::accent);
    layout->addWidget(progress, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return holder;
}

} // namespace

// Builds all four state pages up front and shows the placeholder. No model exists yet: it is
// created by start() once the page is shown, so a page that is built but never shown loads
// nothing.
CardDetailsView::CardDetailsView(CardDetailsIdentity identity, CardDetailOrigin origin,
                                 CardDetailsPageServices services, QWidget* parent)
    : QWidget(parent)
    , m_identity(std::move(identity))
    , m_origin(origin)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("cardDetails.root"));
    SchemeBackground::install(this, &TessavaneColor::background, false);
    // Both services get a default here, so the rest of the class uses confirmations and
    // laterSheets without a null check. The other services may be missing and are tested where
    // they are used.
    if (!m_services.confirmations) {
        m_services.confirmations = std::make_shared<MessageBoxUserConfirming>();
    }
    if (!m_services.laterSheets) {
        m_services.laterSheets = std::make_shared<NoOpCardDetailsLaterSheets>();
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(this);
    layout->addWidget(m_states);

    m_scroll = new DesktopPageScroll(nullptr, PageScrollSettings::panel(PageScrollBackdrop::standard), m_states);
    m_scroll->setObjectName(QStringLiteral("cardDetails.scroll"));
    m_states->addWidget(m_scroll);
    m_error = makeErrorState(m_errorMessage, m_states);
    m_states->addWidget(m_error);
    m_loading = makeLoadingState(m_states);
    m_states->addWidget(m_loading);
    m_placeholder = new TzEmptyState("card.details", localizedText("ui.loading"), "rectangle.portrait", m_states);
    m_states->addWidget(m_placeholder);
    m_states->setCurrentWidget(m_placeholder);
    m_title = localizedText("card.details");
}

CardDetailsView::~CardDetailsView() = default;

QString CardDetailsView::navigationTitle() const
{
    return m_title;
}

void CardDetailsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window, and
    // does not start another load.
    if (!event->spontaneous()) {
        detached(start(), "start the card page");
    }
}

void CardDetailsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Covered by a pushed page or popped; a minimised window leaves the page where it is.
    if (!event->spontaneous() && m_model) {
        m_model->cancelOwnedWork();
    }
}

// Runs on every show that the application causes, so coming back from a pushed page loads again
// with the model already held. It finishes by resetting the picture source to the default, which
// replaces a choice the user made before leaving.
QCoro::Task<void> CardDetailsView::start()
{
    // Without dependencies no model can be made, and the page stays on its placeholder.
    if (!m_services.dependencies) {
        co_return;
    }
    if (!m_model || !(m_model->identity() == m_identity)) {
        if (m_model) {
            m_model->cancelOwnedWork();
        }
        adopt(new CardDetailsViewModel(m_identity, *m_services.dependencies, this));
    } else {
        // A kept model had its owned work cancelled when the page was hidden, so observing the
        // collection is asked for again before the reload.
        m_model->changeObservers().observeCollectionChanges();
    }
    const QPointer<CardDetailsView> self(this);
    const QPointer<CardDetailsViewModel> model = m_model;
    QCoro::Task<void> loading = model->load(true);
    co_await loading;
    // During the wait the page may have been destroyed or have adopted another model. Self is
    // tested first because m_model can only be read while the page exists.
    if (!self || self->m_model != model) {
        co_return;
    }
    applyDefaultImageSource();
}

// Replaces the model and moves every connection over to the new one. The new model's current
// values are read as well as its signals, so it may already hold a snapshot when it arrives.
void CardDetailsView::adopt(CardDetailsViewModel* model)
{
    if (m_model) {
        // The flags and the artwork are separate senders with their own connections. The old model
        // is only deleted later, so until then any of the three could still drive the page if left
        // connected.
        m_model->disconnect(this);
        m_model->pageFlags().disconnect(this);
        m_model->artwork().disconnect(this);
        m_model->deleteLater();
    }
    m_model = model;
    using Model = CardDetailsViewModel;
    // The order matters: the content is in the scroll area before syncState brings it to the
    // front, and the picture source is settled before the last call updates the viewer.
    connect(model, &Model::snapshotChanged, this, [this] {
        syncContent();
        syncState();
        followPhotoPresence();
        syncEnlargedImage();
    });
    // A new reload token can arrive without a new snapshot, so the open viewer follows it
    // separately.
    connect(&model->artwork(), &CardDetailsArtwork::artworkReloadTokenChanged, this,
            &CardDetailsView::syncEnlargedImage);
    connect(model, &Model::errorMessageChanged, this, &CardDetailsView::syncState);
    connect(model, &Model::isLoadingChanged, this, &CardDetailsView::syncState);
    using Flags = CardDetailsPageFlags;
    const Flags* flags = &model->pageFlags();
    connect(flags, &Flags::confirmDeleteChanged, this, &CardDetailsView::syncConfirmDelete);
    connect(flags, &Flags::confirmRemovePhotoChanged, this, &CardDetailsView::syncConfirmRemovePhoto);
    connect(flags, &Flags::showMoveChanged, this, &CardDetailsView::syncShowMove);
    connect(flags, &Flags::showEditChanged, this, &CardDetailsView::syncShowEdit);
    connect(flags, &Flags::showManualChanged, this, &CardDetailsView::syncShowManual);
    connect(flags, &Flags::showAddChanged, this, &CardDetailsView::syncShowAdd);
    connect(flags, &Flags::showImageCropChanged, this, &CardDetailsView::syncShowImageCrop);
    connect(model, &Model::didDeleteFocusedCopyChanged, this, &CardDetailsView::followDidDeleteFocusedCopy);
    // The change reactions start from the values the model has now.
    m_photoPresence = photoPresence();
    m_didDeleteFocusedCopy = model->didDeleteFocusedCopy();
    // Values set before the connections were made sent no signal to this page, so both are applied
    // once by hand.
    syncContent();
    syncState();
}

// Derives the visible state from the model, in a fixed order of preference: snapshot, error,
// loading, placeholder. A reload that fails while a snapshot exists therefore keeps the loaded
// page on screen, and an error is shown ahead of a load still running.
void CardDetailsView::syncState()
{
    const CardDetailsViewModel* model = m_model;
    State state = State::placeholder;
    if (model && model->snapshot()) {
        state = State::loaded;
    } else if (model && model->errorMessage()) {
        state = State::error;
    } else if (model && model->isLoading()) {
        state = State::loading;
    }
    if (state == State::error) {
        // Set on every pass, not just on entering the state, so a second error with other text
        // replaces the first.
        m_errorMessage->setText(QString::fromStdString(*model->errorMessage()));
    }
    QWidget* shown = m_placeholder;
    switch (state) {
    case State::loaded:
        shown = m_scroll;
        break;
    case State::error:
        shown = m_error;
        break;
    case State::loading:
        shown = m_loading;
        break;
    case State::placeholder:
        break;
    }
    m_states->setCurrentWidget(shown);
    // The card's name is the title only in the loaded state. As the comparison below uses the
    // text, a reload with the same name sends no title signal.
    const QString title = state == State::loaded ? QString::fromStdString(model->snapshot()->catalog.card.name)
                                                 : localizedText("card.details");
    if (title != m_title) {
        m_title = title;
        emit navigationTitleChanged();
    }
    // Compared after the page is switched, so listeners to stateChanged find the new state already
    // shown.
    if (state != m_state) {
        m_state = state;
        emit stateChanged();
    }
}

void CardDetailsView::syncContent()
{
    // The content shows one snapshot: a new snapshot gets a new content.
    if (!m_model || !m_model->snapshot()) {
        return;
    }
    // An equal snapshot keeps the existing widget, and with it whatever the user has open or
    // scrolled to inside it.
    if (m_content && m_content->snapshot() == *m_model->snapshot()) {
        return;
    }
    auto* content = new CardDetailsLoadedContent(*m_model->snapshot(), cardDetailsContentState(*m_model), operations(),
                                                 contentEnvironment());
    followCardDetailsModel(*content, *m_model);
    // The source outlives the content, so a rebuilt page keeps the chosen picture. It is set
    // before the connection below, so it does not come back as a user's change.
    content->setImageSource(m_imageSource);
    connect(content, &CardDetailsLoadedContent::imageSourceChanged, this, [this](CardOwnershipImageSource source) {
        m_imageSource = source;
        syncEnlargedImage();
    });
    connect(content, &CardDetailsLoadedContent::enlargeRequested, this, [this] {
        // Only records the wish; syncEnlargedImage decides whether a viewer can be shown, and the
        // flag survives a spell without a snapshot.
        m_showEnlargedImage = true;
        syncEnlargedImage();
    });
    // The scroll area deletes the content it held.
    m_scroll->setContent(content);
    m_content = content;
}

// Needs a model, which syncContent has checked before calling. The move, manual value and crop
// operations are marked available only if laterSheets offers them, while price refresh and artwork
// download are always marked.
CardDetailsPageOperations CardDetailsView::operations() const
{
    const CardDetailsLaterSheets& sheets = *m_services.laterSheets;
    CardDetailsLaterActions later;
    later.refreshPrice = true;
    later.downloadMissingArtwork = true;
    later.moveSheet = sheets.offers(CardDetailsPageFlag::showMove);
    later.manualValueSheet = sheets.offers(CardDetailsPageFlag::showManual);
    later.imageCropEditor = sheets.offers(CardDetailsPageFlag::showImageCrop);
    later.openBuildAround = m_services.openBuildAround;
    return cardDetailsPageOperations(*m_model, later);
}

CardDetailsContentEnvironment CardDetailsView::contentEnvironment() const
{
    CardDetailsContentEnvironment environment;
    environment.origin = m_origin;
    environment.feedback = &feedback();
    // The content may call this after the page is gone, so it looks the page up through a
    // QPointer. m_dismiss is read at call time, so a callback set after the content was built
    // still works.
    environment.dismiss = [self = QPointer<const CardDetailsView>(this)] {
        if (self && self->m_dismiss) {
            self->m_dismiss();
        }
    };
    environment.navigation = m_services.navigation;
    // Left empty when there is no checklist navigation, so the content can tell that owned copies
    // cannot be opened.
    if (const auto open = m_services.navigation.openChecklist) {
        environment.openOwnedCopies = [open](const CardID& card) { open(ChecklistRoute::ownedCopies(card)); };
    }
    environment.filePanels = m_services.filePanels.get();
    environment.openComparePrices = m_services.openComparePrices;
    environment.openPriceHistory = m_services.openPriceHistory;
    return environment;
}

// Stores the source even when no content exists, so that the next content built by syncContent
// starts with it. The viewer is brought along too, which keeps the page and the enlarged picture
// on the same source.
void CardDetailsView::setImageSource(CardOwnershipImageSource source)
{
    m_imageSource = source;
    if (m_content) {
        m_content->setImageSource(source);
    }
    syncEnlargedImage();
}

// The viewer stays while the flag is set and a snapshot exists; without a snapshot it goes, and comes back with the
// next one.
void CardDetailsView::syncEnlargedImage()
{
    if (!m_showEnlargedImage || !m_model || !m_model->snapshot()) {
        if (m_viewer) {
            m_viewer->hide();
            m_viewer->deleteLater();
            // Deletion is deferred, so the pointer is cleared now; otherwise a later call could
            // update a viewer that is about to go.
            m_viewer = nullptr;
        }
        return;
    }
    const auto model = cardDetailsImageModel(*m_model->snapshot());
    // With the source unchanged the open viewer is only given the new picture and token, so a
    // reload does not close and reopen it.
    if (m_viewer && m_viewer->source() == m_imageSource) {
        m_viewer->setPicture(model, m_model->artwork().artworkReloadToken());
        return;
    }
    if (m_viewer) {
        // The viewer shows the source it was given: another source gets a viewer of its own.
        m_viewer->hide();
        m_viewer->deleteLater();
    }
    const QPointer<CardDetailsView> self(this);
    m_viewer = new CardImageViewer(
        model, m_imageSource, m_model->artwork().artworkReloadToken(),
        [self] {
            // Closing goes through the flag as well: with it cleared, syncEnlargedImage takes its
            // removal branch, and a later snapshot does not reopen the viewer.
            if (self) {
                self->m_showEnlargedImage = false;
                self->syncEnlargedImage();
            }
        },
        this);
    m_viewer->show();
}

// Points into the model's snapshot and owns nothing. Use it at once and do not keep it across a
// wait or a reload, since a new snapshot replaces what it points to.
const CollectionItemRecord* CardDetailsView::focusedCopy() const
{
    if (!m_model || !m_model->snapshot() || !m_model->snapshot()->focusedCopy) {
        return nullptr;
    }
    return &*m_model->snapshot()->focusedCopy;
}

// Has three answers: no value without a focused copy, false for a copy without a photo, true for
// one with a photo.
std::optional<bool> CardDetailsView::photoPresence() const
{
    const CollectionItemRecord* copy = focusedCopy();
    if (!copy) {
        return std::nullopt;
    }
    return copy->item.userPhotoImageID.has_value();
}

// Acts only when the answer changes, so an ordinary reload leaves the user's choice of picture
// alone. Going from no copy to a copy without a photo counts as a change, since an empty optional
// differs from false.
void CardDetailsView::followPhotoPresence()
{
    const std::optional<bool> presence = photoPresence();
    if (presence == m_photoPresence) {
        return;
    }
    m_photoPresence = presence;
    applyDefaultImageSource();
}

// Leaves the page once the focused copy is deleted. The last value is remembered, so a move from
// false to true dismisses the page, while a repeated signal with true does nothing.
void CardDetailsView::followDidDeleteFocusedCopy()
{
    const std::optional<bool> deleted =
        m_model ? std::optional<bool>(m_model->didDeleteFocusedCopy()) : std::optional<bool>();
    if (deleted == m_didDeleteFocusedCopy) {
        return;
    }
    m_didDeleteFocusedCopy = deleted;
    if (deleted != true) {
        return;
    }
    // The pop is requested before the refresh is queued. The members are still used after this
    // call, so the callback has to leave the page alive until control is back in the event loop.
    if (m_dismiss) {
        m_dismiss();
    }
    scheduleDesktopCollectionRefreshAfterNavigationPop();
}

void CardDetailsView::scheduleDesktopCollectionRefreshAfterNavigationPop()
{
    // Taken out of the services now because the queued call must not touch the page. It is a plain
    // pointer, so the center has to live until the event loop has run the post.
    NotificationCenter* center = m_services.dependencies ? m_services.dependencies->notifications : nullptr;
    if (!center) {
        return;
    }
    // The page may be gone by then: the application carries the post.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [center] { center->post(NotificationName::desktopRefresh); },
        Qt::QueuedConnection);
}

void CardDetailsView::applyDefaultImageSource()
{
    // The copy's own photo only for a card without a known catalog address; the user switches in the artwork column.
    CardOwnershipImageSource source = CardOwnershipImageSource::catalog;
    // Without a snapshot there is nothing to judge by, and the catalog source stands.
    if (m_model && m_model->snapshot()) {
        source = cardDetailsImageModel(*m_model->snapshot()).preferredSource();
    }
    setImageSource(source);
}

// Pages built without a feedback center share the uninjected one, so callers always get a usable
// reference.
UserActionFeedbackCenter& CardDetailsView::feedback() const
{
    return m_services.feedback ? *m_services.feedback : UserActionFeedbackCenter::uninjected();
}

QWidget* CardDetailsView::sheetWindow()
{
    return window();
}

// Asks once per raised flag. The signal can arrive again while the question is open, and
// m_askingDelete keeps a second one from appearing over it.
void CardDetailsView::syncConfirmDelete()
{
    if (!m_model || !m_model->pageFlags().confirmDelete() || m_askingDelete) {
        return;
    }
    m_askingDelete = true;
    const CollectionItemRecord* copy = focusedCopy();
    // The title names the card and its quantity when a copy is focused, and falls back to a
    // general question otherwise.
    const QString title =
        copy ? QString::fromStdString(L10n::Collection::removeOwnedEntry(copy->cardName, copy->item.quantity))
             : localizedText("collection.remove_confirm");
    const QPointer<CardDetailsView> self(this);
    m_services.confirmations->ask(this,
                                  {.title = title,
                                   .confirmTitle = localizedText("collection.remove_card"),
                                   .cancelTitle = localizedText("settings.cancel"),
                                   .destructive = true},
                                  [self](bool confirmed) {
                                      if (!self) {
                                          return;
                                      }
                                      // The guard and the flag are both reset before any removal
                                      // starts, whatever the answer, so the question can be asked
                                      // again later. Lowering the flag calls syncConfirmDelete
                                      // once more, which returns because the flag is down.
                                      self->m_askingDelete = false;
                                      if (self->m_model) {
                                          self->m_model->pageFlags().setConfirmDelete(false);
                                      }
                                      if (confirmed) {
                                          detached(self->removeCopy(), "remove the copy on the card page");
                                      }
                                  });
}

// Works like the delete question but has its own guard, so one open question does not block the
// other.
void CardDetailsView::syncConfirmRemovePhoto()
{
    if (!m_model || !m_model->pageFlags().confirmRemovePhoto() || m_askingRemovePhoto) {
        return;
    }
    m_askingRemovePhoto = true;
    const QPointer<CardDetailsView> self(this);
    m_services.confirmations->ask(this,
                                  {.title = localizedText("collection.remove_photo_confirm"),
                                   .confirmTitle = localizedText("collection.remove_photo"),
                                   .cancelTitle = localizedText("settings.cancel"),
                                   .destructive = true},
                                  [self](bool confirmed) {
                                      if (!self) {
                                          return;
                                      }
                                      self->m_askingRemovePhoto = false;
                                      if (self->m_model) {
                                          self->m_model->pageFlags().setConfirmRemovePhoto(false);
                                      }
                                      if (confirmed) {
                                          detached(self->removePhoto(), "remove the photo on the card page");
                                      }
                                  });
}

// Runs the deletion through the feedback center, which is given the messages for success and
// failure. The page is not closed here: that follows from the model's didDeleteFocusedCopy signal.
QCoro::Task<void> CardDetailsView::removeCopy()
{
    // The operation name is fixed now, before the work runs.
    std::string item = "none";
    // The identity's own item id comes first, then the focused copy's. With an id of "42" the
    // operation is called "delete_copy item=42"; with neither it ends in "none".
    if (const CollectionItemID* owned = m_identity.ownedItemID()) {
        item = owned->rawValue();
    } else if (const CollectionItemRecord* copy = focusedCopy()) {
        item = copy->item.id.rawValue();
    }
    const QPointer<CardDetailsViewModel> model = m_model;
    UserActionFeedbackCenter::Work work = [model]() -> QCoro::Task<void> {
        if (!model) {
            // Throwing keeps the work from ending normally, which would look as if the copy had
            // been deleted.
            throw CancellationError();
        }
        QCoro::Task<void> deleting = model->copyActions().deleteFocusedCopy();
        co_await deleting;
    };
    QCoro::Task<bool> running =
        feedback().perform(std::nullopt, LocalizableResource{"feedback.card_removed"},
                           LocalizableResource{"feedback.unable_to_remove_card"}, "delete_copy item=" + item, work);
    co_await running;
}

QCoro::Task<void> CardDetailsView::removePhoto()
{
    const QPointer<CardDetailsViewModel> model = m_model;
    UserActionFeedbackCenter::Work work = [model]() -> QCoro::Task<void> {
        if (!model) {
            throw CancellationError();
        }
        QCoro::Task<void> removing = model->copyActions().removePhoto();
        co_await removing;
    };
    QCoro::Task<bool> running =
        feedback().perform(std::nullopt, LocalizableResource{"feedback.photo_removed"},
                           LocalizableResource{"feedback.unable_to_remove_photo"}, "remove_photo", work);
    co_await running;
}

// Takes the bytes by value and copies them into the work, because the crop callback that supplied
// them has returned long before the attachment finishes.
QCoro::Task<void> CardDetailsView::saveCroppedPhoto(QByteArray cropped)
{
    const QPointer<CardDetailsViewModel> model = m_model;
    UserActionFeedbackCenter::Work work = [model, cropped]() -> QCoro::Task<void> {
        if (!model) {
            throw CancellationError();
        }
        QCoro::Task<void> attaching = model->copyActions().attachPhoto(cropped);
        co_await attaching;
    };
    QCoro::Task<bool> running =
        feedback().perform(std::nullopt, LocalizableResource{"feedback.photo_updated"},
                           LocalizableResource{"feedback.unable_to_save_photo"}, "crop_photo", work);
    co_await running;
    // Whatever the outcome, the editor is closed and the bytes dropped.
    if (model) {
        // Only the model is needed after the wait, so the clean-up happens even if the page itself
        // has gone.
        model->pageFlags().setShowImageCrop(false);
        model->pageFlags().setPersonalPhotoEditorData(std::nullopt);
    }
}

// The flag says whether the default picture source is chosen again after the load: adding a card
// asks for it, while editing or setting a manual value keeps the current source.
QCoro::Task<void> CardDetailsView::reloadAfterSheet(bool appliesDefaultImageSource)
{
    const QPointer<CardDetailsView> self(this);
    const QPointer<CardDetailsViewModel> model = m_model;
    if (!model) {
        co_return;
    }
    QCoro::Task<void> loading = model->load(true);
    co_await loading;
    if (self && appliesDefaultImageSource) {
        self->applyDefaultImageSource();
    }
}

// A flag that cannot lead to a sheet must not stay raised, or raising it again would be no change.
// So without a focused copy, or when laterSheets shows nothing, closed() runs at once, just as it
// would after a real sheet.
void CardDetailsView::syncShowMove()
{
    if (!m_model || !m_model->pageFlags().showMove()) {
        return;
    }
    const QPointer<CardDetailsViewModel> model = m_model;
    const auto closed = [model] {
        if (model) {
            model->pageFlags().setShowMove(false);
        }
    };
    const CollectionItemRecord* copy = focusedCopy();
    if (!copy || !m_services.laterSheets->presentMove(sheetWindow(), copy->item.id, closed)) {
        closed();
    }
}

void CardDetailsView::syncShowManual()
{
    if (!m_model || !m_model->pageFlags().showManual()) {
        return;
    }
    const QPointer<CardDetailsView> self(this);
    const QPointer<CardDetailsViewModel> model = m_model;
    const CollectionItemRecord* copy = focusedCopy();
    // The reload belongs to the callback of a sheet that was shown. If none was, only the flag is
    // lowered, as nothing can have changed.
    const bool shown = copy && m_services.laterSheets->presentManualValue(sheetWindow(), copy->item, [self, model] {
        if (model) {
            model->pageFlags().setShowManual(false);
        }
        if (self) {
            detached(self->reloadAfterSheet(false), "reload the card page after a sheet");
        }
    });
    if (!shown) {
        m_model->pageFlags().setShowManual(false);
    }
}

void CardDetailsView::syncShowImageCrop()
{
    if (!m_model || !m_model->pageFlags().showImageCrop()) {
        return;
    }
    const QPointer<CardDetailsView> self(this);
    const QPointer<CardDetailsViewModel> model = m_model;
    const auto close = [model] {
        if (model) {
            model->pageFlags().setShowImageCrop(false);
            model->pageFlags().setPersonalPhotoEditorData(std::nullopt);
        }
    };
    // The picture to crop travels in the page flags beside the show flag, so both are cleared
    // together when the sheet ends.
    const bool shown = m_services.laterSheets->presentPhotoCrop(
        sheetWindow(), m_model->pageFlags().personalPhotoEditorData(),
        [self, close](std::optional<QByteArray> cropped) {
            // With a result, saveCroppedPhoto takes over and clears the flags after saving. A
            // cancelled crop, or a page that has gone, clears them here.
            if (cropped && self) {
                detached(self->saveCroppedPhoto(*cropped), "save the cropped photo of the card page");
                return;
            }
            close();
        });
    if (!shown) {
        close();
    }
}

void CardDetailsView::syncShowEdit()
{
    // An edit sheet already on record stops a repeated signal from opening another over it.
    if (!m_model || !m_model->pageFlags().showEdit() || m_editSheet) {
        return;
    }
    const CollectionItemRecord* copy = focusedCopy();
    if (!copy) {
        m_model->pageFlags().setShowEdit(false);
        return;
    }
    ItemSheetDialog* sheet =
        presentEditCollectionItemSheet(sheetWindow(), copy->item.id, m_services.collectionItems, &feedback());
    m_editSheet = sheet;
    whenSheetCloses(sheet, [this] {
        // The flag goes down first, then the page reloads whether or not the user saved, because
        // the sheet's outcome is not passed on here.
        if (m_model) {
            m_model->pageFlags().setShowEdit(false);
        }
        detached(reloadAfterSheet(false), "reload the card page after a sheet");
    });
}

void CardDetailsView::syncShowAdd()
{
    if (!m_model || !m_model->pageFlags().showAdd() || m_addSheet) {
        return;
    }
    if (!m_model->snapshot()) {
        m_model->pageFlags().setShowAdd(false);
        return;
    }
    AddToCollectionViewServices services;
    services.services = m_services.collectionItems;
    // Lets the add sheet open card pages of its own. The services are copied into the function, so
    // it does not depend on this page, and those pages get the same services under a catalog
    // identity.
    services.cardPage = [pageServices = m_services](const CardID& card, CardDetailOrigin origin,
                                                    QWidget* parent) -> QWidget* {
        return new CardDetailsView(CardDetailsIdentity::catalog(card), origin, pageServices, parent);
    };
    auto* view = new AddToCollectionView(m_model->snapshot()->catalog, false, true, std::nullopt,
                                         CollectionCommitMode::interactive, nullptr, {}, std::move(services));
    ItemSheetDialog* sheet = presentAddToCollectionSheet(sheetWindow(), view);
    m_addSheet = sheet;
    whenSheetCloses(sheet, [this] {
        if (m_model) {
            m_model->pageFlags().setShowAdd(false);
        }
        // Adding may give the card its first owned copy, so the default picture source is worked
        // out again after this reload.
        detached(reloadAfterSheet(true), "reload the card page after a sheet");
    });
}

// Runs the closing action once, however the sheet ends. Both connections use the page as context,
// so nothing runs after the page is destroyed.
void CardDetailsView::whenSheetCloses(QDialog* sheet, std::function<void()> closed)
{
    // A sheet finishes when it closes, or is destroyed without finishing when its window goes: either way once.
    auto pending = std::make_shared<std::function<void()>>(std::move(closed));
    const auto once = [pending] {
        // Both handlers share one function object. A sheet that finishes and is then destroyed
        // finds it empty the second time, and it is emptied before the call so that a nested
        // signal cannot run it again.
        if (*pending) {
            const auto run = std::move(*pending);
            *pending = nullptr;
            run();
        }
    };
    connect(sheet, &QDialog::finished, this, once);
    connect(sheet, &QObject::destroyed, this, once);
}

} // namespace tessavane
