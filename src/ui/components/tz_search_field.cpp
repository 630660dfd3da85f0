/*
 * Builds a search box from a magnifier button, a frameless line edit and a clear button in one
 * row, over a surface the widget paints itself. The line edit holds the only copy of the text; its
 * change signal first updates the clear button and margins and is then passed on. Return and the
 * magnifier both end in submit, which drops focus, while the clear button ends in clear, which
 * takes it. Focus changes are read from the line edit's events through an event filter.
 */
#include "ui/components/tz_search_field.h"

#include "foundation/localization/l10n.h"
#include "ui/accessibility/optional_accessibility_identifier.h"
#include "ui/components/page_search_field.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/theme_controller.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>

namespace tessavane {
namespace {

constexpr int tzSearchFieldSpacing = 8;
constexpr int leadingInset = 4;
constexpr int trailingInsetWithClear = 4;
constexpr int trailingInset = 12;
constexpr int tzSearchFieldVerticalInset = 10;
constexpr int clearFrame = 44;
constexpr int submitFrame = 28;
constexpr int submitSymbol = 16;
constexpr int clearSymbol = 16;
constexpr qreal tzSearchFieldCornerRadius = 12;

// A plain button: a muted symbol centred in a frame that takes clicks over its whole area.
class SymbolButton : public QAbstractButton {
public:
    SymbolButton(std::string_view symbol, int frame, int symbolSize, QWidget* parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
        , m_symbolSize(symbolSize)
    {
        setFixedSize(frame, frame);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The colour is read on each paint, so the symbol needs no restyling of its own; it
        // follows the theme at the next repaint.
        const QPixmap pixmap = symbolPixmap(m_symbol, m_symbolSize, TessavaneColor::textMuted());
        // The whole pixmap is scaled into the symbol square, whatever its pixel size. A 16 symbol
        // in a 44 frame starts at 14 on both axes.
        painter.drawPixmap(
            QRectF((width() - m_symbolSize) / 2.0, (height() - m_symbolSize) / 2.0, m_symbolSize, m_symbolSize), pixmap,
            QRectF(pixmap.rect()));
    }

private:
    // A view, not a copy: the characters must outlive the button, as the string literals passed in
    // the constructor below do.
    std::string_view m_symbol;
    int m_symbolSize;
};

} // namespace

// A base of "box" gives "box", "box.submit" and "box.clear"; without a base all three stay unset.
TzSearchField::Identifiers TzSearchField::identifiers(const std::optional<QString>& identifier)
{
    if (!identifier) {
        return {};
    }
    return {identifier, *identifier + QStringLiteral(".submit"), *identifier + QStringLiteral(".clear")};
}

TzSearchField::TzSearchField(const std::string& promptKey, std::optional<QString> identifier, bool showsClearButton,
                             QWidget* parent)
    : QWidget(parent)
    , m_showsClearButton(showsClearButton)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(tzSearchFieldSpacing);

    m_submit = new SymbolButton("magnifyingglass", submitFrame, submitSymbol, this);
    m_submit->setAccessibleName(localizedText("search.submit"));
    m_layout->addWidget(m_submit);

    const QString prompt = localizedText(promptKey);
    m_field = new QLineEdit(this);
    markPageSearchField(*m_field);
    m_field->setFrame(false);
    m_field->setPlaceholderText(prompt);
    m_field->setAccessibleName(prompt);
    m_layout->addWidget(m_field, 1);

    m_clear = new SymbolButton("xmark.circle.fill", clearFrame, clearSymbol, this);
    m_clear->setAccessibleName(localizedText("search.clear"));
    m_clear->setAccessibleDescription(localizedText("search.clear_collection_hint"));
    m_layout->addWidget(m_clear);

    const Identifiers ids = identifiers(identifier);
    applyOptionalAccessibilityIdentifier(*m_field, ids.field);
    applyOptionalAccessibilityIdentifier(*m_submit, ids.submit);
    applyOptionalAccessibilityIdentifier(*m_clear, ids.clear);

    connect(m_submit, &QAbstractButton::clicked, this, &TzSearchField::submit);
    connect(m_clear, &QAbstractButton::clicked, this, &TzSearchField::clear);
    // QLineEdit has no signal for gaining or losing focus, so eventFilter watches its events and
    // emits focusChanged.
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::returnPressed, this, &TzSearchField::submit);
    connect(m_field, &QLineEdit::textEdited, this, &TzSearchField::textEdited);
    // Runs for typed text and for setText alike. The clear control is refreshed before the signal
    // goes out, so a listener already finds the button and margins matching the new text.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& value) {
        refreshClearControl();
        emit textChanged(value);
    });
    // The palette stores fixed colours and has to be rewritten when the scheme changes.
    connect(&ThemeController::instance(), &ThemeController::effectiveSchemeChanged, this, [this] { restyle(); });
    restyle();
    // The initial empty text emits no change, so the first margins and button state must be set by
    // hand.
    refreshClearControl();
}

QString TzSearchField::text() const
{
    return m_field->text();
}

void TzSearchField::setText(const QString& text)
{
    // Setting equal text again would still move the cursor to the end, which would disturb typing
    // when a caller writes back the text it got from textChanged.
    if (m_field->text() != text) {
        m_field->setText(text);
    }
}

bool TzSearchField::showsClearControl() const
{
    // Worked out from the text rather than from the button's visibility, so the answer also holds
    // before the box is on screen.
    return m_showsClearButton && !m_field->text().isEmpty();
}

bool TzSearchField::isFieldFocused() const
{
    return m_field->hasFocus();
}

void TzSearchField::setFieldFocused(bool focused)
{
    if (focused) {
        m_field->setFocus(Qt::OtherFocusReason);
    } else {
        m_field->clearFocus();
    }
}

void TzSearchField::submit()
{
    // The search runs while the field still has focus; focusChanged(false) follows only
    // afterwards. Empty text is submitted too.
    if (m_onSubmitSearch) {
        m_onSubmitSearch();
    }
    setFieldFocused(false);
}

void TzSearchField::clear()
{
    // A caller's action replaces the built-in emptying, so the text then stays until that action
    // changes it. Focus returns to the field either way.
    if (m_onClear) {
        m_onClear();
    } else {
        setText(QString());
    }
    setFieldFocused(true);
}

bool TzSearchField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        emit focusChanged(event->type() == QEvent::FocusIn);
    }
    // The focus events are only observed; they go on to the line edit as usual.
    return QWidget::eventFilter(watched, event);
}

void TzSearchField::refreshClearControl()
{
    const bool shows = showsClearControl();
    m_clear->setVisible(shows);
    // With clear buttons wanted, the 44 minimum height gives the room and no vertical margin is
    // needed; otherwise 10 above and below set the height. The right margin is 4 beside a visible
    // clear button and 12 without it.
    const int vertical = m_showsClearButton ? 0 : tzSearchFieldVerticalInset;
    m_layout->setContentsMargins(leadingInset, vertical, shows ? trailingInsetWithClear : trailingInset, vertical);
    // Held at the clear button's height, so the box keeps its height when the button comes and goes.
    setMinimumHeight(m_showsClearButton ? clearFrame : 0);
}

void TzSearchField::restyle()
{
    QPalette palette = m_field->palette();
    // A transparent base lets the surface painted by this widget show through the line edit.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, TessavaneColor::textPrimary());
    palette.setColor(QPalette::PlaceholderText, TessavaneColor::textMuted());
    m_field->setPalette(palette);
}

void TzSearchField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTessavaneSurface(painter, QRectF(rect()), TessavaneColor::surfaceElevated(), tzSearchFieldCornerRadius, false);
}

} // namespace tessavane
