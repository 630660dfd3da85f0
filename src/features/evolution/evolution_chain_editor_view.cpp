/*
 * Shows the model's chain session as a sheet and sends what the user does back to the model. Data
 * runs in a circle: a click or keystroke changes the session through the model, the model's
 * editorChanged signal calls refresh, and refresh writes the session into the widgets. The
 * builders only create and connect widgets, and all of them must have run before the first
 * refresh. Search, choice and save are coroutines started from signals, so the sheet can be
 * destroyed while one of them waits. Closing hides the dialog first, then clears the session and
 * schedules the deletion.
 */
#include "features/evolution/evolution_chain_editor_view.h"

#include "features/artwork/catalog_image_view.h"
#include "features/evolution/evolved_pokemon_view_model.h"
#include "models/artwork/catalog_artwork_path.h"
#include "models/catalog/catalog_artwork_paths.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/components/tz_section_header.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// The spaces belong to the separator. refreshPreview decodes it as UTF-8 and puts it only between
// two names.
constexpr std::string_view editorNameSeparator = " \u2192 ";

CatalogImageViewConfiguration editorArtwork(const CardID& card, const std::optional<std::string>& remoteURL,
                                            double previewPixels, MissingCatalogArtworkPlaceholder placeholder)
{
    CatalogImageViewConfiguration configuration;
    configuration.remoteURL = remoteURL;
    configuration.relativePath = CatalogArtworkPaths::relativePath(card, ImageKind::cardSmall);
    configuration.siblingRelativePath = CatalogArtworkPaths::relativePath(card, ImageKind::cardLarge);
    // The kind is read back from the path just built. If the path does not parse, the small kind
    // is used, which is the one the path was built with.
    const auto parsed = CatalogArtworkPath::parse(configuration.relativePath);
    configuration.kind = parsed ? parsed->kind : ImageKind::cardSmall;
    // The preview's 120 × 168 is exactly 5:7; the 72 × 100 of a slot row and the 44 × 62 of a
    // search result only come close to it.
    configuration.aspectRatio = 5.0 / 7.0;
    configuration.scale = CatalogImageScale::fill;
    configuration.allowsRemoteFetch = true;
    configuration.showsUnavailableCaption = false;
    configuration.fallbackPolicy = CardArtworkFallbackPolicy::catalogOnly;
    configuration.missingPlaceholder = placeholder;
    configuration.previewMaxPixel = previewPixels;
    configuration.requestPriority = CatalogRequestPriority::interactive;
    configuration.fitAlignment = Qt::AlignCenter;
    return configuration;
}

CatalogImageView* editorPicture(const CatalogImageViewConfiguration& configuration, QSize size, QWidget* parent)
{
    auto* picture = new CatalogImageView(parent);
    picture->setConfiguration(configuration);
    picture->setFixedSize(size);
    // The mouse goes through the picture to the button that holds it, so the whole row acts as one
    // button.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    return picture;
}

// One preview limit of 360 serves both the slot row and the larger chain preview.
CatalogImageView* choicePicture(const EvolutionChainCardChoice& choice, QSize size, QWidget* parent)
{
    return editorPicture(
        editorArtwork(choice.cardID, choice.imageURL, 360, MissingCatalogArtworkPlaceholder::generic()), size, parent);
}

QLabel* editorCaption(QWidget* parent)
{
    auto* label = desktopBrandLabel(QString(), TessavaneTypography::caption(), &TessavaneColor::textSecondary, parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// takeAt hands over the item but leaves its widget alive, so both are deleted, the widget first
// because it is reached through the item. The deletion is immediate: a pointer kept to a removed
// widget dangles from then on.
void clearEditorLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

// Only the title is final here. The picture, the name, the set and the check mark's visibility
// come from present, which has to run before the row shows a state.
EvolutionChainSlotRow::EvolutionChainSlotRow(EvolutionChainSlot slot, const char* titleKey, QWidget* parent)
    : QAbstractButton(parent)
    , m_slot(slot)
{
    setObjectName(QStringLiteral("evolution.editor.slot.") + QString::number(static_cast<int>(slot)));
    setAccessibleName(localizedText(titleKey));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(12);
    m_picture = new QWidget(this);
    m_picture->setFixedSize(72, 100);
    // The layout belongs to m_picture and is found again through m_picture->layout() when present
    // swaps the picture.
    new QVBoxLayout(m_picture);
    m_picture->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture);
    auto* text = new QVBoxLayout();
    text->setSpacing(2);
    auto* title = editorCaption(this);
    title->setText(localizedText(titleKey));
    text->addWidget(title);
    m_name = desktopBrandLabel(QString(), TessavaneTypography::body(), &TessavaneColor::textPrimary, this);
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->addWidget(m_name);
    m_set = editorCaption(this);
    text->addWidget(m_set);
    // The stretch gives the spare width to the texts and so keeps the check mark at the right
    // edge.
    layout->addLayout(text, 1);
    m_check = new QLabel(this);
    m_check->setPixmap(symbolPixmap("checkmark.circle.fill", 18, TessavaneColor::accent()));
    m_check->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_check);
}

// Can be called again at any time: the old picture is deleted and a new one built on each call,
// even for the same card.
void EvolutionChainSlotRow::present(const std::optional<EvolutionChainCardChoice>& choice, bool active)
{
    m_active = active;
    clearEditorLayout(m_picture->layout());
    // A hidden box takes no room in the layout, so in an empty slot the texts move to the left.
    m_picture->setVisible(choice.has_value());
    if (choice) {
        m_picture->layout()->addWidget(choicePicture(*choice, QSize(72, 100), m_picture));
    }
    m_name->setText(choice ? QString::fromStdString(choice->name) : localizedText("evolution.search_catalog"));
    m_set->setText(choice ? QString::fromStdString(choice->setName) : QString());
    // A card without a set name hides the line instead of leaving an empty one under the name.
    m_set->setVisible(choice && !choice->setName.empty());
    m_check->setVisible(active);
}

QString EvolutionChainSlotRow::nameText() const
{
    return m_name->text();
}

QSize EvolutionChainSlotRow::sizeHint() const
{
    return layout()->sizeHint();
}

// QAbstractButton leaves painting to its subclasses. Only the background for hover and focus is
// drawn here; the picture and the labels are child widgets and paint themselves over it.
void EvolutionChainSlotRow::paintEvent(QPaintEvent*)
{
    if (underMouse() || hasFocus()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TessavaneColor::hoverSurface());
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
}

EvolutionChainEditorView::EvolutionChainEditorView(EvolvedPokemonViewModel& model, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("evolution.editor"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(520, 560);
    // The title is chosen once and refresh does not change it, so the session should be in the
    // model before the sheet is made. Without a session the sheet gets the title for a new chain.
    const bool editing = m_model.editor() && m_model.editor()->chainID;
    setWindowTitle(localizedText(editing ? "evolution.edit_chain" : "evolution.create_chain"));

    auto* outer = new QVBoxLayout(this);
    auto* scroll = new DesktopPageScroll(nullptr, PageScrollSettings::form(), this);
    auto* form = new QWidget(scroll);
    auto* sections = new QVBoxLayout(form);
    sections->setSpacing(18);
    // The builders return sections without a parent; adding them to this layout makes form their
    // owner. The order of these calls is the order on screen.
    sections->addWidget(buildPreview());
    sections->addWidget(buildSlots());
    sections->addWidget(buildSearch());
    sections->addWidget(buildNotes());
    sections->addStretch(1);
    scroll->setContent(form);
    // Only the form scrolls. The buttons are added outside it and stay in view.
    outer->addWidget(scroll, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(localizedText("evolution.cancel"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("evolution.editor.cancel"));
    m_save = buttons->addButton(localizedText("evolution.save_chain"), QDialogButtonBox::AcceptRole);
    m_save->setObjectName(QStringLiteral("evolution.editor.save"));
    // The default button is the one Enter presses while the search field has the focus.
    m_save->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &EvolutionChainEditorView::reject);
    // Only clicked is connected, not the box's accepted signal, so Save does not hide the dialog
    // by itself and the sheet stays open while the save runs.
    connect(m_save, &QPushButton::clicked, this, [this] { detached(save(), "save the evolution chain editor"); });
    outer->addWidget(buttons);

    // Connected after the builders, as refresh uses their widgets without null checks. The direct
    // call below fills the sheet for the first time.
    connect(&m_model, &EvolvedPokemonViewModel::editorChanged, this, &EvolutionChainEditorView::refresh);
    refresh();
}

EvolutionChainEditorView::~EvolutionChainEditorView() = default;

QWidget* EvolutionChainEditorView::buildPreview()
{
    auto* section = new QWidget();
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(
        TzSectionHeader::localized(LocalizableResource{"evolution.chain_preview"}, std::nullopt, section));
    m_previewArt = new QWidget(section);
    m_previewArt->setObjectName(QStringLiteral("evolution.editor.previewArt"));
    auto* art = new QHBoxLayout(m_previewArt);
    art->setContentsMargins(0, 0, 0, 0);
    art->setSpacing(12);
    layout->addWidget(m_previewArt);
    m_previewText = desktopBrandLabel(QString(), TessavaneTypography::body(), &TessavaneColor::textPrimary, section);
    m_previewText->setObjectName(QStringLiteral("evolution.editor.preview"));
    layout->addWidget(m_previewText);
    m_previewHint = desktopBrandLabel(localizedText("evolution.stage_required"), TessavaneTypography::body(),
                                      &TessavaneColor::textSecondary, section);
    m_previewHint->setObjectName(QStringLiteral("evolution.editor.previewHint"));
    layout->addWidget(m_previewHint);
    m_relationship = editorCaption(section);
    m_relationship->setObjectName(QStringLiteral("evolution.editor.relationship"));
    layout->addWidget(m_relationship);
    m_message = editorCaption(section);
    m_message->setObjectName(QStringLiteral("evolution.editor.message"));
    layout->addWidget(m_message);
    return section;
}

QWidget* EvolutionChainEditorView::buildSlots()
{
    auto* section = new QWidget();
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const std::pair<EvolutionChainSlot, const char*> rows[] = {
        {EvolutionChainSlot::basic, "evolution.basic_pokemon"},
        {EvolutionChainSlot::stage1, "evolution.stage_one_pokemon"},
        {EvolutionChainSlot::stage2, "evolution.stage_two_pokemon"}};
    for (const auto& [slot, key] : rows) {
        auto* row = new EvolutionChainSlotRow(slot, key, section);
        // The slot is copied into the handler, which outlives the loop. A click on the slot that
        // is already active is dropped, so it causes no update of the session.
        connect(row, &QAbstractButton::clicked, this, [this, slot = slot] {
            if (m_model.editor() && m_model.editor()->slot != slot) {
                m_model.updateEditor([slot](EvolutionChainEditorSession& session) { session.slot = slot; });
            }
        });
        m_slots.push_back(row);
        layout->addWidget(row);
    }
    // Shown only while a Stage 2 card is chosen; refresh shows the optional-stage note in its
    // stead when there is none.
    m_clearStage2 = new QPushButton(localizedText("evolution.clear_stage_two"), section);
    m_clearStage2->setObjectName(QStringLiteral("evolution.editor.clearStage2"));
    connect(m_clearStage2, &QPushButton::clicked, this, [this] { m_model.clearEditorStage2(); });
    layout->addWidget(m_clearStage2, 0, Qt::AlignLeft);
    m_optionalNote = editorCaption(section);
    m_optionalNote->setObjectName(QStringLiteral("evolution.editor.optionalStage"));
    m_optionalNote->setText(localizedText("evolution.optional_stage"));
    layout->addWidget(m_optionalNote);
    return section;
}

QWidget* EvolutionChainEditorView::buildSearch()
{
    auto* section = new QWidget();
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(
        TzSectionHeader::localized(LocalizableResource{"evolution.search_catalog"}, std::nullopt, section));
    m_search = new QLineEdit(section);
    m_search->setObjectName(QStringLiteral("evolution.editor.search"));
    m_search->setPlaceholderText(localizedText("evolution.search_catalog"));
    m_search->setAccessibleName(localizedText("evolution.search_catalog"));
    // textEdited fires for typing but not for setText, so a query that refresh writes into the
    // field starts no search.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        // searchEditorCards is given no text, so the query has to be in the session before the
        // search starts.
        m_model.updateEditor([&text](EvolutionChainEditorSession& session) { session.query = text.toStdString(); });
        detached(search(), "search the evolution chain editor");
    });
    layout->addWidget(m_search);
    auto* results = new QWidget(section);
    results->setObjectName(QStringLiteral("evolution.editor.results"));
    m_resultList = new QVBoxLayout(results);
    m_resultList->setContentsMargins(0, 0, 0, 0);
    m_resultList->setSpacing(4);
    layout->addWidget(results);
    return section;
}

QWidget* EvolutionChainEditorView::buildNotes()
{
    auto* section = new QWidget();
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(TzSectionHeader::localized(LocalizableResource{"evolution.notes"}, std::nullopt, section));
    m_notes = new QPlainTextEdit(section);
    m_notes->setObjectName(QStringLiteral("evolution.editor.notes"));
    m_notes->setPlaceholderText(localizedText("evolution.notes"));
    m_notes->setAccessibleName(localizedText("evolution.notes"));
    m_notes->setMinimumHeight(72);
    // textChanged fires for setPlainText too. When refresh writes the session's notes into the
    // field, both sides are already equal and the comparison below ends the round trip; without it
    // the write would be reported as a new edit.
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        const std::string notes = m_notes->toPlainText().toStdString();
        if (m_model.editor() && m_model.editor()->notes != notes) {
            m_model.updateEditor([&notes](EvolutionChainEditorSession& session) { session.notes = notes; });
        }
    });
    layout->addWidget(m_notes);
    return section;
}

void EvolutionChainEditorView::refresh()
{
    const auto& editor = m_model.editor();
    // A closed session has nothing to show. The widgets keep their last content while the sheet
    // goes away.
    if (!editor) {
        return;
    }
    refreshPreview();
    for (EvolutionChainSlotRow* row : m_slots) {
        row->present(editor->choice(row->slot()), editor->slot == row->slot());
    }
    m_clearStage2->setVisible(editor->stage2.has_value());
    m_optionalNote->setVisible(!editor->stage2.has_value());
    // Compared first because setText moves the cursor to the end. After a typed letter the session
    // already holds the same text, so the field stays untouched and the cursor keeps its place.
    if (m_search->text().toStdString() != editor->query) {
        m_search->setText(QString::fromStdString(editor->query));
    }
    // The same holds for the notes, where setPlainText would also drop the undo history.
    if (m_notes->toPlainText().toStdString() != editor->notes) {
        m_notes->setPlainText(QString::fromStdString(editor->notes));
    }
    // Rebuilding the list creates a button and a picture for each card, so a change of slot or
    // notes skips it while the results stay equal.
    if (editor->results != m_shownResults) {
        refreshResults();
    }
}

// Needs an open session, as the dereference is unchecked; refresh tests for one before it calls
// this.
void EvolutionChainEditorView::refreshPreview()
{
    const auto& editor = *m_model.editor();
    clearEditorLayout(m_previewArt->layout());
    for (const auto* choice : {&editor.basic, &editor.stage1, &editor.stage2}) {
        if (*choice) {
            m_previewArt->layout()->addWidget(choicePicture(**choice, QSize(120, 168), m_previewArt));
        }
    }
    m_previewArt->setVisible(!editor.previewNames().empty());
    QString names;
    for (const std::string& name : editor.previewNames()) {
        // The separator goes in front of a name only when some text precedes it. Cards named A and
        // C in Basic and Stage 2 give "A → C", with no gap for the empty Stage 1.
        names += (names.isEmpty() ? QString() : QString::fromUtf8(editorNameSeparator)) + QString::fromStdString(name);
    }
    m_previewText->setText(names);
    m_previewText->setVisible(!names.isEmpty());
    m_previewHint->setVisible(names.isEmpty());
    m_relationship->setText(editor.relationship ? localizedText(*editor.relationship) : QString());
    m_relationship->setVisible(editor.relationship.has_value());
    m_message->setText(editor.message ? localizedText(*editor.message) : QString());
    m_message->setVisible(editor.message.has_value());
}

void EvolutionChainEditorView::refreshResults()
{
    // Copied before the buttons are built, so the next refresh finds equal lists and the loop
    // below does not depend on the session's own vector.
    m_shownResults = m_model.editor()->results;
    clearEditorLayout(m_resultList);
    // The buttons were deleted together with the layout's items, so their pointers must not stay
    // in the list.
    m_results.clear();
    for (const CatalogCardSummary& card : m_shownResults) {
        auto* button = new QPushButton(m_resultList->parentWidget());
        button->setObjectName(QStringLiteral("evolution.editor.result.") + QString::fromStdString(card.id.rawValue()));
        button->setFlat(true);
        button->setAccessibleName(QString::fromStdString(card.name + ", " + card.setName));
        auto* row = new QHBoxLayout(button);
        row->setContentsMargins(4, 4, 4, 4);
        row->setSpacing(10);
        // The same choice as in choiceFrom: the small picture's address, and the large one only if
        // there is no small one.
        const auto url = card.smallImageURL ? card.smallImageURL : card.largeImageURL;
        row->addWidget(
            editorPicture(editorArtwork(card.id, url, 160, card.missingArtworkPlaceholder()), QSize(44, 62), button));
        auto* text = new QVBoxLayout();
        text->setSpacing(2);
        auto* name = desktopBrandLabel(QString::fromStdString(card.name), TessavaneTypography::body(),
                                       &TessavaneColor::textPrimary, button);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        text->addWidget(name);
        auto* set = editorCaption(button);
        set->setText(QString::fromStdString(card.setName));
        text->addWidget(set);
        row->addLayout(text, 1);
        // QPushButton takes its size hint from its own text and icon, not from a layout inside it,
        // so the height is set by hand: 62 for the picture plus margins of 4 above and below make
        // 70.
        button->setMinimumHeight(70);
        // The handler keeps its own copy of the card, because m_shownResults is replaced when the
        // results change.
        connect(button, &QPushButton::clicked, this,
                [this, card] { detached(choose(card), "choose a card in the evolution chain editor"); });
        m_resultList->addWidget(button);
        m_results.push_back(button);
    }
}

QCoro::Task<void> EvolutionChainEditorView::search()
{
    // The pointer turns null if the sheet is deleted during the wait. Code after the co_await may
    // use members only behind this check.
    const QPointer<EvolutionChainEditorView> self(this);
    co_await m_model.searchEditorCards();
    if (!self) {
        co_return;
    }
}

// The card is taken by value so that it lives in the coroutine's frame: the button whose handler
// holds the other copy may be deleted before the model has finished.
QCoro::Task<void> EvolutionChainEditorView::choose(CatalogCardSummary card)
{
    const QPointer<EvolutionChainEditorView> self(this);
    co_await m_model.chooseEditorCard(std::move(card));
    if (!self) {
        co_return;
    }
}

QCoro::Task<void> EvolutionChainEditorView::save()
{
    // save is public and can be called when no session is open; it then does nothing.
    if (!m_model.editor()) {
        co_return;
    }
    const QPointer<EvolutionChainEditorView> self(this);
    // A good save closes the session itself, which closes this sheet through the page.
    co_await m_model.saveChain(*m_model.editor());
    if (!self) {
        co_return;
    }
}

// Null for a value without a row; buildSlots makes one for each of the three slots.
EvolutionChainSlotRow* EvolutionChainEditorView::slotRow(EvolutionChainSlot slot) const
{
    for (EvolutionChainSlotRow* row : m_slots) {
        if (row->slot() == slot) {
            return row;
        }
    }
    return nullptr;
}

void EvolutionChainEditorView::closeForModel()
{
    // The flag makes a later reject leave the model alone, and the qualified call goes past the
    // override in this class.
    m_closingForModel = true;
    QDialog::reject();
    // The deletion waits for the event loop, since a save started by this sheet can lead here
    // while the sheet's own code is still on the stack.
    deleteLater();
}

// Cancel is connected to this method, and QDialog also sends Escape and the window's close button
// here, so these ways out share one path.
void EvolutionChainEditorView::reject()
{
    QDialog::reject();
    if (!m_closingForModel) {
        // Set before the model is told, because clearing the session may lead back into this
        // sheet; a second pass then only hides the dialog and does not clear the session again.
        m_closingForModel = true;
        m_model.setEditor(std::nullopt);
        deleteLater();
    }
}

} // namespace tessavane
