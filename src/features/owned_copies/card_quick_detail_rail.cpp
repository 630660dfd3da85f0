/*
 * Shows one owned copy in a side panel and keeps it current. Coming on screen or being given
 * another copy starts `load`, which reuses or replaces the `CollectionItemViewModel`, waits for it
 * and then picks the picture. The model's signals lead through `scheduleShowModel` to `showModel`,
 * which switches the stack between the progress page and a body built anew by `railBody`. The
 * picture's source is held in `m_imageSource`, outside the body, so it survives a rebuild.
 * `m_body` and `m_picture` point into the current body and have to be renewed or cleared whenever
 * it is replaced.
 */
#include "features/owned_copies/card_quick_detail_rail.h"

#include "features/owned_copies/card_ownership_image_view.h"
#include "features/owned_copies/card_quick_metadata_list.h"
#include "features/owned_copies/collection_item_view_model.h"
#include "models/pricing/pricing_presentation.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// At the picture's 5 : 7 shape, 240 points of width give a picture 336 points high.
constexpr int paneMaximumWidth = 240;

// Plain text keeps a name holding characters such as "<" or "&" from being read as markup. Long
// text wraps instead of widening the panel.
QLabel* railText(const QString& text, const QFont& font, QColor (*color)(), const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    followBrandTextColor(label, color);
    return label;
}

// Calling an empty `std::function` throws, so an action the host left out is skipped here.
void runAction(const std::function<void()>& action)
{
    if (action) {
        action();
    }
}

std::optional<std::string> railValuationText(const CollectionItemViewModel& model)
{
    if (!model.valuation()) {
        return std::nullopt;
    }
    return PricingPresentation::valueText(model.valuation()->valuation);
}

} // namespace

CardQuickDetailRail::CardQuickDetailRail(CollectionItemID itemID, HomeQuickLookRail::Actions actions,
                                         std::optional<OwnedCopiesDependencies> dependencies, QWidget* parent)
    : QWidget(parent)
    , m_itemID(std::move(itemID))
    , m_actions(std::move(actions))
    , m_dependencies(std::move(dependencies))
{
    setObjectName(QStringLiteral("cardQuickDetailRail"));
    // Lets the rail take focus by click or Tab; without focus, `keyPressEvent` would not get
    // Escape and Return.
    setFocusPolicy(Qt::StrongFocus);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(header());

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    auto* faded = new QGraphicsOpacityEffect(divider);
    faded->setOpacity(0.35);
    divider->setGraphicsEffect(faded);
    stack->addWidget(divider);

    m_content = new QStackedWidget(this);
    m_progress = new QWidget(m_content);
    m_progress->setObjectName(QStringLiteral("cardQuickDetailRail.progress"));
    auto* centred = new QVBoxLayout(m_progress);
    auto* busy = new QProgressBar(m_progress);
    // A range of 0 to 0 turns the bar into a busy indicator, since a load reports no percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(96);
    centred->addWidget(busy, 0, Qt::AlignCenter);
    m_content->addWidget(m_progress);
    m_scroll = new DesktopPageScroll(nullptr, PageScrollSettings::panel(PageScrollBackdrop::contentFill), m_content);
    m_scroll->setObjectName(QStringLiteral("cardQuickDetailRail.scroll"));
    m_content->addWidget(m_scroll);
    stack->addWidget(m_content, 1);
    // Needs the title, both pages and the scroll area to exist already. There is no model yet, so
    // this shows the progress page and the general title; loading starts with the first show event
    // or a new id.
    showModel();
}

CardQuickDetailRail::~CardQuickDetailRail() = default;

CollectionItemViewModel* CardQuickDetailRail::model() const
{
    return m_model;
}

QWidget* CardQuickDetailRail::header()
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("cardQuickDetailRail.header"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    m_title = new QLabel(row);
    m_title->setObjectName(QStringLiteral("cardQuickDetailRail.title"));
    m_title->setFont(TessavaneTypography::headline());
    m_title->setTextFormat(Qt::PlainText);
    followBrandTextColor(m_title, &TessavaneColor::textPrimary);
    // The text's own width is ignored, so a long card name is cut off at the controls instead of
    // forcing the rail wider.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_title, 1);
    // Makes one icon button at the end of the row. The button has no text, so the same string
    // serves as tooltip and as the name a screen reader speaks.
    const auto control = [&](const char* symbol, const char* key, const char* name,
                             void (CardQuickDetailRail::*run)()) {
        auto* button = new QToolButton(row);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(symbolIcon(symbol));
        button->setAutoRaise(true);
        button->setToolTip(localizedText(key));
        button->setAccessibleName(localizedText(key));
        connect(button, &QToolButton::clicked, this, run);
        layout->addWidget(button);
    };
    control("arrow.up.left.and.arrow.down.right", "card.expand_detail", "cardQuickDetailRail.expandControl",
            &CardQuickDetailRail::expand);
    control("xmark", "card.close_quick_look", "cardQuickDetailRail.closeControl", &CardQuickDetailRail::close);
    return row;
}

void CardQuickDetailRail::setItemID(CollectionItemID itemID)
{
    // The same id again starts no load and leaves the chosen picture as it is.
    if (itemID == m_itemID) {
        return;
    }
    m_itemID = std::move(itemID);
    detached(load(), "load the quick look");
}

QCoro::Task<void> CardQuickDetailRail::load()
{
    const QPointer<CardQuickDetailRail> self(this);
    // Numbers the runs so that only the latest may finish. If run 1 is waiting when a new id
    // starts run 2, run 1 resumes with 1 against 2 and stops before it touches the picture.
    const std::int64_t run = ++m_loadRun;
    // Reset before `showModel`, so a body rebuilt for a reload starts on the catalog artwork too,
    // even if the user had switched to the photo.
    m_imageSource = CardOwnershipImageSource::catalog;
    if (!m_dependencies) {
        showModel();
        co_return;
    }
    // A model is bound to one copy for life, so another id needs another model. For the same id
    // the old one stays with its record, and the rail keeps its content on screen during a reload;
    // a new model has no record, which brings back the progress page.
    if (!m_model || !(m_model->itemID() == m_itemID)) {
        if (m_model) {
            // The old model lives on until the event loop deletes it, and its load may still
            // finish in between. Disconnecting first keeps its signals from rebuilding the rail.
            m_model->disconnect(this);
            m_model->deleteLater();
        }
        m_model = new CollectionItemViewModel(m_itemID, *m_dependencies, this);
        // The body is built from these three values. A change of the condition analysis is left
        // out because nothing here displays it.
        for (auto changed : {&CollectionItemViewModel::recordChanged, &CollectionItemViewModel::catalogChanged,
                             &CollectionItemViewModel::valuationChanged}) {
            connect(m_model, changed, this, &CardQuickDetailRail::scheduleShowModel);
        }
    }
    showModel();
    const QPointer<CollectionItemViewModel> model = m_model;
    QCoro::Task<void> loading = model->load();
    co_await loading;
    // A later run (another copy) has taken over; the model read afresh decides the picture only in its own run.
    if (!self || run != m_loadRun || !m_model) {
        co_return;
    }
    // Builds the body at once instead of waiting for the queued call, so `m_picture` belongs to
    // the loaded record when its source is set below. It also clears `m_showPending`, which turns
    // a call still in the queue into a no-op.
    showModel();
    if (const auto& record = m_model->record()) {
        // Stored as well as set on the picture, because a later rebuild takes its source from the
        // field.
        m_imageSource = CardOwnershipImageModel::from(*record, m_model->catalog()).preferredSource();
        if (m_picture) {
            m_picture->setSelectedSource(m_imageSource);
        }
    }
}

void CardQuickDetailRail::scheduleShowModel()
{
    // A load changes up to three values at once: the content is built once for them.
    if (m_showPending) {
        return;
    }
    m_showPending = true;
    // Queued, so it runs after the signalling code has returned and the model has all its new
    // values. With the rail as context object, the call is dropped if the rail is deleted first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_showPending) {
                showModel();
            }
        },
        Qt::QueuedConnection);
}

// Rebuilds everything that depends on the model, so it can be called at any time after
// construction. A model without a record, whether still loading or with no copy found, counts as
// not loaded.
void CardQuickDetailRail::showModel()
{
    m_showPending = false;
    const bool loaded = m_model && m_model->record();
    m_title->setText(loaded ? QString::fromStdString(m_model->record()->cardName)
                            : localizedText("desktop.card_quick_look"));
    if (!loaded) {
        // Cleared before the old body goes, as both would otherwise dangle. A null `m_body` also
        // turns off Return in `keyPressEvent`.
        m_picture = nullptr;
        m_body = nullptr;
        // The scroll area deletes the body it held.
        m_scroll->setContent(new QWidget);
        m_content->setCurrentWidget(m_progress);
        return;
    }
    // `railBody` points `m_picture` at the new picture before `setContent` drops the old body, so
    // the field does not refer to a deleted widget.
    m_body = railBody(*m_model->record());
    m_scroll->setContent(m_body);
    m_content->setCurrentWidget(m_scroll);
}

// Expects `m_model` to be set and `record` to be its record. The body has no parent until
// `showModel` hands it to the scroll area.
QWidget* CardQuickDetailRail::railBody(const CollectionItemRecord& record)
{
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("cardQuickDetailRail.body"));
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    column->setAlignment(Qt::AlignTop);

    CardOwnershipImageView::Options options;
    options.showsSourcePicker = true;
    options.allowsEnlarge = false;
    options.compact = true;
    m_picture =
        new CardOwnershipImageView(CardOwnershipImageModel::from(record, m_model->catalog()), m_imageSource,
                                   std::move(options), body, m_dependencies ? m_dependencies->imageLoading : nullptr);
    m_picture->setMaximumWidth(paneMaximumWidth);
    // Remembers the user's switch for the next rebuild. `setSelectedSource` is not reported back,
    // so the two cannot set each other off in a loop.
    connect(m_picture, &CardOwnershipImageView::selectedSourceChanged, this,
            [this](CardOwnershipImageSource source) { m_imageSource = source; });
    column->addWidget(m_picture, 0, Qt::AlignHCenter);

    auto* names = new QVBoxLayout;
    names->setSpacing(4);
    names->addWidget(railText(QString::fromStdString(record.cardName), TessavaneTypography::title2(),
                              &TessavaneColor::textPrimary, "cardQuickDetailRail.name", body));
    names->addWidget(railText(QString::fromStdString(record.setName), TessavaneTypography::callout(),
                              &TessavaneColor::textSecondary, "cardQuickDetailRail.set", body));
    column->addLayout(names);

    column->addWidget(new CardQuickMetadataList(record, m_model->catalog(), railValuationText(*m_model), true, body));

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    auto* expandButton = new QPushButton(localizedText("card.expand_detail"), body);
    expandButton->setObjectName(QStringLiteral("cardQuickDetailRail.expand"));
    expandButton->setDefault(true);
    auto* closeButton = new QPushButton(localizedText("card.close_quick_look"), body);
    closeButton->setObjectName(QStringLiteral("cardQuickDetailRail.close"));
    connect(expandButton, &QPushButton::clicked, this, &CardQuickDetailRail::expand);
    connect(closeButton, &QPushButton::clicked, this, &CardQuickDetailRail::close);
    actions->addWidget(expandButton);
    actions->addWidget(closeButton);
    actions->addStretch(1);
    column->addLayout(actions);
    return body;
}

void CardQuickDetailRail::expand()
{
    runAction(m_actions.expand);
}

void CardQuickDetailRail::close()
{
    runAction(m_actions.close);
}

void CardQuickDetailRail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as a minimised window being
    // restored, and start no reload.
    if (!event->spontaneous()) {
        detached(load(), "load the quick look");
    }
}

void CardQuickDetailRail::keyPressEvent(QKeyEvent* event)
{
    // Enter on the number pad arrives with the keypad modifier, so that one is accepted too.
    // Combinations with Shift, Control or Alt go to the base class.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_body) {
        expand();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CardQuickDetailRail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), TessavaneColor::surface());
}

HomeQuickLookRail::Factory cardQuickDetailRailFactory(OwnedCopiesDependencies dependencies)
{
    // The lambda keeps its own dependencies and copies them into each rail, so it can be called
    // many times. The new rail belongs to `parent`.
    return [dependencies = std::move(dependencies)](const CollectionItemID& itemID, HomeQuickLookRail::Actions actions,
                                                    QWidget* parent) -> QWidget* {
        return new CardQuickDetailRail(itemID, std::move(actions), dependencies, parent);
    };
}

} // namespace tessavane
