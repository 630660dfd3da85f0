/*
 * Builds an editing form around one private copy of the draft: each row shows a field of `m_draft`
 * and writes user edits straight back into it through a pointer to member, so there is no separate
 * step that gathers the values before saving. The constructor normalizes the type, builds the
 * picture, sections and command bar from top to bottom, and sets the Save button's state last.
 * Button and keyboard both end in `save()`, which alone decides whether a save may start, passes a
 * copy of the draft to the callback and asks for dismissal on success.
 */
#include "features/scanner/create_user_card_view.h"

#include "features/artwork/catalog_image_load_controller.h"
#include "models/catalog/tcg_type_normalization.h"
#include "services/images/codec/platform_image_codec.h"
#include "ui/buttons/tz_buttons.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_chrome.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// Gives "createUserCard.title" for the part "title". The part is read as Latin-1, so it has to
// stay a plain identifier.
QString createUserCardObjectName(const char* part)
{
    return QStringLiteral("createUserCard.") + QString::fromLatin1(part);
}

// The scan upright at its own size, else a thumbnail of at most 4096 pixels; null when neither decodes.
QImage createUserCardPreview(const std::vector<std::uint8_t>& bytes)
{
    // Full decoding comes first and the bounded thumbnail is only the fallback, so
    // `previewMaxPixel` does not limit a picture that decodes at its own size.
    auto bitmap = PlatformImageCodec::orientedImage(bytes);
    if (!bitmap) {
        bitmap = PlatformImageCodec::thumbnail(bytes, CreateUserCardView::previewMaxPixel);
    }
    // `copy()` gives the returned image its own pixels, so it stays valid once `bitmap` is
    // released at the end of this function.
    return bitmap ? catalogImageFromBitmap(bitmap).copy() : QImage();
}

// Only shrinks, never enlarges: with a `maxHeight` of 220, an image of 600 by 880 becomes 150 by
// 220, while one 200 high keeps its size. The image must not be null, because a painter cannot
// draw on an empty pixmap; `buildImage` checks that first.
QPixmap createUserCardRoundedPixmap(const QImage& image, int maxHeight)
{
    const auto scaled = image.height() > maxHeight ? image.scaledToHeight(maxHeight, Qt::SmoothTransformation) : image;
    QPixmap rounded(scaled.size());
    // A new pixmap has undefined content, and the clip keeps the drawing out of the corners, so
    // they have to be made transparent beforehand.
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(scaled.size())), 12, 12);
    painter.setClipPath(clip);
    painter.drawImage(QPoint(0, 0), scaled);
    return rounded;
}

} // namespace

CreateUserCardView::CreateUserCardView(UserCreatedCardDraft initial, std::optional<std::vector<std::uint8_t>> imageData,
                                       SaveAction onSave, QWidget* parent)
    : QWidget(parent)
    , m_draft(std::move(initial))
    , m_onSave(std::move(onSave))
{
    setObjectName("createUserCard");
    setWindowTitle(localizedText("scanner.create_new_card"));
    // Has to run before `addTypePicker`, which looks up the draft's type by exact value among the
    // picker's items.
    normalizeType();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Only the fields scroll. The command bar is added to `outer` below the scroll area, so Cancel
    // and Save stay visible however long the form is.
    auto* scroll = new DesktopPageScroll(nullptr, PageScrollSettings::form(), this);
    scroll->setObjectName("createUserCard.form");
    applyTessavaneFormChrome(scroll);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(16);

    buildImage(layout, imageData);
    auto* card = addSection(layout, "scanner.metadata_section_card");
    // The third argument does two jobs: it ends the widget's object name and it is the key looked
    // up in the draft's `fieldProvenance`. A spelling that differs from the key used there shows
    // no badge and raises no error.
    addTextRow(card, "scanner.metadata_field_name", "title", &UserCreatedCardDraft::title);
    addTextRow(card, "scanner.create_card_set_name", "setName", &UserCreatedCardDraft::setName);
    addTextRow(card, "scanner.metadata_field_number", "collectorNumber", &UserCreatedCardDraft::collectorNumber);
    addTextRow(card, "scanner.metadata_field_set_total", "setTotal", &UserCreatedCardDraft::setTotal);
    addTextRow(card, "card.rarity", "rarity", &UserCreatedCardDraft::rarity);
    auto* details = addSection(layout, "scanner.metadata_section_details");
    addTextRow(details, "scanner.metadata_field_hp", "hp", &UserCreatedCardDraft::hp);
    addTextRow(details, "scanner.metadata_field_stage", "stage", &UserCreatedCardDraft::stage);
    addTypePicker(details);
    addTextRow(details, "card.weakness", "weakness", &UserCreatedCardDraft::weakness);
    addTextRow(details, "card.resistance", "resistance", &UserCreatedCardDraft::resistance);
    addTextRow(details, "card.retreat_cost", "retreatCost", &UserCreatedCardDraft::retreatCost);
    auto* more = addSection(layout, nullptr);
    addTextRow(more, "scanner.metadata_field_artist", "illustrator", &UserCreatedCardDraft::illustrator);
    addTextRow(more, "scanner.metadata_field_regulation", "regulationMark", &UserCreatedCardDraft::regulationMark);
    addTextRow(more, "scanner.create_card_language", "language", &UserCreatedCardDraft::language);
    addTextRow(more, "scanner.create_card_year", "copyrightYear", &UserCreatedCardDraft::copyrightYear);
    addTextRow(more, "scanner.create_card_supertype", "supertype", &UserCreatedCardDraft::supertype);
    addTextRow(more, "scanner.create_card_evolves_from", "evolvesFrom", &UserCreatedCardDraft::evolvesFrom);
    auto* texts = addSection(layout, nullptr);
    addLongTextRow(texts, "scanner.metadata_field_attacks", "attacksText", &UserCreatedCardDraft::attacksText);
    addLongTextRow(texts, "scanner.metadata_field_abilities", "abilitiesText", &UserCreatedCardDraft::abilitiesText);
    addToggle(texts, "scanner.create_card_holo", "holo", &UserCreatedCardDraft::holo);
    addToggle(texts, "scanner.create_card_reverse_holo", "reverseHolo", &UserCreatedCardDraft::reverseHolo);
    layout->addStretch(1);

    scroll->setContent(content);
    outer->addWidget(scroll, 1);
    outer->addWidget(buildCommandBar());
    // Comes after `buildCommandBar` because `m_save` is null until then; without this call the
    // button would not reflect the draft until the first text edit.
    refreshSaveEnabled();
}

CreateUserCardView::~CreateUserCardView() = default;

std::optional<std::string> CreateUserCardView::badgeKey(OCRFieldProvenance provenance)
{
    // There is no `default`, so a compiler can warn when a provenance is added without a case
    // here. The return after the switch covers values outside the enumeration.
    switch (provenance) {
    case OCRFieldProvenance::ocrConfident:
        return "scanner.ocr_confident";
    case OCRFieldProvenance::ocrUncertain:
        return "scanner.ocr_uncertain";
    case OCRFieldProvenance::userEntered:
        return "scanner.ocr_user_entered";
    case OCRFieldProvenance::blank:
        return std::nullopt;
    }
    return std::nullopt;
}

void CreateUserCardView::buildImage(QVBoxLayout* layout, const std::optional<std::vector<std::uint8_t>>& imageData)
{
    // `m_image` stays null when there are no bytes or they do not decode, and the form then starts
    // directly with its first section.
    if (!imageData) {
        return;
    }
    const auto preview = createUserCardPreview(*imageData);
    if (preview.isNull()) {
        return;
    }
    m_image = new QLabel(this);
    m_image->setObjectName("createUserCard.image");
    m_image->setAccessibleName(localizedText("accessibility.card_thumbnail"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setPixmap(createUserCardRoundedPixmap(preview, previewMaxHeight));
    layout->addWidget(m_image);
}

// Appends a rounded group to the page and returns the form layout inside it for the caller to
// fill. A null `headerKey` gives a group without a heading. Header and group start as children of
// this view; adding them to the layout moves them to the widget that layout manages.
QFormLayout* CreateUserCardView::addSection(QVBoxLayout* layout, const char* headerKey)
{
    if (headerKey) {
        auto* header = desktopBrandLabel(localizedText(headerKey), TessavaneTypography::headline(),
                                         &TessavaneColor::textPrimary, this);
        header->setObjectName(createUserCardObjectName("section") + "." + QString::fromLatin1(headerKey));
        layout->addWidget(header);
    }
    auto* group = new TessavaneRoundedFill(&TessavaneColor::surface, 12, this);
    auto* form = new QFormLayout(group);
    form->setContentsMargins(12, 12, 12, 12);
    form->setVerticalSpacing(10);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->addWidget(group);
    return form;
}

// One helper serves every single-line field: `member` selects the string in the draft, which
// supplies the starting text and receives the edits.
void CreateUserCardView::addTextRow(QFormLayout* form, const char* labelKey, const char* field,
                                    std::string UserCreatedCardDraft::*member, bool showsBadge)
{
    auto* row = new QWidget(this);
    auto* stack = new QVBoxLayout(row);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    auto* edit = new QLineEdit(QString::fromStdString(m_draft.*member), row);
    edit->setObjectName(createUserCardObjectName(field));
    edit->setAccessibleName(localizedText(labelKey));
    applyTessavaneTextFieldChrome(edit);
    // `textEdited` fires for the user's typing but not for `setText`, so text set by code would
    // not reach the draft. Save is re-evaluated after each edit because whether the draft can be
    // saved may depend on this field.
    connect(edit, &QLineEdit::textEdited, this, [this, member](const QString& text) {
        m_draft.*member = text.toStdString();
        refreshSaveEnabled();
    });
    stack->addWidget(edit);

    // The badge shows the provenance the draft was opened with, also after an edit.
    const auto provenance = m_draft.fieldProvenance.find(field);
    // A field without a provenance entry is treated like a blank one: neither gets a badge.
    const auto key = provenance == m_draft.fieldProvenance.end() ? std::nullopt : badgeKey(provenance->second);
    if (showsBadge && key) {
        auto* badge =
            desktopBrandLabel(localizedText(*key), TessavaneTypography::caption2(), &TessavaneColor::textMuted, row);
        badge->setObjectName(createUserCardObjectName(field) + ".badge");
        stack->addWidget(badge);
    }
    form->addRow(localizedText(labelKey), row);
}

void CreateUserCardView::addTypePicker(QFormLayout* form)
{
    m_type = new QComboBox(this);
    m_type->setObjectName("createUserCard.pokemonType");
    m_type->setAccessibleName(localizedText("scanner.metadata_field_type"));
    m_type->addItem(localizedText("scanner.type_none"), QString());
    for (const auto type : allPokemonTypeClassifications()) {
        // The visible name and the stored value are separate: the item data holds `typeText`, the
        // same form `normalizeType` writes into the draft, which is what makes the lookup below
        // match.
        m_type->addItem(QString::fromStdString(pokemonTypeDisplayName(type)),
                        QString::fromStdString(UserCreatedCardDraft::typeText(type)));
    }
    // A type that was not recognized matches no item, so `findData` gives -1 and the picker shows
    // no selection. The draft keeps the original text until the user picks something.
    m_type->setCurrentIndex(m_type->findData(QString::fromStdString(m_draft.pokemonType)));
    // `activated` reports only choices made by the user, so selecting the initial index by code
    // cannot overwrite the draft.
    connect(m_type, &QComboBox::activated, this,
            [this](int index) { m_draft.pokemonType = m_type->itemData(index).toString().toStdString(); });
    form->addRow(localizedText("scanner.metadata_field_type"), m_type);
}

void CreateUserCardView::addLongTextRow(QFormLayout* form, const char* labelKey, const char* field,
                                        std::string UserCreatedCardDraft::*member)
{
    auto* edit = new QPlainTextEdit(QString::fromStdString(m_draft.*member), this);
    edit->setObjectName(createUserCardObjectName(field));
    edit->setAccessibleName(localizedText(labelKey));
    // Otherwise Tab would insert a tab character and the keyboard could not move on to the next
    // field.
    edit->setTabChangesFocus(true);
    edit->setMinimumHeight(64);
    // `textChanged` carries no text, so the handler reads it back from `edit`. The initial text
    // was set before this connection and causes no write. Unlike a single-line row, this one does
    // not re-evaluate Save.
    connect(edit, &QPlainTextEdit::textChanged, this,
            [this, edit, member] { m_draft.*member = edit->toPlainText().toStdString(); });
    form->addRow(localizedText(labelKey), edit);
}

void CreateUserCardView::addToggle(QFormLayout* form, const char* labelKey, const char* field,
                                   bool UserCreatedCardDraft::*member)
{
    auto* toggle = new QCheckBox(localizedText(labelKey), this);
    toggle->setObjectName(createUserCardObjectName(field));
    // Set before connecting, so showing the initial state does not count as an edit.
    toggle->setChecked(m_draft.*member);
    connect(toggle, &QCheckBox::toggled, this, [this, member](bool on) { m_draft.*member = on; });
    form->addRow(toggle);
}

// Cancel sits on the left and Save on the right, pushed apart by the stretch. Save's enabled state
// is not decided here but by `refreshSaveEnabled`, once the constructor has finished building.
QWidget* CreateUserCardView::buildCommandBar()
{
    auto* bar = new TessavaneRoundedFill(&TessavaneColor::surface, 0, this);
    bar->setObjectName("createUserCard.commands");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    m_cancel = new TzSecondaryButton(localizedText("settings.cancel"), std::nullopt, bar);
    m_cancel->setObjectName("createUserCard.cancel");
    connect(m_cancel, &QPushButton::clicked, this, &CreateUserCardView::cancel);
    row->addWidget(m_cancel);
    row->addStretch(1);
    m_save =
        new TzPrimaryButton(localizedText("collection.save"), std::nullopt, false, QString("createUserCard.save"), bar);
    connect(m_save, &QPushButton::clicked, this, [this] { detached(save(), "save the create-card form"); });
    row->addWidget(m_save);
    return bar;
}

QCoro::Task<void> CreateUserCardView::save()
{
    // Return reaches this coroutine without going through the Save button, so the disabled button
    // is no protection: this check is what stops a second save and one of a draft that cannot be
    // saved.
    if (m_isSaving || !m_draft.canSave()) {
        co_return;
    }
    // Cancel still works during a save, so the view can be destroyed while the callback is
    // awaited. After the await no member may be touched until `self` has been checked.
    const QPointer<CreateUserCardView> self(this);
    setSaving(true);
    // The callback takes its draft by value, so edits made while the save runs change `m_draft`
    // but not what is being stored.
    auto saving = m_onSave(m_draft);
    const bool saved = co_await saving;
    if (!self) {
        co_return;
    }
    // After a refusal the form stays open with its edits, and `setSaving(false)` below makes
    // another attempt possible.
    if (saved) {
        emit dismissRequested();
    }
    setSaving(false);
}

void CreateUserCardView::cancel()
{
    // Emitted even during a save; the running callback is not stopped, only its outcome no longer
    // matters to a closed form.
    emit dismissRequested();
}

void CreateUserCardView::keyPressEvent(QKeyEvent* event)
{
    // Sees only keys the focused child did not use: Return in a multi-line field inserts a line
    // break there and never arrives here, while a single-line field passes it on. Accepting the
    // event keeps it from travelling on to an enclosing dialog, which has its own handling of
    // Return and Escape.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        detached(save(), "save the create-card form");
        event->accept();
        return;
    case Qt::Key_Escape:
        cancel();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// A type written in any of its spellings is shown as the picker's own value, so the picker selects it.
void CreateUserCardView::normalizeType()
{
    // Text that no classification recognizes is left as it is, so opening the form does not lose
    // it.
    const auto type = TCGTypeNormalization::classify(std::string_view(m_draft.pokemonType));
    if (type) {
        m_draft.pokemonType = UserCreatedCardDraft::typeText(*type);
    }
}

void CreateUserCardView::setSaving(bool saving)
{
    // Keeps `isSavingChanged` to real changes. The button is updated before the signal, so a
    // listener finds the flag and the button in agreement.
    if (m_isSaving == saving) {
        return;
    }
    m_isSaving = saving;
    refreshSaveEnabled();
    emit isSavingChanged();
}

void CreateUserCardView::refreshSaveEnabled()
{
    // Text rows are built before the button and share this method, hence the null check.
    if (m_save) {
        m_save->setEnabled(m_draft.canSave() && !m_isSaving);
    }
}

} // namespace tessavane
