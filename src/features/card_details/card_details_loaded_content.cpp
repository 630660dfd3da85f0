/*
 * Builds the card page as one column of widgets from a fixed snapshot, the model's live state, a
 * table of operations and the environment. A change of state or of the chosen picture source drops
 * the whole column and `rebuild` makes a new one, so nothing worth keeping may live in the child
 * widgets. Controls reach the model in two ways: by raising a page flag, which the page answers,
 * or by running an asynchronous operation through `track`, which reports its outcome to the
 * feedback center. Operations or sheets that are absent mostly decide at build time which controls
 * exist. Tasks started here are detached, so they do not depend on the column that started them.
 */
#include "features/card_details/card_details_loaded_content.h"

#include "features/card_details/card_details_facts_section.h"
#include "features/card_details/card_details_identity_header.h"
#include "features/card_details/card_details_ownership_metadata.h"
#include "features/card_details/card_details_release_artwork_view.h"
#include "features/card_details/card_details_section_card.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/owned_copies/card_ownership_flag_row.h"
#include "features/owned_copies/card_ownership_image_view.h"
#include "foundation/localization/l10n.h"
#include "foundation/time/date_display_format.h"
#include "models/card_details/card_details_release_artwork.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/card_detail_adaptive_columns.h"
#include "ui/layout/card_detail_containers.h"
#include "ui/layout/card_detail_wrapping_h_stack.h"
#include "ui/localization/localized_text.h"
#include "ui/platform/personal_photo_button.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tessavane {
namespace {

// A named column of the page without margins of its own.
std::pair<QWidget*, QVBoxLayout*> namedColumn(QWidget* parent, const QString& name, int spacing)
{
    // The layout belongs to the widget, so a caller that adds the widget to its own layout has
    // nothing else to manage. Both are returned because callers go on to fill the layout and hand
    // the widget back.
    auto* column = new QWidget(parent);
    column->setObjectName(name);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return {column, layout};
}

// The symbol when the bundled set has it, else no icon: the title alone says it.
QIcon optionalSymbol(std::string_view name)
{
    // The name is looked up first so that `symbolIcon` is only asked for symbols the set lists. A
    // null QIcon leaves the button with its title alone.
    const auto names = symbolNames();
    return std::find(names.begin(), names.end(), name) != names.end() ? symbolIcon(name) : QIcon();
}

// A bordered button with a symbol before its title; the accessibility text is its spoken label and its help.
QPushButton* actionButton(std::string_view titleKey, std::optional<std::string_view> systemImage,
                          std::string_view accessibilityKey, QWidget* parent)
{
    // The visible title and the spoken label have separate keys: "collection.edit" serves both the
    // copy and its photo, and the accessibility key tells the two buttons apart.
    auto* button = new QPushButton(localizedText(titleKey), parent);
    if (systemImage) {
        button->setIcon(optionalSymbol(*systemImage));
    }
    button->setAccessibleName(localizedText(accessibilityKey));
    button->setToolTip(localizedText(accessibilityKey));
    // Fixed in both directions keeps the button at its size hint, so a row places it at its
    // natural size instead of stretching it.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// A row of small buttons that wraps at the offered width, one accessibility container.
QWidget* wrappingRow(const QString& name, HorizontalAlignment alignment, QWidget* parent,
                     const std::vector<QWidget*>& items)
{
    // The items arrive with some other parent, usually the surrounding column, and are moved under
    // the row here, which then owns them. None of them may be null; an empty list gives an empty
    // row.
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* stack = new CardDetailWrappingHStack({8, 8, alignment}, row);
    for (QWidget* item : items) {
        item->setParent(row);
        stack->addWidget(item);
    }
    return row;
}

// The filled accent button of the ownership section.
class AccentFillButton : public QPushButton {
public:
    AccentFillButton(const QString& title, QWidget* parent)
        : QPushButton(title, parent)
    {
        setFlat(true);
        // The button fills the offered width, but its height is always the one from `sizeHint`.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }

    // The padding is part of the hint: a title 120 wide in a font 17 high gives 144 by 45. Since
    // the height policy is fixed, changing the 28 changes the height of the button on the page.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 24, metrics.height() + 28};
    }

protected:
    // The base class is not called, so the fill and the centred title are the whole look of the
    // button. An icon or a state look would have to be painted here too.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(shape, TessavaneColor::accent());
        painter.setPen(TessavaneColor::onAccent());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

CardOwnershipImageModel cardDetailsImageModel(const CardDetailsSnapshot& snapshot)
{
    // The catalog card is passed along with the copy, so the model can offer the artwork next to
    // the copy's own photo. Without a focused copy there is no personal photo to offer.
    if (snapshot.focusedCopy) {
        return CardOwnershipImageModel::from(*snapshot.focusedCopy, snapshot.catalog);
    }
    return CardOwnershipImageModel::from(snapshot.catalog);
}

CardDetailsLoadedContent::CardDetailsLoadedContent(CardDetailsSnapshot snapshot, CardDetailsContentState state,
                                                   CardDetailsPageOperations operations,
                                                   CardDetailsContentEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_snapshot(std::move(snapshot))
    , m_state(std::move(state))
    , m_operations(std::move(operations))
    , m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("cardDetails.content"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
    // The stretch goes in before the first `rebuild`, which inserts the column at index 0 and so
    // above it. It takes up the spare height and keeps a short page at the top.
    m_outer->addStretch(1);
    // Needs `m_outer` and all four moved-in members, so it comes last.
    rebuild();
}

// Replaces the state as a whole: a field the caller leaves at its default resets that part of the
// page. The picked picture source is kept apart in `m_imageSource` and survives.
void CardDetailsLoadedContent::setState(CardDetailsContentState state)
{
    m_state = std::move(state);
    rebuild();
}

void CardDetailsLoadedContent::setImageSource(CardOwnershipImageSource source)
{
    // A source that is already chosen causes neither a rebuild nor a signal, so a listener that
    // sets the same source again from `imageSourceChanged` does not start a loop.
    if (m_imageSource == source) {
        return;
    }
    // Stored before the rebuild because `picture` reads it for the new pane. The signal comes
    // last, when the new column is already in place.
    m_imageSource = source;
    rebuild();
    emit imageSourceChanged(source);
}

std::string CardDetailsLoadedContent::updatedText(const std::optional<CardValuation>& valuation)
{
    // Two cases fall through to the "today" text: no valuation at all, and a valuation that
    // carries no retrieval time.
    if (valuation && valuation->retrievedAt) {
        return DateDisplayFormat::abbreviatedDateShortTime(*valuation->retrievedAt);
    }
    return L10n::text("ui.updated_today");
}

std::string CardDetailsLoadedContent::addButtonKey(std::int64_t ownedQuantity)
{
    // A quantity of 0 gives "card.add_to_collection", and 1 or more gives "card.add_another".
    return ownedQuantity < 1 ? "card.add_to_collection" : "card.add_another";
}

void CardDetailsLoadedContent::rebuild()
{
    // The first call comes from the constructor, when there is no old column to take down.
    if (m_body != nullptr) {
        m_outer->removeWidget(m_body);
        m_body->hide();
        // Out of the tree at once; deleted later, as the press that asked for the rebuild may come from inside it.
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("cardDetails.column"));
    // Padding included, never wider than the maximum, at the leading edge.
    m_body->setMaximumWidth(maximumWidth);
    m_body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    followBrandTextColor(m_body, &Theme::text);
    auto* column = new QVBoxLayout(m_body);
    // The margins count towards the maximum width: offered 1400, the column is 1080 wide and its
    // content 1048; offered 900, they are 900 and 868.
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    column->addWidget(contentHeader(m_body));
    column->addWidget(primaryColumns(m_body));
    column->addWidget(new CardDetailsFactsSection(m_snapshot.catalog, m_body));
    const auto& flavor = m_snapshot.catalog.card.flavorText;
    // Missing and empty flavour text are treated alike, so the page never shows a group with a
    // heading and nothing under it.
    if (flavor && !flavor->empty()) {
        auto* group = new CardDetailMetadataGroup(localizedText("card.flavor"), m_body);
        group->setObjectName(QStringLiteral("cardDetails.flavor"));
        group->contentLayout()->addWidget(
            cardDetailsText(QString::fromStdString(*flavor), TessavaneTypography::body(), &Theme::text, group));
        column->addWidget(group);
    }
    column->addWidget(pageFooter(m_body));
    // Without a horizontal alignment the column takes the full width up to its maximum, at the leading edge.
    m_outer->insertWidget(0, m_body);
}

// Stacks the back button, the identity header and two optional blocks: the missing artwork card
// and the button that loads more details. Their conditions are read at build time, so a change
// shows up at the next rebuild or in a new content widget.
QWidget* CardDetailsLoadedContent::contentHeader(QWidget* parent)
{
    auto [header, layout] = namedColumn(parent, QStringLiteral("cardDetails.header"), 14);

    const QString title = QString::fromStdString(backTitle(m_environment.origin).resolve());
    auto* back = new QPushButton(optionalSymbol("chevron.left"), title, header);
    back->setObjectName(QStringLiteral("cardDetails.back"));
    back->setFlat(true);
    back->setAccessibleName(title);
    back->setToolTip(title);
    // At body size the words' thin strokes never reach the accent's full ink, as the chevron's do: they take the
    // caption accent, which still reads when drawn that light.
    followBrandButtonTextColor(back, &TessavaneColor::accentCaption);
    // The callback is copied into the connection. It may be empty, in which case a press does
    // nothing.
    connect(back, &QPushButton::clicked, this, [dismiss = m_environment.dismiss] {
        if (dismiss) {
            dismiss();
        }
    });
    layout->addWidget(back, 0, Qt::AlignLeft);

    // The header slots, identity then missing artwork.
    layout->addWidget(
        new CardDetailsIdentityHeader(m_snapshot, m_environment.navigation, true, header, m_environment.imageLoading));
    // The card stays while a download runs even when the offer itself is withdrawn: with
    // `offersMissingArtworkDownload` false and `isDownloadingArtwork` true it is still shown, now
    // as progress.
    if (m_operations.downloadMissingArtwork && (m_state.offersMissingArtworkDownload || m_state.isDownloadingArtwork)) {
        const std::string name = m_snapshot.catalog.card.name;
        auto* card = new CardDetailsMissingArtworkCard(
            m_state.isDownloadingArtwork,
            [this, name] {
                // The progress text has the card's name filled in, so resolved texts are passed to
                // `performWithTexts`. `track` takes only plain keys and could not carry the name.
                const std::string progress = L10n::resolved("offline_artwork.preparing", "Preparing %@…", {name});
                detached(feedback().performWithTexts(progress, L10n::text("feedback.artwork_downloaded"),
                                                     L10n::text("feedback.artwork_download_failed"),
                                                     "download_card_artwork", m_operations.downloadMissingArtwork),
                         "download the missing artwork of the card page");
            },
            header);
        layout->addWidget(card);
    }
    const CatalogCard& card = m_snapshot.catalog.card;
    // Cards whose provider is "user" never get the button, nor do cards already hydrated. The test
    // reads the fixed snapshot, so after a successful load the button goes only when the page
    // builds new content from a newer snapshot.
    if (m_operations.enrichFromProvider && card.primaryProvider != "user" && !card.isHydrated) {
        auto* enrich = new QPushButton(
            QString::fromStdString(L10n::resolved("catalog_release.enrich", "Load additional card details", {})),
            header);
        enrich->setObjectName(QStringLiteral("cardDetails.enrich"));
        enrich->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(enrich, &QPushButton::clicked, this, [work = m_operations.enrichFromProvider] {
            // Its failures are only logged: the button simply stays.
            detached(
                [](CardDetailsPageOperations::Operation operation) -> QCoro::Task<void> {
                    // The operation is a parameter, not a capture, so the coroutine frame holds
                    // its own copy until the end; captures would go with the temporary lambda at
                    // the first suspension. The named task likewise lives across the await.
                    auto running = operation();
                    co_await running;
                }(work),
                "load the card's additional details");
        });
        layout->addWidget(enrich, 0, Qt::AlignLeft);
    }
    return header;
}

QWidget* CardDetailsLoadedContent::primaryColumns(QWidget* parent)
{
    auto* area = new QWidget(parent);
    area->setObjectName(QStringLiteral("cardDetails.primaryColumns"));
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The 280 here is repeated as the width of the artwork column and as the maximum of the
    // picture itself, so the three need to change together.
    CardDetailAdaptiveColumns::Options options;
    options.spacing = 20;
    options.splitBreakpoint = 760;
    options.artworkMaxWidth = 280;
    options.isCompactVertical = m_environment.usesCompactLandscapeLayout;
    auto* columns = new CardDetailAdaptiveColumns(options, area);
    QWidget* artwork = artworkColumn(area);
    QWidget* details = detailsColumn(area);
    // The order of adding sets the order of the columns: the details come first in the compact
    // landscape layout, the artwork first otherwise.
    if (m_environment.usesCompactLandscapeLayout) {
        columns->addWidget(details);
        columns->addWidget(artwork);
    } else {
        columns->addWidget(artwork);
        columns->addWidget(details);
    }
    return area;
}

// Fills the column from top to bottom: copy actions, the add button in compact landscape, picture,
// ownership flags, photo controls, wishlist. The parts about a copy need a focused one; a plain
// catalog card gets the picture and perhaps the buttons around it.
QWidget* CardDetailsLoadedContent::artworkColumn(QWidget* parent)
{
    auto* column = new CardDetailImageColumn(280, Qt::AlignTop, parent);
    column->setObjectName(QStringLiteral("cardDetails.artworkColumn"));
    const auto& copy = m_snapshot.focusedCopy;
    if (copy) {
        column->addContent(focusedCopyActions(*copy, column));
    }
    // `detailsColumn` tests the opposite condition, so exactly one add button exists per build.
    // Both places give it the same object name, which a lookup by name relies on.
    if (m_environment.usesCompactLandscapeLayout) {
        auto* add = addToCollectionButton(column);
        column->contentLayout()->addWidget(add);
    }
    column->addContent(picture(column));
    if (copy) {
        column->addContent(ownershipFlags(*copy, column));
        column->contentLayout()->addWidget(photoControls(*copy, column));
    }
    // `wishlistControl` returns null when the page has no wishlist operation, so the result is
    // tested before it is added.
    if (QAbstractButton* wishlist = wishlistControl(column)) {
        column->addContent(wishlist);
    }
    return column;
}

QWidget* CardDetailsLoadedContent::detailsColumn(QWidget* parent)
{
    auto [details, layout] = namedColumn(parent, QStringLiteral("cardDetails.detailsColumn"), 14);
    details->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The ownership section, with the add button in the regular layout.
    auto* ownership = new QWidget(details);
    ownership->setObjectName(QStringLiteral("cardDetails.ownershipSection"));
    auto* ownershipLayout = new QVBoxLayout(ownership);
    ownershipLayout->setContentsMargins(0, 0, 0, 0);
    ownershipLayout->setSpacing(10);
    ownershipLayout->addWidget(
        new CardDetailsOwnershipMetadata(m_snapshot, m_state.latestAnalysis, m_environment.openOwnedCopies, ownership));
    if (!m_environment.usesCompactLandscapeLayout) {
        ownershipLayout->addWidget(addToCollectionButton(ownership));
    }
    layout->addWidget(ownership);
    // The market section follows the ownership section whether or not a copy is focused.
    layout->addWidget(marketSection(details));
    return details;
}

// Edit and move only raise a flag and leave the work to the page's sheet, so they depend on
// `presents`. Duplicate needs no sheet: it runs at once and depends on its operation being set.
// The record is not read here.
QWidget* CardDetailsLoadedContent::focusedCopyActions(const CollectionItemRecord&, QWidget* parent)
{
    std::vector<QWidget*> buttons;
    if (m_operations.presents(CardDetailsPageFlag::showEdit)) {
        auto* edit =
            actionButton("collection.edit", "rectangle.and.pencil.and.ellipsis", "accessibility.edit_card", parent);
        edit->setObjectName(QStringLiteral("cardDetails.editCopy"));
        connect(edit, &QPushButton::clicked, this, [this] { m_operations.raise(CardDetailsPageFlag::showEdit); });
        buttons.push_back(edit);
    }
    if (m_operations.duplicate) {
        auto* duplicate =
            actionButton("collection.duplicate", "rectangle.on.rectangle", "accessibility.duplicate_card", parent);
        duplicate->setObjectName(QStringLiteral("cardDetails.duplicate"));
        // The operation is read from `m_operations` at the press and copied into `track`, so the
        // running task holds its own copy.
        connect(duplicate, &QPushButton::clicked, this, [this] {
            track(std::nullopt, "feedback.card_duplicated", "feedback.unable_to_add_card", "duplicate_copy",
                  m_operations.duplicate);
        });
        buttons.push_back(duplicate);
    }
    if (m_operations.presents(CardDetailsPageFlag::showMove)) {
        auto* move =
            actionButton("collection.move", "rectangle.portrait.and.arrow.right", "accessibility.move_card", parent);
        move->setObjectName(QStringLiteral("collection.move"));
        connect(move, &QPushButton::clicked, this, [this] { m_operations.raise(CardDetailsPageFlag::showMove); });
        buttons.push_back(move);
    }
    // In compact landscape the buttons line up with the leading edge; otherwise they are centred
    // above the picture.
    const auto alignment =
        m_environment.usesCompactLandscapeLayout ? HorizontalAlignment::leading : HorizontalAlignment::center;
    QWidget* row = wrappingRow(QStringLiteral("cardDetails.copyActions"), alignment, parent, buttons);
    row->setMinimumWidth(0);
    return row;
}

QWidget* CardDetailsLoadedContent::ownershipFlags(const CollectionItemRecord& copy, QWidget* parent)
{
    // Turns an operation into the callback of one flag. A missing operation gives an empty
    // callback rather than one that does nothing, so the row receives the difference.
    const auto toggle = [this](CardDetailsPageOperations::Operation work, const char* successKey,
                               const char* operation) -> std::function<void()> {
        if (!work) {
            return {};
        }
        return [this, work = std::move(work), success = std::string(successKey), name = std::string(operation)] {
            // The row shows the snapshot's value until the model's reload brings the new one.
            track(std::nullopt, success, "feedback.unable_to_update", name, work);
        };
    };
    // The favorite flag comes from the record itself, while trade and sale come from the item
    // inside it.
    auto* row = new CardOwnershipFlagRow(
        {.isFavorite = copy.ownedCardFavorite, .isForTrade = copy.item.isForTrade, .isForSale = copy.item.isForSale},
        {.onToggleFavorite = toggle(m_operations.toggleFavorite, "feedback.favorite_updated", "toggle_favorite"),
         .onToggleTrade = toggle(m_operations.toggleTrade, "feedback.trade_updated", "toggle_trade"),
         .onToggleSale = toggle(m_operations.toggleSale, "feedback.sale_updated", "toggle_sale")},
        parent);
    row->setObjectName(QStringLiteral("cardDetails.ownershipFlags"));
    return row;
}

// Without a photo the column holds at most the add button, and may be empty. With one it holds a
// row of remove, edit and replace, each under its own condition, and below it the button for a new
// recognition.
QWidget* CardDetailsLoadedContent::photoControls(const CollectionItemRecord& copy, QWidget* parent)
{
    auto [controls, layout] = namedColumn(parent, QStringLiteral("cardDetails.photoControls"), 8);
    controls->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Adapts `attachPhoto` to the photo button's callback. The returned task ends as soon as the
    // tracked action has been started, not when the photo is saved; success or failure reaches the
    // user through the feedback center. The bytes move into the action's closure because they must
    // last as long as it runs.
    const auto attach = [this](std::string operation) {
        return [this, operation = std::move(operation)](QByteArray bytes) -> QCoro::Task<void> {
            track(std::nullopt, "feedback.photo_updated", "feedback.unable_to_save_photo", operation,
                  [work = m_operations.attachPhoto, bytes = std::move(bytes)]() { return work(bytes); });
            co_return;
        };
    };
    // Adding and replacing both dereference `filePanels`, so this test must hold before either
    // button is built.
    const bool canAttach = m_environment.filePanels != nullptr && static_cast<bool>(m_operations.attachPhoto);
    if (!copy.item.userPhotoImageID) {
        if (canAttach) {
            auto* add =
                new PersonalPhotoButton(*m_environment.filePanels, localizedText("collection.photo"), std::nullopt,
                                        std::nullopt, std::nullopt, attach("attach_photo"), controls);
            layout->addWidget(add, 0, Qt::AlignHCenter);
        }
        return controls;
    }

    std::vector<QWidget*> buttons;
    if (m_operations.presents(CardDetailsPageFlag::confirmRemovePhoto)) {
        auto* remove =
            actionButton("collection.remove", "photo.badge.minus", "accessibility.remove_card_photo", controls);
        remove->setObjectName(QStringLiteral("cardDetails.personalPhoto.remove"));
        connect(remove, &QPushButton::clicked, this,
                [this] { m_operations.raise(CardDetailsPageFlag::confirmRemovePhoto); });
        buttons.push_back(remove);
    }
    // Both halves are needed: `editPhoto` calls the preparing operation without testing it, and
    // then raises the flag of the crop sheet.
    if (m_operations.preparePersonalPhotoEditor && m_operations.presents(CardDetailsPageFlag::showImageCrop)) {
        auto* edit = actionButton("collection.edit", "photo", "accessibility.edit_card_photo", controls);
        edit->setObjectName(QStringLiteral("cardDetails.personalPhoto.edit"));
        connect(edit, &QPushButton::clicked, this, [this] { editPhoto(); });
        buttons.push_back(edit);
    }
    if (canAttach) {
        auto* replace = new PersonalPhotoButton(
            *m_environment.filePanels, localizedText("collection.photo_replace"), QStringLiteral("photo.badge.plus"),
            localizedText("accessibility.replace_card_photo"), QStringLiteral("cardDetails.personalPhoto.replace"),
            attach("replace_photo"), controls);
        buttons.push_back(replace);
    }
    layout->addWidget(
        wrappingRow(QStringLiteral("cardDetails.personalPhoto"), HorizontalAlignment::center, controls, buttons));
    // A new recognition needs a scan linked to the copy. The link is part of the live state, so
    // the button can come or go with the next `setState`.
    if (m_state.linkedScanID && m_operations.retryLinkedRecognition) {
        auto* again = new QPushButton(localizedText("collection.rerecognize_image"), controls);
        again->setObjectName(QStringLiteral("cardDetails.personalPhoto.rerecognize"));
        again->setAccessibleName(again->text());
        again->setToolTip(again->text());
        connect(again, &QPushButton::clicked, this, [this] {
            track(std::nullopt, "feedback.recognition_started", "feedback.unable_to_save", "retry_linked_recognition",
                  m_operations.retryLinkedRecognition);
        });
        layout->addWidget(again, 0, Qt::AlignHCenter);
    }
    return controls;
}

// The pane is new after each rebuild, so the chosen source is handed in from `m_imageSource`. A
// choice made in the pane returns through `setImageSource`, which rebuilds the column and replaces
// the very pane that sent the signal.
QWidget* CardDetailsLoadedContent::picture(QWidget* parent)
{
    CardOwnershipImageView::Options options;
    options.showsSourcePicker = true;
    options.allowsEnlarge = true;
    options.reloadToken = m_state.artworkReloadToken;
    // Captures a copy of the operation and not the content, so the callback does not depend on
    // this widget still being there.
    options.onCatalogArtworkResolved = [refresh = m_operations.refreshMissingArtworkOffer] {
        if (refresh) {
            refresh();
        }
    };
    // The guarded pointer becomes null once the content is destroyed, so a late call emits
    // nothing.
    options.onEnlarge = [self = QPointer<CardDetailsLoadedContent>(this)] {
        if (self) {
            emit self->enlargeRequested();
        }
    };
    auto* pane = new CardOwnershipImageView(cardDetailsImageModel(m_snapshot), m_imageSource, std::move(options),
                                            parent, m_environment.imageLoading);
    pane->setObjectName(QStringLiteral("cardDetails.artwork"));
    pane->setMaximumWidth(280);
    connect(pane, &CardOwnershipImageView::selectedSourceChanged, this,
            [this](CardOwnershipImageSource source) { setImageSource(source); });
    return pane;
}

QAbstractButton* CardDetailsLoadedContent::addToCollectionButton(QWidget* parent)
{
    auto* add = new AccentFillButton(localizedText(addButtonKey(m_snapshot.ownedQuantity)), parent);
    add->setObjectName(QStringLiteral("cardDetails.addToCollection"));
    connect(add, &QPushButton::clicked, this, [this] { m_operations.raise(CardDetailsPageFlag::showAdd); });
    return add;
}

QAbstractButton* CardDetailsLoadedContent::wishlistControl(QWidget* parent)
{
    if (!m_operations.toggleWishlist) {
        return nullptr;
    }
    // The title follows the live wishlist entry, while the press runs the same toggle either way.
    // The title changes when a new state brings or clears the id.
    auto* wishlist = new QPushButton(
        localizedText(m_state.wishlistItemID ? "intelligence.remove_from_wishlist" : "intelligence.add_to_wishlist"),
        parent);
    wishlist->setObjectName(QStringLiteral("cardDetails.wishlist"));
    connect(wishlist, &QPushButton::clicked, this, [this] {
        track(std::nullopt, "feedback.wishlist_updated", "feedback.unable_to_update", "toggle_wishlist",
              m_operations.toggleWishlist);
    });
    return wishlist;
}

// Builds the section with its callbacks first and then hides the buttons that have nothing behind
// them.
QWidget* CardDetailsLoadedContent::marketSection(QWidget* parent)
{
    CardDetailsMarketSection::Actions actions;
    actions.onSetManual = [this] { m_operations.raise(CardDetailsPageFlag::showManual); };
    // The one tracked action here that passes a progress key; the other calls of `track` report
    // only their outcome.
    actions.onRefresh = [this] {
        track("feedback.refreshing_pricing", "feedback.price_refreshed", "feedback.unable_to_refresh_price",
              "refresh_card_price", m_operations.refreshPrice);
    };
    actions.openComparePrices = m_environment.openComparePrices;
    actions.openPriceHistory = m_environment.openPriceHistory;
    actions.openLink = m_environment.openLink;
    auto* section = new CardDetailsMarketSection(m_snapshot, m_state.marketplaces, m_state.isRefreshingPrice,
                                                 updatedText(m_snapshot.marketValuation), std::move(actions), parent);
    // Actions of areas not built yet are left out.
    const std::pair<const char*, bool> offered[] = {
        {"cardDetails.refreshPrice", static_cast<bool>(m_operations.refreshPrice)},
        {"cardDetails.setManualValue", m_operations.presents(CardDetailsPageFlag::showManual)},
        {"cardDetails.comparePrices", static_cast<bool>(m_environment.openComparePrices)},
        {"cardDetails.priceHistory", static_cast<bool>(m_environment.openPriceHistory)},
    };
    // Buttons are found by the object names the section gives them, so a name changed on one side
    // only would leave its button visible. The loop only ever hides: a button the section did not
    // create is skipped, and one it hid itself is not shown again.
    for (const auto& [name, shown] : offered) {
        if (auto* button = section->findChild<QWidget*>(QString::fromLatin1(name)); button != nullptr && !shown) {
            button->hide();
        }
    }
    return section;
}

QWidget* CardDetailsLoadedContent::pageFooter(QWidget* parent)
{
    auto [footer, layout] = namedColumn(parent, QStringLiteral("cardDetails.footer"), 4);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    if (m_operations.openBuildAround) {
        auto* buildAround = new QPushButton(localizedText("decks.build_around"), footer);
        buildAround->setObjectName(QStringLiteral("cardDetails.buildAround"));
        // The card's id and the callback are copied into the connection, so the press reads
        // nothing from the content.
        connect(buildAround, &QPushButton::clicked, this,
                [open = m_operations.openBuildAround, id = m_snapshot.catalog.card.id] { open(id); });
        row->addWidget(buildAround);
    }
    // The stretch sits between the two buttons, which keeps the remove button at the trailing edge
    // even when there is no build-around button.
    row->addStretch(1);
    if (m_snapshot.focusedCopy) {
        auto* remove = new QPushButton(localizedText("collection.remove_card"), footer);
        remove->setObjectName(QStringLiteral("cardDetails.removeCard"));
        remove->setAccessibleName(localizedText("accessibility.remove_card_from_collection"));
        remove->setToolTip(localizedText("accessibility.remove_card_from_collection"));
        followBrandButtonTextColor(remove, &TessavaneColor::error);
        // Removes nothing by itself: it raises the flag, and the page asks for confirmation.
        connect(remove, &QPushButton::clicked, this,
                [this] { m_operations.raise(CardDetailsPageFlag::confirmDelete); });
        row->addWidget(remove);
    }
    layout->addLayout(row);
    // A count of 0 leaves the caption out; from 1 on it is shown, with the same text as its
    // accessible name.
    if (m_state.savedDeckCount >= 1) {
        const QString caption = QString::fromStdString(L10n::Decks::usedIn(m_state.savedDeckCount));
        auto* label = cardDetailsText(caption, TessavaneTypography::caption(), &TessavaneColor::textSecondary, footer);
        label->setObjectName(QStringLiteral("cardDetails.savedDecks"));
        label->setAccessibleName(caption);
        layout->addWidget(label);
    }
    return footer;
}

UserActionFeedbackCenter& CardDetailsLoadedContent::feedback() const
{
    // The fallback means callers always get a usable center and need no null test of their own.
    return m_environment.feedback != nullptr ? *m_environment.feedback : UserActionFeedbackCenter::uninjected();
}

// The common way for controls to run an operation: it turns the keys into localizable resources
// and hands the work to the feedback center in a detached task. It returns at once, so no caller
// learns the result.
void CardDetailsLoadedContent::track(std::optional<std::string> progressKey, std::string successKey,
                                     std::string failureKey, std::string operation,
                                     CardDetailsPageOperations::Operation work) const
{
    // An empty operation is dropped without any message. The refresh callback, for one, is set
    // even when `refreshPrice` is empty.
    if (!work) {
        return;
    }
    std::optional<LocalizableResource> progress;
    // Without a key the progress stays empty, which differs from passing a resource with an empty
    // key.
    if (progressKey) {
        progress = LocalizableResource{std::move(*progressKey)};
    }
    // Not kept: the task runs to its end even when the page goes away.
    detached(feedback().perform(std::move(progress), LocalizableResource{std::move(successKey)},
                                LocalizableResource{std::move(failureKey)}, std::move(operation), std::move(work)),
             "run a card page action");
}

// Runs synchronously. The photo has to be loaded before the flag is raised, because the crop sheet
// opens on what was prepared; when loading fails the sheet stays closed and an error is shown
// instead.
void CardDetailsLoadedContent::editPhoto() const
{
    if (m_operations.preparePersonalPhotoEditor()) {
        m_operations.raise(CardDetailsPageFlag::showImageCrop);
        return;
    }
    feedback().presentError(LocalizableResource{"feedback.unable_to_save_photo"},
                            LocalizableResource{"feedback.check_and_try_again"});
}

} // namespace tessavane
