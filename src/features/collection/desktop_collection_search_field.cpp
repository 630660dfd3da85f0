/*
 * Draws a rounded search box and keeps its text input in step with an `ExplicitSearchDraft`. User
 * edits pass from the input to the draft, and the draft's changes come back through `showDraft`,
 * which also shows or hides the clear button. Submitting and clearing go through the draft as
 * well, which then calls the owner's callbacks. The applied query waits in a member until the box
 * is first shown; later changes are handed to the draft together with the value they replace.
 */
#include "features/collection/desktop_collection_search_field.h"

#include "ui/components/page_search_field.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/theme_controller.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include <string_view>

namespace tessavane {
namespace {

// Both the button's side length and the size of the symbol drawn in it, so the pixmap fills the
// button exactly.
constexpr int symbolFrame = 16;
constexpr qreal desktopCollectionSearchFieldCornerRadius = 6;

// A borderless symbol button; the clear button brightens while hovered.
class SearchSymbolButton : public QAbstractButton {
public:
    SearchSymbolButton(std::string_view symbol, bool brightensOnHover, QWidget* parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
        , m_brightensOnHover(brightensOnHover)
    {
        setFixedSize(symbolFrame, symbolFrame);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt send the hover events that `event()` waits for.
        setAttribute(Qt::WA_Hover);
        // A click leaves the keyboard focus where it was, so pressing the magnifier does not take
        // it from the input.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor tint =
            m_brightensOnHover && underMouse() ? TessavaneColor::textSecondary() : TessavaneColor::textMuted();
        painter.drawPixmap(rect(), symbolPixmap(m_symbol, symbolFrame, tint));
    }
    bool event(QEvent* event) override
    {
        // The tint is chosen while painting, so entering and leaving each need a repaint.
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
            update();
        }
        return QAbstractButton::event(event);
    }

private:
    // Only a view: the characters must outlive the button. Both buttons below are given string
    // literals.
    std::string_view m_symbol;
    bool m_brightensOnHover;
};

} // namespace

// Builds the row and its connections but leaves the draft unfilled; `showEvent` hands it the
// applied query.
DesktopCollectionSearchField::DesktopCollectionSearchField(const QString& appliedQuery, QWidget* parent)
    : QWidget(parent)
    , m_appliedQuery(appliedQuery)
{
    setObjectName("collection.searchRow");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(localizedText("search.placeholder"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 5, 8, 5);
    row->setSpacing(6);

    m_submit = new SearchSymbolButton("magnifyingglass", false, this);
    m_submit->setObjectName("collection.search.submit");
    m_submit->setAccessibleName(localizedText("search.submit"));
    row->addWidget(m_submit);

    const QString prompt = localizedText("search.placeholder");
    m_field = new QLineEdit(this);
    markPageSearchField(*m_field);
    m_field->setObjectName("collection.search");
    m_field->setFrame(false);
    m_field->setPlaceholderText(prompt);
    m_field->setAccessibleName(prompt);
    // Lets `eventFilter` turn the input's focus events into `focusChanged`.
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1);

    m_clear = new SearchSymbolButton("xmark.circle.fill", true, this);
    m_clear->setObjectName("collection.search.clear");
    m_clear->setToolTip(localizedText("search.clear"));
    m_clear->setAccessibleName(localizedText("search.clear"));
    m_clear->setAccessibleDescription(localizedText("search.clear_collection_hint"));
    // Hidden until `showDraft` receives a draft that holds text.
    m_clear->setVisible(false);
    row->addWidget(m_clear);

    // The callbacks are looked up when the draft reports, not now, so the owner can set or replace
    // them after construction, or leave them unset.
    m_draft.setOnTextChange([this](const QString& text) {
        if (m_onTextChange) {
            m_onTextChange(text);
        }
    });
    m_draft.setOnSubmit([this](const QString& text) {
        if (m_onSubmit) {
            m_onSubmit(text);
        }
    });
    m_draft.setOnClear([this] {
        if (m_onClear) {
            m_onClear();
        }
    });
    connect(&m_draft, &ExplicitSearchDraft::draftChanged, this, &DesktopCollectionSearchField::showDraft);
    // `textEdited` fires for user edits and not for `setText`, so text written by `showDraft` does
    // not come back as typing.
    connect(m_field, &QLineEdit::textEdited, &m_draft, &ExplicitSearchDraft::edit);
    connect(m_field, &QLineEdit::returnPressed, this, &DesktopCollectionSearchField::submit);
    connect(m_submit, &QAbstractButton::clicked, this, &DesktopCollectionSearchField::submit);
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        clearDraft();
        setFieldFocused(true);
    });
    // With `this` as context the connection ends with the box, although the theme controller is
    // shared.
    connect(&ThemeController::instance(), &ThemeController::effectiveSchemeChanged, this, [this] { restyle(); });
    // Sets the first colours, since the signal only reports later changes.
    restyle();
}

void DesktopCollectionSearchField::setAppliedQuery(const QString& query)
{
    if (query == m_appliedQuery) {
        return;
    }
    // Kept before it is overwritten, because the draft is told both values: a change from "a" to
    // "b" arrives as ("a", "b").
    const QString previous = m_appliedQuery;
    m_appliedQuery = query;
    m_draft.appliedQueryChanged(previous, query);
}

void DesktopCollectionSearchField::submit()
{
    m_draft.submit();
}

void DesktopCollectionSearchField::clearDraft()
{
    m_draft.clear();
}

bool DesktopCollectionSearchField::isFieldFocused() const
{
    return m_field->hasFocus();
}

void DesktopCollectionSearchField::setFieldFocused(bool focused)
{
    if (focused) {
        m_field->setFocus(Qt::OtherFocusReason);
    } else {
        m_field->clearFocus();
    }
}

void DesktopCollectionSearchField::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it reappears. Once the draft has appeared, later ones
    // leave it alone, so typed text is not replaced by the applied query.
    if (!m_draft.hasAppeared()) {
        m_draft.appear(m_appliedQuery);
    }
}

void DesktopCollectionSearchField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards keeps the one-pixel line whole: at a width of 200 the box runs from 0.5
    // to 199.5 and the stroke covers 0 to 1 and 199 to 200.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(TessavaneColor::border(), 1));
    painter.setBrush(TessavaneColor::surfaceElevated());
    painter.drawRoundedRect(box, desktopCollectionSearchFieldCornerRadius, desktopCollectionSearchFieldCornerRadius);
}

bool DesktopCollectionSearchField::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed; the input still handles it itself.
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        emit focusChanged(event->type() == QEvent::FocusIn);
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopCollectionSearchField::showDraft(const QString& draft)
{
    // `setText` moves the cursor to the end and drops the undo history. The draft normally echoes
    // what was just typed, so without this check an edit in the middle would throw the cursor to
    // the end.
    if (m_field->text() != draft) {
        m_field->setText(draft);
    }
    m_clear->setVisible(!draft.isEmpty());
}

void DesktopCollectionSearchField::restyle()
{
    // Starts from the current palette so that the other roles keep their colours. The transparent
    // base lets the box painted by `paintEvent` show through.
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, TessavaneColor::textPrimary());
    palette.setColor(QPalette::PlaceholderText, TessavaneColor::textMuted());
    m_field->setPalette(palette);
}

} // namespace tessavane
