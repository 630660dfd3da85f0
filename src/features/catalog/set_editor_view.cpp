/*
 * Shows a modal-style sheet for editing one set and keeps its widgets in step with a model. The
 * first show event creates the model, builds the form, connects the model's signals to render and
 * starts loading. From then on the widgets pass edits to the model, and the model's signals make
 * render write the whole state back into the widgets. Longer actions run as detached tasks that
 * the sheet does not wait for. Saving closes the sheet only when the model reports success;
 * otherwise it stays open with the edits.
 */
#include "features/catalog/set_editor_view.h"

#include "features/artwork/catalog_logo_artwork.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/localized_format.h"
#include "services/images/image_cache_manager.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeZone>
#include <QVBoxLayout>

#include <chrono>

namespace tessavane {
namespace {

// Takes the calendar day in UTC and drops the time of day. An instant of 86,400,000 ms is 2
// January 1970 here, whereas a zone five hours behind UTC would show 1 January.
QDate setEditorDay(Timestamp instant)
{
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(milliseconds.count()), QTimeZone::utc()).date();
}

// The reverse of setEditorDay, giving midnight UTC of the day: 2 January 1970 becomes 86,400,000
// ms. Both must use the same zone, or a date would move by a day on its way through the form.
Timestamp setEditorInstant(QDate day)
{
    const QDateTime midnight(day, QTime(0, 0), QTimeZone::utc());
    return Timestamp(std::chrono::milliseconds(midnight.toMSecsSinceEpoch()));
}

// Starts an action of the model in a task of its own; the sheet neither keeps nor cancels it.
template <typename Action> void setEditorRun(QPointer<SetEditorViewModel> model, Action action)
{
    if (!model) {
        return;
    }
    detached(
        [](QPointer<SetEditorViewModel> target, Action run) -> QCoro::Task<void> {
            auto task = run(*target);
            co_await task;
        }(model, std::move(action)),
        "run a set editor action");
}

} // namespace

// Builds only the frame with the busy bar and the buttons. The form needs the model and is
// therefore added by showEvent; without services the busy bar stays.
SetEditorView::SetEditorView(std::optional<SetEditorServices> services, SetID setID, std::function<void()> onFinished,
                             UserActionFeedbackCenter* feedback, TessavaneFilePanels* panels,
                             std::shared_ptr<const CatalogImageLoading> loading, QWidget* parent)
    : QDialog(parent)
    , m_services(std::move(services))
    , m_setID(std::move(setID))
    , m_onFinished(std::move(onFinished))
    , m_feedback(feedback)
    , m_panels(panels)
    , m_loading(std::move(loading))
{
    setObjectName("setEditor.root");
    setWindowTitle(localizedText("sets.edit_set"));
    setMinimumSize(520, 640);
    auto* layout = new QVBoxLayout(this);

    m_content = new QStackedWidget(this);
    auto* progress = new QProgressBar(m_content);
    progress->setObjectName("setEditor.progress");
    // An empty range makes the bar show an endless busy animation instead of a percentage.
    progress->setRange(0, 0);
    m_content->addWidget(progress);
    layout->addWidget(m_content, 1);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(localizedText("sets.cancel"), this);
    cancel->setObjectName("setEditor.cancel");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_save = new QPushButton(localizedText("sets.save"), this);
    m_save->setObjectName("setEditor.save");
    // As the default button it is also triggered by Enter in the sheet's text fields.
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, [this] { detached(save(), "save the set editor"); });
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
}

// Does its work once. A dialog gets this event each time it is shown, and building again would
// replace the model and lose the edits in it.
void SetEditorView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_services || m_model) {
        return;
    }
    // The model must exist before buildForm, whose handlers capture a pointer to it. As a child of
    // the sheet it is deleted with it.
    m_model = new SetEditorViewModel(*m_services, m_setID, m_panels, this);
    m_content->addWidget(buildForm());
    // Page 0 is the busy bar added by the constructor, so the form just added is page 1.
    m_content->setCurrentIndex(1);
    // One loop can connect all of these because the signals share one type. Each leads to a full
    // render, so no signal needs to know which widgets it affects.
    for (const auto signal : {&SetEditorViewModel::formChanged, &SetEditorViewModel::seriesOptionsChanged,
                              &SetEditorViewModel::currentSetChanged, &SetEditorViewModel::pendingLogoDataChanged,
                              &SetEditorViewModel::activityChanged, &SetEditorViewModel::messagesChanged}) {
        connect(m_model, signal, this, &SetEditorView::render);
    }
    // Drawn once before loading, so the form shows the model's starting state; load comes last so
    // that its signals already reach render.
    render();
    setEditorRun(m_model, [](SetEditorViewModel& model) { return model.load(); });
}

// Creates the widgets and their handlers but fills in no values; that is left to render, which
// needs every member widget set here. The returned page has no parent yet and gets one when
// showEvent adds it to the stack.
QWidget* SetEditorView::buildForm()
{
    auto* scroll = new DesktopPageScroll(nullptr, {.sizing = PageScrollSizing::stretched,
                                                   .backdrop = PageScrollBackdrop::standard,
                                                   .horizontal = Qt::ScrollBarAsNeeded,
                                                   .framed = true});
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    // The handlers hold this guarded pointer and test it before use, so a late signal cannot reach
    // a deleted model.
    const QPointer<SetEditorViewModel> model(m_model);

    auto* artwork = new QGroupBox(localizedText("sets.artwork"), body);
    auto* artworkLayout = new QVBoxLayout(artwork);
    m_logo = new CatalogLogoArtwork(artwork, m_loading);
    m_logo->setObjectName("setEditor.logo");
    m_logo->setFixedHeight(120);
    artworkLayout->addWidget(m_logo);
    auto* logoButtons = new QHBoxLayout;
    auto* replace = new QPushButton(localizedText("sets.replace_image"), artwork);
    replace->setObjectName("setEditor.replaceImage");
    connect(replace, &QPushButton::clicked, this, [model] {
        if (model) {
            model->chooseImage();
        }
    });
    m_removeImage = new QPushButton(localizedText("sets.remove_local_image"), artwork);
    m_removeImage->setObjectName("setEditor.removeImage");
    connect(m_removeImage, &QPushButton::clicked, this,
            [model] { setEditorRun(model, [](SetEditorViewModel& target) { return target.removeLocalImage(); }); });
    logoButtons->addWidget(replace);
    logoButtons->addWidget(m_removeImage);
    artworkLayout->addLayout(logoButtons);
    column->addWidget(artwork);

    auto* information = new QGroupBox(localizedText("sets.set_information"), body);
    auto* form = new QFormLayout(information);
    m_title = new QLineEdit(information);
    m_title->setObjectName("setEditor.title");
    // textEdited reports typing only, not setText, so the text written by render does not come
    // back as an edit.
    connect(m_title, &QLineEdit::textEdited, this, [model](const QString& text) {
        if (model) {
            model->setTitle(text.toStdString());
        }
    });
    form->addRow(localizedText("sets.title_field"), m_title);
    m_series = new QComboBox(information);
    m_series->setObjectName("setEditor.series");
    // activated fires only for a choice by the user. render clears and refills this box each time,
    // and currentIndexChanged would report those steps as new choices.
    connect(m_series, &QComboBox::activated, this, [this, model](int index) {
        if (model && index >= 0) {
            // The id is read from the item's data and not from its text, so two series with the
            // same name stay distinct.
            model->setSeriesID(SeriesID(m_series->itemData(index).toString().toStdString()));
        }
    });
    form->addRow(localizedText("sets.column_series"), m_series);
    m_hasReleaseDate = new QCheckBox(localizedText("sets.release_date"), information);
    m_hasReleaseDate->setObjectName("setEditor.hasReleaseDate");
    // clicked is not emitted by setChecked, so render can set the box without triggering this
    // handler.
    connect(m_hasReleaseDate, &QCheckBox::clicked, this, [model](bool checked) {
        if (model) {
            model->setHasReleaseDate(checked);
        }
    });
    form->addRow(m_hasReleaseDate);
    m_releaseDate = new QDateEdit(information);
    m_releaseDate->setObjectName("setEditor.releaseDate");
    m_releaseDate->setCalendarPopup(true);
    // Keeps the editor in the same zone as setEditorDay and setEditorInstant.
    m_releaseDate->setTimeSpec(Qt::UTC);
    // This signal also follows a setDate that changes the day, so render can lead back here. The
    // exchange ends by itself: midnight of a day maps to that same day, and setting an unchanged
    // date emits nothing.
    connect(m_releaseDate, &QDateEdit::userDateChanged, this, [model](QDate day) {
        if (model) {
            model->setReleaseDate(setEditorInstant(day));
        }
    });
    form->addRow(localizedText("sets.release_date"), m_releaseDate);
    m_count = new QLineEdit(information);
    m_count->setObjectName("setEditor.officialCardCount");
    // The count travels as raw text, so a half-typed or empty entry reaches the model as it stands
    // and no number is parsed here.
    connect(m_count, &QLineEdit::textEdited, this, [model](const QString& text) {
        if (model) {
            model->setOfficialCardCountText(text.toStdString());
        }
    });
    form->addRow(localizedText("sets.official_card_count"), m_count);
    m_cardsInCatalog = new QLabel(information);
    m_cardsInCatalog->setObjectName("setEditor.cardsInCatalog");
    form->addRow(localizedText("sets.cards_in_catalog"), m_cardsInCatalog);
    column->addWidget(information);

    auto* provider = new QGroupBox(localizedText("sets.provider"), body);
    auto* providerLayout = new QFormLayout(provider);
    m_providerID = new QLabel(provider);
    m_providerID->setObjectName("setEditor.providerID");
    m_providerID->setTextInteractionFlags(Qt::TextSelectableByMouse);
    providerLayout->addRow(localizedText("sets.tcgdex_id"), m_providerID);
    m_lastSynced = new QLabel(provider);
    m_lastSynced->setObjectName("setEditor.lastSynced");
    providerLayout->addRow(localizedText("sets.last_synced_with_tcgdex"), m_lastSynced);
    m_note = new QLabel(provider);
    m_note->setObjectName("setEditor.note");
    m_note->setWordWrap(true);
    providerLayout->addRow(m_note);
    m_status = new QLabel(provider);
    m_status->setObjectName("setEditor.status");
    m_status->setWordWrap(true);
    providerLayout->addRow(m_status);
    m_error = new QLabel(provider);
    m_error->setObjectName("setEditor.error");
    m_error->setWordWrap(true);
    followBrandTextColor(m_error, &TessavaneColor::error);
    providerLayout->addRow(m_error);
    m_resync = new QPushButton(localizedText("sets.resync_from_tcgdex"), provider);
    m_resync->setObjectName("setEditor.resync");
    connect(m_resync, &QPushButton::clicked, this,
            [model] { setEditorRun(model, [](SetEditorViewModel& target) { return target.resync(); }); });
    providerLayout->addRow(m_resync);
    m_restore = new QPushButton(localizedText("sets.restore_provider_metadata"), provider);
    m_restore->setObjectName("setEditor.restore");
    connect(m_restore, &QPushButton::clicked, this, [model] {
        setEditorRun(model, [](SetEditorViewModel& target) { return target.restoreProviderMetadata(); });
    });
    providerLayout->addRow(m_restore);
    column->addWidget(provider);
    column->addStretch();
    scroll->setContent(body);
    return scroll;
}

// Copies the model's whole state into the widgets and can run at any time and any number of times
// once the form is built. It also runs in answer to the user's own typing, which is why the text
// fields are treated with care below.
void SetEditorView::render()
{
    if (!m_model) {
        return;
    }
    const SetEditorViewModel& model = *m_model;
    const auto& set = model.currentSet();
    // Saving is blocked during a resync as well, so the two cannot be started on top of each other
    // from this button.
    m_save->setEnabled(!model.isSaving() && !model.isResyncing());

    CatalogLogoArtworkConfiguration logo;
    if (set) {
        // The ready-made configuration is assigned first because it replaces the whole object; the
        // fields set after it would otherwise be lost.
        logo = CatalogLogoArtworkConfiguration::setLogo(*set);
        logo.remoteURL = set->providerLogoFetchURL();
        logo.relativePath = set->artworkRelativePath();
        logo.allowsRemoteFetch = set->allowsProviderLogoRemoteFetch();
    } else {
        // Before the set is loaded its id is enough to name the cached logo file.
        logo.relativePath = ImageCacheManager::relativePath(m_setID, ImageKind::setLogo);
    }
    logo.kind = ImageKind::setLogo;
    // The chosen but unsaved image is copied into a shared buffer, so the logo widget does not
    // depend on how long the model keeps its own bytes.
    logo.localData =
        model.pendingLogoData() ? std::make_shared<const std::vector<std::uint8_t>>(*model.pendingLogoData()) : nullptr;
    logo.reloadToken = model.artworkReloadToken();
    m_logo->setConfiguration(logo);
    // Offered for a stored local logo and also for an image that was just picked and not saved
    // yet.
    m_removeImage->setVisible(model.hasLocalLogoOverride() || model.pendingLogoData());

    // Written only when different, since setText moves the cursor to the end. Typing X into "Base"
    // to get "BXase" already stores "BXase" in the model, so the field is left alone and the
    // cursor stays behind the X.
    if (m_title->text().toStdString() != model.title()) {
        m_title->setText(QString::fromStdString(model.title()));
    }
    m_series->clear();
    for (const auto& series : model.seriesOptions()) {
        m_series->addItem(QString::fromStdString(series.name), QString::fromStdString(series.id.rawValue()));
    }
    // Refilling loses the selection, so it is restored from the model's id. findData gives -1 for
    // an id that is not among the options, which leaves the box without a choice, just as no id
    // does.
    m_series->setCurrentIndex(
        model.seriesID() ? m_series->findData(QString::fromStdString(model.seriesID()->rawValue())) : -1);
    m_hasReleaseDate->setChecked(model.hasReleaseDate());
    m_releaseDate->setVisible(model.hasReleaseDate());
    // Set even while the field is hidden, so the right day is there as soon as the box is checked.
    m_releaseDate->setDate(setEditorDay(model.releaseDate()));
    // Compared first for the same reason as the title: the cursor must not jump while the user
    // types.
    if (m_count->text().toStdString() != model.officialCardCountText()) {
        m_count->setText(QString::fromStdString(model.officialCardCountText()));
    }
    m_cardsInCatalog->setVisible(set.has_value());
    m_providerID->setVisible(set.has_value());
    m_lastSynced->setVisible(set.has_value());
    // Without a set these labels are hidden and keep their old text, because there is nothing to
    // read from.
    if (set) {
        m_cardsInCatalog->setText(QString::fromStdString(formatLocalized("%lld", {set->localCardCount})));
        m_providerID->setText(QString::fromStdString(set->providerSetID));
        m_lastSynced->setText(QString::fromStdString(model.lastSyncedText()));
    }
    const auto note = model.localEditsPreservedNote();
    m_note->setVisible(note.has_value());
    m_note->setText(QString::fromStdString(note.value_or("")));
    // A running resync takes precedence over the model's own message, which shows again once the
    // resync has ended.
    const std::optional<std::string> status =
        model.isResyncing() ? std::optional<std::string>(localizedText("sets.resyncing").toStdString())
                            : model.statusMessage();
    m_status->setVisible(status.has_value());
    m_status->setText(QString::fromStdString(status.value_or("")));
    m_error->setVisible(model.errorMessage().has_value());
    m_error->setText(QString::fromStdString(model.errorMessage().value_or("")));
    m_resync->setEnabled(!model.isResyncing());
    m_restore->setEnabled(!model.isResyncing());
}

// Runs detached from the save button. It does nothing before the first show or without services,
// since there is no model then.
QCoro::Task<void> SetEditorView::save()
{
    if (!m_model) {
        co_return;
    }
    const QPointer<SetEditorView> self(this);
    auto saving = m_model->save();
    const bool saved = co_await saving;
    // The sheet may have been destroyed during the wait, so self is tested before any member is
    // used. A failed save returns here too and leaves the sheet open for another try.
    if (!self || !saved) {
        co_return;
    }
    UserActionFeedbackCenter& center = m_feedback ? *m_feedback : UserActionFeedbackCenter::uninjected();
    center.presentSuccess(LocalizableResource{"feedback.set_saved"});
    // The callback is optional, and calling an empty std::function would throw.
    if (m_onFinished) {
        m_onFinished();
    }
    accept();
}

} // namespace tessavane
