/*
 * Shows the sheet that adds a card to the collection, switching between a form, a progress page
 * and a confirmation. The constructor builds all pages without a model; the first show runs start,
 * which adopts a given model or creates one and then loads it. From then on the model's signals
 * drive everything: sync redraws the whole sheet from the model's state, syncExistingChoices opens
 * or closes the question about owned copies, and reactToDidSave announces and closes an automatic
 * scan confirmation. A navigation path beside these pages puts a card page over them.
 */
#include "features/collection_item/add_to_collection_view.h"

#include "features/artwork/catalog_image_view.h"
#include "features/collection_item/add_to_collection_layout.h"
#include "features/collection_item/add_to_collection_view_model.h"
#include "features/collection_item/collection_item_form.h"
#include "features/collection_item/item_sheet_dialog.h"
#include "features/feedback/qt_timer_source.h"
#include "foundation/localization/l10n.h"
#include "services/scanning/scan_capture_commit_gate.h"
#include "ui/buttons/tz_buttons.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/navigation/desktop_detail_route.h"
#include "ui/navigation/navigation_path.h"
#include "ui/navigation/unbuilt_route_page.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_chrome.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <utility>

namespace tessavane {
namespace {

QString resolvedText(std::string_view key, std::string_view english, const std::vector<FormatArgument>& arguments)
{
    return QString::fromStdString(L10n::resolved(key, english, arguments));
}

QLabel* addToCollectionViewTextLabel(const QString& text, const QFont& font, QColor (*color)(), const char* name,
                                     QWidget* parent)
{
    auto* label = desktopBrandLabel(text, font, color, parent);
    label->setObjectName(QString::fromUtf8(name));
    return label;
}

CatalogImageViewConfiguration headerArtwork(const CatalogCardDetail& detail)
{
    const auto artwork = detail.displayArtwork();
    CatalogImageViewConfiguration configuration;
    configuration.remoteURL = artwork.catalogRemoteURL;
    configuration.relativePath = artwork.catalogRelativePath;
    configuration.siblingRelativePath = artwork.siblingCatalogRelativePath;
    configuration.missingPlaceholder = artwork.missingPlaceholder;
    // Written as doubles because 5 / 7 in integers would be zero.
    configuration.aspectRatio = 5.0 / 7.0;
    configuration.kind = ImageKind::cardSmall;
    configuration.scale = CatalogImageScale::fill;
    configuration.showsUnavailableCaption = false;
    configuration.allowsRemoteFetch = true;
    configuration.fallbackPolicy = CardArtworkFallbackPolicy::catalogOnly;
    configuration.previewMaxPixel = 360;
    configuration.requestPriority = CatalogRequestPriority::interactive;
    return configuration;
}

} // namespace

AddToCollectionView::AddToCollectionView(CatalogCardDetail detail, bool fromScanner, bool compactForm,
                                         std::optional<CollectionScanAttachment> scanAttachment,
                                         CollectionCommitMode commitMode, AddToCollectionViewModel* existingModel,
                                         std::function<void()> onScanAnother, AddToCollectionViewServices services,
                                         QWidget* parent)
    : QWidget(parent)
    , m_detail(std::move(detail))
    , m_fromScanner(fromScanner)
    , m_compactForm(compactForm)
    , m_scanAttachment(std::move(scanAttachment))
    , m_commitMode(commitMode)
    , m_existingModel(existingModel)
    , m_onScanAnother(std::move(onScanAnother))
    , m_services(std::move(services))
    , m_path(new NavigationPath(this))
{
    setObjectName(QStringLiteral("addToCollection.root"));
    // scheduleAutoDismiss uses the timers without a null check, so a source must be present from
    // here on.
    if (!m_services.timers) {
        m_services.timers = std::make_shared<QtTimerSource>();
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigation = new QStackedWidget(this);
    layout->addWidget(m_navigation);

    m_root = new QWidget(m_navigation);
    auto* rootLayout = new QVBoxLayout(m_root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->setSpacing(0);
    m_pages = new QStackedWidget(m_root);
    rootLayout->addWidget(m_pages, 1);
    // sync casts its Content value straight to a page index, so these calls must keep the order of
    // that enum: form, progress, confirmation.
    buildFormPage();
    buildProgressPage();
    buildConfirmationPage();

    m_toolbar = new QWidget(m_root);
    m_toolbar->setObjectName(QStringLiteral("addToCollection.toolbar"));
    auto* toolbarLayout = new QHBoxLayout(m_toolbar);
    toolbarLayout->setContentsMargins(12, 10, 12, 10);
    m_cancel = new QPushButton(localizedText("settings.cancel"), m_toolbar);
    m_cancel->setObjectName(QStringLiteral("addToCollection.cancel"));
    m_addButton = new QPushButton(localizedText("collection.add_card"), m_toolbar);
    m_addButton->setObjectName(QStringLiteral("addToCollection.add"));
    m_addButton->setDefault(true);
    toolbarLayout->addWidget(m_cancel);
    toolbarLayout->addStretch(1);
    toolbarLayout->addWidget(m_addButton);
    rootLayout->addWidget(m_toolbar);
    connect(m_cancel, &QPushButton::clicked, this, [this] { dismiss(); });
    connect(m_addButton, &QPushButton::clicked, this,
            [this] { detached(add(false, false), "add the card to the collection"); });

    m_navigation->addWidget(m_root);
    // Navigation goes one way: buttons change the path, and syncPath then rebuilds what is shown.
    connect(m_path, &NavigationPath::countChanged, this, [this] { syncPath(); });
    // Comes last because it touches widgets from all three pages and the toolbar. With no model
    // yet it shows the form with Add disabled.
    sync();
}

AddToCollectionView::~AddToCollectionView()
{
    m_autoDismiss.reset();
    // The children go after this destructor: nothing they signal may reach the half-destroyed sheet.
    if (m_model) {
        disconnect(m_model, nullptr, this, nullptr);
    }
    // The question box reports its closing to this sheet, so it is deleted while the sheet's
    // members still exist. Deleting null is harmless when no question is open.
    delete m_existingChoices;
}

// Builds the header, the hidden error line and a closing stretch. The form itself needs a model,
// so buildForm inserts it later at index 1, which relies on the header being the only item above
// it.
void AddToCollectionView::buildFormPage()
{
    auto* scroll = new DesktopPageScroll(nullptr, PageScrollSettings::form(), m_pages);
    scroll->setObjectName(QStringLiteral("addToCollection.formPage"));
    auto* content = new QWidget(scroll);
    m_formLayout = new QVBoxLayout(content);
    // The margin is fixed when the page is built and does not follow later window changes. With
    // 600 available the ideal width is 552 and the margin 16; with 720 it is 672 and the margin
    // 28.
    const double sheetWidth = AddToCollectionLayout::sheetFrame(PresentationSpace::current()).idealWidth;
    const int margin = AddToCollectionLayout::formMargin(sheetWidth);
    m_formLayout->setContentsMargins(margin, 16, margin, 16);
    m_formLayout->setSpacing(16);

    auto* header = new QWidget(content);
    header->setObjectName(QStringLiteral("addToCollection.header"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(16);
    auto* picture = new CatalogImageView(header);
    picture->setObjectName(QStringLiteral("addToCollection.picture"));
    picture->setConfiguration(headerArtwork(m_detail));
    picture->setFixedWidth(64);
    headerLayout->addWidget(picture, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    const auto& card = m_detail.card;
    texts->addWidget(addToCollectionViewTextLabel(QString::fromStdString(card.name), TessavaneTypography::headline(),
                                                  &TessavaneColor::textPrimary, "addToCollection.name", header));
    texts->addWidget(addToCollectionViewTextLabel(QString::fromStdString(m_detail.set.name),
                                                  TessavaneTypography::body(), &TessavaneColor::textPrimary,
                                                  "addToCollection.setName", header));
    // A card without a collector number still gets this label, with empty text, whereas a missing
    // rarity adds no label at all.
    texts->addWidget(addToCollectionViewTextLabel(QString::fromStdString(card.collectorNumber.value_or(std::string())),
                                                  TessavaneTypography::body(), &TessavaneColor::textPrimary,
                                                  "addToCollection.number", header));
    if (m_detail.rarity) {
        texts->addWidget(addToCollectionViewTextLabel(QString::fromStdString(m_detail.rarity->name),
                                                      TessavaneTypography::body(), &TessavaneColor::textSecondary,
                                                      "addToCollection.rarity", header));
    }
    headerLayout->addLayout(texts, 1);
    m_formLayout->addWidget(header);

    m_error = addToCollectionViewTextLabel(QString(), TessavaneTypography::body(), &TessavaneColor::error,
                                           "addToCollection.error", content);
    m_error->setWordWrap(true);
    m_error->hide();
    m_formLayout->addWidget(m_error);
    m_formLayout->addStretch(1);
    scroll->setContent(content);
    applyTessavaneFormChrome(scroll);
    m_pages->addWidget(scroll);
}

void AddToCollectionView::buildProgressPage()
{
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("addToCollection.progress"));
    page->setAccessibleName(QString::fromStdString(m_detail.card.name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    layout->addStretch(1);
    auto* spinner = new QProgressBar(page);
    // Equal minimum and maximum put the bar into its busy state, as the save has no measurable
    // progress.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* name = addToCollectionViewTextLabel(QString::fromStdString(m_detail.card.name), TessavaneTypography::body(),
                                              &TessavaneColor::textSecondary, "addToCollection.progress.name", page);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    layout->addStretch(1);
    m_pages->addWidget(page);
}

// The title and detail labels start empty and are filled by sync, because the wording depends on
// whether a copy was added or a quantity raised. The card's name is fixed and set here.
void AddToCollectionView::buildConfirmationPage()
{
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("addToCollection.confirmation"));
    page->setAutoFillBackground(true);
    followBrandColor(page, QPalette::Window, &TessavaneColor::background);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(24);
    layout->addStretch(1);
    auto* symbol = new QLabel(page);
    symbol->setPixmap(symbolIcon("checkmark.circle.fill").pixmap(40, 40));
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setAccessibleName(QString());
    layout->addWidget(symbol);
    m_confirmationTitle =
        addToCollectionViewTextLabel(QString(), TessavaneTypography::title2(), &TessavaneColor::textPrimary,
                                     "addToCollection.confirmation.title", page);
    m_confirmationTitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_confirmationTitle);
    m_confirmationDetail =
        addToCollectionViewTextLabel(QString(), TessavaneTypography::headline(), &TessavaneColor::textPrimary,
                                     "addToCollection.confirmation.detail", page);
    m_confirmationDetail->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_confirmationDetail);
    auto* name =
        addToCollectionViewTextLabel(QString::fromStdString(m_detail.card.name), TessavaneTypography::body(),
                                     &TessavaneColor::textSecondary, "addToCollection.confirmation.name", page);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);

    // Both buttons share one container so that sync can hide them together when the confirmation
    // is automatic.
    m_confirmationButtons = new QWidget(page);
    auto* buttons = new QVBoxLayout(m_confirmationButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto* viewCard = new QPushButton(localizedText("collection.view_card"), m_confirmationButtons);
    viewCard->setObjectName(QStringLiteral("addToCollection.viewCard"));
    viewCard->setFont(TessavaneTypography::headline());
    // The style is given as a function so that the colors are looked up when it is called. It
    // captures the flag by value and does not depend on the sheet.
    followBrandStyleSheet(viewCard, [fromScanner = m_fromScanner] {
        const QColor label = fromScanner ? TessavaneColor::textPrimary() : TessavaneColor::onAccent();
        const QColor fill = fromScanner ? TessavaneColor::surfaceElevated() : TessavaneColor::accent();
        // The hex form with alpha keeps any transparency of the two colors.
        return QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 12px; padding: "
                              "14px 0; }")
            .arg(label.name(QColor::HexArgb), fill.name(QColor::HexArgb));
    });
    buttons->addWidget(viewCard);
    m_done = new TzSecondaryButton(localizedText("settings.done"), std::nullopt, m_confirmationButtons);
    m_done->setObjectName(QStringLiteral("addToCollection.done"));
    buttons->addWidget(m_done);
    layout->addWidget(m_confirmationButtons);
    layout->addStretch(1);
    connect(viewCard, &QPushButton::clicked, this, [this] { openCard(); });
    connect(m_done, &QPushButton::clicked, this, [this] { detached(finishReview(), "finish the add sheet's review"); });
    m_pages->addWidget(page);
}

// Gives the sheet its model and loads it. Without services it returns early, so no form is
// inserted and Add stays disabled. A model that is already set is kept and only loaded again.
QCoro::Task<void> AddToCollectionView::start()
{
    if (!m_services.services) {
        co_return;
    }
    if (!m_model) {
        if (m_existingModel) {
            adopt(m_existingModel);
        } else {
            // The shared gate is the default, which lets separate sheets see each other's claims
            // on the same capture; a gate passed in the services replaces it.
            auto& gate = m_services.confirmationGate ? *m_services.confirmationGate : ScanCaptureCommitGate::shared();
            adopt(new AddToCollectionViewModel(m_detail, *m_services.services, m_scanAttachment, m_commitMode, gate,
                                               this));
        }
    }
    // The pointer is copied to the coroutine's frame, and nothing of the sheet is used after the
    // wait, so closing the sheet during the load needs no check here.
    const QPointer<AddToCollectionViewModel> model = m_model;
    co_await model->load();
}

// Connects a model and then brings the sheet up to date by hand, since a model handed in from
// outside may have changed before anyone was listening. m_model must be set first because
// buildForm reads it.
void AddToCollectionView::adopt(AddToCollectionViewModel* model)
{
    m_model = model;
    buildForm();
    // One handler serves the five option lists: it takes the model's whole form context again,
    // whichever list changed.
    const auto refreshContext = [this] {
        if (m_form && m_model) {
            m_form->setContext(m_model->formContext());
        }
    };
    connect(model, &AddToCollectionViewModel::draftChanged, this, [this] {
        if (m_form) {
            m_form->refresh();
        }
    });
    connect(model, &AddToCollectionViewModel::variantsChanged, this, refreshContext);
    connect(model, &AddToCollectionViewModel::conditionsChanged, this, refreshContext);
    connect(model, &AddToCollectionViewModel::languagesChanged, this, refreshContext);
    connect(model, &AddToCollectionViewModel::companiesChanged, this, refreshContext);
    connect(model, &AddToCollectionViewModel::locationsChanged, this, refreshContext);
    connect(model, &AddToCollectionViewModel::priceMessagesChanged, this, [this] { syncPriceMessages(); });
    connect(model, &AddToCollectionViewModel::errorMessageChanged, this, [this] { sync(); });
    connect(model, &AddToCollectionViewModel::isSavingChanged, this, [this] { sync(); });
    connect(model, &AddToCollectionViewModel::isLoadedChanged, this, [this] { sync(); });
    connect(model, &AddToCollectionViewModel::commitOutcomeChanged, this, [this] { sync(); });
    connect(model, &AddToCollectionViewModel::showExistingChoicesChanged, this, [this] { syncExistingChoices(); });
    // sync runs first so that the confirmation page is already showing when the result is
    // announced and the closing timer starts.
    connect(model, &AddToCollectionViewModel::didSaveChanged, this, [this] {
        sync();
        reactToDidSave();
    });
    sync();
    syncExistingChoices();
    // A model that had already saved counts as a change from no model.
    reactToDidSave();
}

void AddToCollectionView::buildForm()
{
    // The form reaches the model through this guarded pointer. If the model is gone, reading gives
    // an empty draft and writing does nothing.
    const QPointer<AddToCollectionViewModel> model = m_model;
    CollectionItemDraftBinding binding{[model] { return model ? model->draft() : CollectionItemDraft(); },
                                       [model](const CollectionItemDraft& draft) {
                                           if (model) {
                                               model->setDraft(draft);
                                           }
                                       }};
    m_form = new CollectionItemForm(
        std::move(binding), m_model->formContext(), m_compactForm, CollectionItemFormPresentation::form, [this, model] {
            if (model) {
                detached(model->refreshCompatible(), "refresh the compatible copies of the add sheet");
            }
        });
    m_form->setObjectName(QStringLiteral("addToCollection.form"));
    // After the header, before the error line.
    m_formLayout->insertWidget(1, m_form);
    syncPriceMessages();
}

// Sets both price fields each time, so a message that no longer applies is replaced along with the
// other. buildForm calls it once because messages may exist before the form does.
void AddToCollectionView::syncPriceMessages()
{
    if (!m_form || !m_model) {
        return;
    }
    const auto& messages = m_model->priceMessages();
    m_form->setFieldMessage(CollectionItemFormField::purchasePrice, messages.purchasePrice);
    m_form->setFieldMessage(CollectionItemFormField::askingPrice, messages.askingPrice);
}

QMessageBox* AddToCollectionView::existingChoices() const
{
    return m_existingChoices;
}

// Gives the add title until the model has saved, then one of two result titles. It also works
// before a model exists, which presentAddToCollectionSheet relies on for the first title.
QString AddToCollectionView::navigationTitle() const
{
    if (m_model && m_model->didSave()) {
        const auto& outcome = m_model->commitOutcome();
        const bool increased = outcome && outcome->kind == CollectionCommitOutcome::Kind::quantityIncreased;
        return localizedText(increased ? "collection.quantity_increased" : "collection.added");
    }
    return localizedText("card.add_to_collection");
}

bool AddToCollectionView::blocksImplicitDismiss() const
{
    return m_model && m_model->blocksImplicitDismiss();
}

// Derives everything visible from the model in one pass and keeps no state but the chosen page, so
// it may be called at any time and any number of times after construction.
void AddToCollectionView::sync()
{
    const bool hasModel = !m_model.isNull();
    // The order of the cases matters. A finished save wins over everything; an automatic
    // confirmation shows progress only while there is no error, and falls back to the form when
    // one appears, so that the message can be read and the user can add the card by hand.
    if (hasModel && m_model->didSave()) {
        m_content = Content::confirmation;
    } else if (hasModel && m_model->commitMode() == CollectionCommitMode::automaticScanConfirmation &&
               !m_model->errorMessage()) {
        m_content = Content::progress;
    } else {
        m_content = Content::form;
    }
    m_pages->setCurrentIndex(static_cast<int>(m_content));
    m_toolbar->setVisible(m_content == Content::form);
    const bool saving = hasModel && m_model->isSaving();
    m_cancel->setEnabled(!saving);
    // Add waits for loading to end, so a draft cannot be saved before the model is ready; saving
    // disables it again, which stops a second click.
    m_addButton->setEnabled(!saving && hasModel && m_model->isLoaded());
    m_done->setEnabled(!saving);

    const auto message = hasModel ? m_model->errorMessage() : std::nullopt;
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());

    const auto outcome = hasModel ? m_model->commitOutcome() : std::nullopt;
    const bool increased = outcome && outcome->kind == CollectionCommitOutcome::Kind::quantityIncreased;
    // Raising a quantity from 2 to 3 gives the English title "Quantity increased to 3" and the
    // detail "2 → 3". A new copy has no such pair, so its detail line is hidden.
    if (increased) {
        m_confirmationTitle->setText(
            resolvedText("collection.quantity_increased_to", "Quantity increased to %lld", {outcome->to}));
        m_confirmationDetail->setText(
            resolvedText("collection.quantity_change", "%lld → %lld", {outcome->from, outcome->to}));
    } else {
        m_confirmationTitle->setText(localizedText("collection.added"));
        m_confirmationDetail->clear();
    }
    m_confirmationDetail->setVisible(increased);
    m_confirmationButtons->setVisible(m_commitMode == CollectionCommitMode::interactive);
    setWindowTitle(navigationTitle());
    // Inside a dialog the visible title belongs to the dialog, so it is passed on. A sheet that is
    // its own window has just been given it.
    if (window() != this) {
        window()->setWindowTitle(navigationTitle());
    }
}

// Makes the question box match the model's flag. It can be called repeatedly: an open box is left
// alone, so a repeated signal does not stack a second one.
void AddToCollectionView::syncExistingChoices()
{
    const bool shown = m_model && m_model->showExistingChoices();
    if (!shown) {
        if (m_existingChoices) {
            m_existingChoices->close();
        }
        return;
    }
    if (m_existingChoices) {
        return;
    }
    auto* dialog = new QMessageBox(this);
    dialog->setObjectName(QStringLiteral("addToCollection.existingChoices"));
    // The box deletes itself when closed, and the next time the flag goes up a new one is built
    // with choices that fit the model at that moment.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setIcon(QMessageBox::NoIcon);
    // The question is the dialog's title; its body names the card asked about, rather than putting it again.
    dialog->setWindowTitle(localizedText("collection.already_owned"));
    dialog->setText(QString::fromStdString(m_detail.card.name));
    const auto choice = [this, dialog](const char* key, const char* name, QMessageBox::ButtonRole role,
                                       std::function<void()> action) {
        auto* button = dialog->addButton(localizedText(key), role);
        button->setObjectName(QString::fromUtf8(name));
        connect(button, &QAbstractButton::clicked, this, std::move(action));
    };
    // Raising a quantity needs an existing copy that matches the draft, so this choice is offered
    // only when the model has one. Adding another copy is possible in either case.
    if (m_model->compatible()) {
        choice("collection.increase_quantity", "addToCollection.existingChoices.increase", QMessageBox::AcceptRole,
               [this] { detached(add(false, true), "add the card to the collection"); });
    }
    choice("collection.add_another_copy", "addToCollection.existingChoices.addAnother", QMessageBox::AcceptRole,
           [this] { detached(add(true, false), "add the card to the collection"); });
    // Cancel needs no action of its own, because the finished handler below already clears the
    // flag.
    choice("settings.cancel", "addToCollection.existingChoices.cancel", QMessageBox::RejectRole, [] {});
    // However the dialog closes, the model's flag goes down with it, before a chosen action starts.
    connect(dialog, &QDialog::finished, this, [model = m_model] {
        if (model) {
            model->setShowExistingChoices(false);
        }
    });
    // open returns at once, so the pointer is stored beforehand and later calls can find the box.
    m_existingChoices = dialog;
    dialog->open();
}

// Runs both when didSave changes and when a model is adopted, and does nothing until the model has
// saved. The two steps after the check apply their own test for the automatic mode.
void AddToCollectionView::reactToDidSave()
{
    if (!m_model || !m_model->didSave()) {
        return;
    }
    // Haptics have no desktop counterpart.
    announce();
    scheduleAutoDismiss();
}

void AddToCollectionView::announce()
{
    if (m_commitMode != CollectionCommitMode::automaticScanConfirmation) {
        return;
    }
    // Copied because it is passed on as a format argument. For a card whose quantity rose to 3,
    // the English text is its name followed by "quantity increased to 3. Next scan."
    const std::string name = m_detail.card.name;
    const auto& outcome = m_model->commitOutcome();
    if (outcome && outcome->kind == CollectionCommitOutcome::Kind::quantityIncreased) {
        m_announcement = resolvedText("collection.quantity_increased_announcement",
                                      "%@ quantity increased to %lld. Next scan.", {name, outcome->to});
    } else {
        m_announcement = resolvedText("collection.added_announcement", "%@ added to Collection. Next scan.", {name});
    }
    // The description is set before the alert is sent, so assistive technology that answers the
    // alert by reading the sheet finds the new text.
    setAccessibleDescription(m_announcement);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

// Closes the sheet by itself only when the confirmation was automatic and the scan's review is
// done. In interactive mode the user closes it with a button.
void AddToCollectionView::scheduleAutoDismiss()
{
    if (m_commitMode != CollectionCommitMode::automaticScanConfirmation || !m_model->workflow().scanReviewCompleted) {
        return;
    }
    // Dropping the old handle before scheduling leaves at most one pending close.
    m_autoDismiss.reset();
    m_autoDismiss = m_services.timers->schedule(autoDismissDelay, [this] {
        // The handle goes first: the close may delete this sheet.
        auto done = std::move(m_autoDismiss);
        // dismiss resets m_autoDismiss as well; by now that is empty, and the running timer's
        // handle stays alive in the local until this function ends.
        dismiss();
    });
}

void AddToCollectionView::hideEvent(QHideEvent* event)
{
    // A hidden sheet must not be closed later by a timer started while it was visible.
    m_autoDismiss.reset();
    QWidget::hideEvent(event);
}

void AddToCollectionView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget can be shown many times, but the model is started once. The flag is set before the
    // call because start may suspend and a second show could arrive meanwhile.
    if (!m_started) {
        m_started = true;
        detached(start(), "start the add sheet");
    }
}

// Only pushes the route; the path's countChanged signal then makes syncPath build and show the
// page.
void AddToCollectionView::openCard()
{
    m_path->push(DesktopDetailRoute::catalogCard(m_detail.card.id).route());
}

// Throws away the current card page and builds one for the top of the path, or returns to the root
// when the path is empty. At most one card page exists in the stack at a time.
void AddToCollectionView::syncPath()
{
    if (m_cardPage) {
        m_navigation->removeWidget(m_cardPage);
        // Deletion is deferred because the Back button on this very page may be the sender: its
        // click pops the path, which leads here while the button is still handling that click.
        m_cardPage->deleteLater();
        m_cardPage = nullptr;
    }
    const auto* top = m_path->top();
    if (!top) {
        m_navigation->setCurrentWidget(m_root);
        return;
    }
    auto* page = new QWidget(m_navigation);
    page->setObjectName(QStringLiteral("addToCollection.cardPage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* back = new QToolButton(page);
    back->setObjectName(QStringLiteral("addToCollection.back"));
    back->setText(localizedText(backTitleKey(CardDetailOrigin::catalog)));
    back->setIcon(symbolIcon("chevron.backward"));
    back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(back, &QToolButton::clicked, m_path, &NavigationPath::pop);
    layout->addWidget(back, 0, Qt::AlignLeft);
    const auto route = DesktopDetailRoute::from(*top);
    QWidget* card = nullptr;
    // The page factory is optional and may return null. In either case, or when the route is not a
    // catalog card, the placeholder below is shown, and Back works the same.
    if (route && route->catalogCardID() && m_services.cardPage) {
        card = m_services.cardPage(*route->catalogCardID(), CardDetailOrigin::catalog, page);
    }
    if (!card) {
        card = new UnbuiltRoutePage(*top, localizedText("desktop.card_details"), page);
    }
    layout->addWidget(card, 1);
    m_cardPage = page;
    m_navigation->addWidget(page);
    m_navigation->setCurrentWidget(page);
}

// The toolbar passes false for both flags, Increase passes only increment, and Add another copy
// passes only forceNew. The result comes back through the model's signals, so nothing is done
// after the wait.
QCoro::Task<void> AddToCollectionView::add(bool forceNew, bool increment)
{
    const QPointer<AddToCollectionViewModel> model = m_model;
    if (!model) {
        co_return;
    }
    co_await model->save(forceNew, increment);
}

// Ends the sheet from the Done button. With a scan attached the review must be completed first,
// and a failure leaves the sheet open for another try; without one it goes straight to the end.
QCoro::Task<void> AddToCollectionView::finishReview()
{
    const QPointer<AddToCollectionView> self(this);
    if (m_scanAttachment && m_scanAttachment->scanID) {
        const QPointer<AddToCollectionViewModel> model = m_model;
        if (!model) {
            co_return;
        }
        const bool completed = co_await model->completeScanReview();
        // The sheet may have been destroyed during the wait, so self is tested before any member
        // is read.
        if (!self || !completed) {
            co_return;
        }
    }
    // When given, this callback takes the place of closing, and whoever supplied it decides what
    // happens to the sheet.
    if (m_onScanAnother) {
        m_onScanAnother();
    } else {
        dismiss();
    }
}

void AddToCollectionView::dismiss()
{
    // The timer is dropped before the callback runs, since the callback may delete the sheet.
    // Without a callback, canceling the timer is all that happens.
    m_autoDismiss.reset();
    if (m_dismiss) {
        m_dismiss();
    }
}

// Wraps the view in a dialog, opens it without blocking and returns it. The dialog and the view
// refer to each other through guarded pointers, so either one may be destroyed first.
ItemSheetDialog* presentAddToCollectionSheet(QWidget* window, AddToCollectionView* view)
{
    auto* sheet = new ItemSheetDialog(window, "addToCollection.sheet", view,
                                      AddToCollectionLayout::sheetFrame(PresentationSpace::current()));
    // Passed as a question and not as a value, because the answer changes while the model works. A
    // view that is gone blocks nothing.
    sheet->setBlocksImplicitDismiss(
        [view = QPointer<AddToCollectionView>(view)] { return view && view->blocksImplicitDismiss(); });
    sheet->setEscapeButton(view->cancelButton());
    view->setDismiss([sheet = QPointer<QObject>(sheet)] { dismissItemSheet(sheet.data()); });
    // The view's constructor set its title before this dialog existed, so the dialog is given it
    // here; later changes arrive through sync.
    sheet->setWindowTitle(view->navigationTitle());
    sheet->open();
    return sheet;
}

} // namespace tessavane
