/*
 * Draws a tracked set and its untrack button in one widget, and does the hit testing, hover, key
 * handling and accessibility that child widgets would otherwise bring. The constructor fills the
 * texts and measure() turns them into natural sizes; arrangement() derives the link and button
 * rectangles from those sizes and a width, and size hints, painting, mouse handling and
 * accessibility take their geometry from it. Measuring therefore has to come before geometry is
 * asked for, and again after a font or style change. Mouse and keyboard emit the row's signals
 * directly, while the context menu and accessibility go through the untrack action, which is
 * connected to the same untrackRequested signal.
 */
#include "features/wishlist/tracked_set_progress_row.h"

#include "features/artwork/catalog_image_load_controller.h"
#include "features/artwork/catalog_image_view.h"
#include "features/artwork/catalog_logo_artwork.h"
#include "features/dashboard/tracked_set_progress_tile.h"
#include "models/collection_progress/tracked_set_progress.h"
#include "ui/components/tz_progress_bar.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/application_font_kept.h"
#include "ui/theme/cached_drawing.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace tessavane {
namespace {

// The link's own spacing: its padding, the gap between logo and texts and between the title and the counts, the gap
// between the lines of the column and between the name and the series.
constexpr int linkPadding = 12;
constexpr int linkGap = 12;
constexpr int columnSpacing = 8;
constexpr int namesSpacing = 2;
// The whole logo box, chrome included: paintLogo() insets the image from it by the chrome's
// padding.
constexpr QSize logoSize(110, 56);
constexpr int barHeight = 8;
// The width a bar asks for when nothing else sets the column's.
constexpr int barNaturalWidth = 120;
constexpr qreal surfaceRadius = 12;
// How far antialiased edges and glyphs may reach past the box they are laid out in.
constexpr int inkOverhang = 6;

// Laid out when first drawn, so rows scrolled out of sight cost no layout; then kept.
QStaticText staticText(const QString& text)
{
    QStaticText laid(text);
    // The default format guesses at markup, so a name holding tags could be drawn as rich text;
    // plain format shows it as written and agrees with the width textWidth() measures.
    laid.setTextFormat(Qt::PlainText);
    return laid;
}

// QFontMetrics has no default constructor, so the initialisers are what let this struct be created
// empty before its values are known.
struct RowTextStyles {
    QFont headline;
    QFont caption;
    QFontMetrics headlineMetrics{QFont()};
    QFontMetrics captionMetrics{QFont()};
};

// Every row of a page measures with the same two text styles: they and their metrics are made once per application
// font.
const RowTextStyles& rowTextStyles()
{
    static ApplicationFontKept<RowTextStyles> kept;
    return kept.value([] {
        const QFont headline = TessavaneTypography::headline();
        const QFont caption = TessavaneTypography::caption();
        return RowTextStyles{headline, caption, QFontMetrics(headline), QFontMetrics(caption)};
    });
}

// The advance width, or 0 for an empty text. Glyph ink may reach a little past the advance, which
// paintLink() allows for with inkOverhang when it decides what to draw.
int textWidth(const QFontMetrics& metrics, const QStaticText& text)
{
    return text.text().isEmpty() ? 0 : metrics.horizontalAdvance(text.text());
}

// The drawn button to accessibility: a push button named by its text whose press untracks the set.
class UntrackButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit UntrackButtonAccessible(TrackedSetProgressRow* row)
        : m_row(row)
    {
    }

    // The row is held by a QPointer, which turns null when the row is destroyed, so an interface
    // still held by an accessibility client then reports itself invalid instead of reaching into a
    // dead widget.
    bool isValid() const override { return m_row; }
    // The button is no QObject, so Qt cannot find or delete this interface through one;
    // TrackedRowAccessible registers it by id and deletes it by that id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_row ? m_row->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_row.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && m_row ? m_row->untrackText() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Accessibility works in screen coordinates, so the button's place in the row is mapped to
    // global; it is computed on each call and follows the current arrangement.
    QRect rect() const override
    {
        if (!m_row) {
            return {};
        }
        const QRect button = m_row->untrackRect();
        return {m_row->mapToGlobal(button.topLeft()), button.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !m_row || !m_row->isVisible();
        state.focusable = true;
        // The button takes no focus of its own: the row holds it, and Space then presses the
        // button, so the row's focus is reported as the button's.
        state.focused = m_row && m_row->hasFocus();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    // Triggers the action rather than emitting the signal, so a press from assistive technology
    // takes the same path as the context menu.
    void doAction(const QString& name) override
    {
        if (name == pressAction() && m_row) {
            m_row->untrackAction()->trigger();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<TrackedSetProgressRow> m_row;
};

// The row to accessibility: the link's name and description, with the button as its one child.
class TrackedRowAccessible : public QAccessibleWidget {
public:
    explicit TrackedRowAccessible(TrackedSetProgressRow* row)
        : QAccessibleWidget(row)
        , m_row(row)
    {
    }
    // Registering the button's interface handed it to Qt's accessibility cache, where it stays
    // until it is deleted by id; an id of 0 means the button was never asked for and nothing was
    // registered.
    ~TrackedRowAccessible() override
    {
        if (m_buttonID != 0) {
            QAccessible::deleteAccessibleInterface(m_buttonID);
        }
    }

    // The sentence is made when it is read, not for every row of every page.
    QString text(QAccessible::Text kind) const override
    {
        // A description set on the widget explicitly wins; the generated sentence fills in when
        // there is none.
        if (kind == QAccessible::Description && m_row->accessibleDescription().isEmpty()) {
            return m_row->spokenDescription();
        }
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override { return index == 0 ? button() : nullptr; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Comparing pointers works because button() hands out the one registered interface each
        // time rather than a new wrapper.
        return child != nullptr && child == button() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* shown = button();
        return shown->rect().contains(x, y) ? shown : nullptr;
    }

private:
    // Registers the button's interface at the first request and looks it up by id afterwards. The
    // id is mutable because the accessibility queries that lead here are const.
    QAccessibleInterface* button() const
    {
        if (m_buttonID == 0) {
            m_buttonID = QAccessible::registerAccessibleInterface(new UntrackButtonAccessible(m_row));
        }
        return QAccessible::accessibleInterface(m_buttonID);
    }

    TrackedSetProgressRow* m_row;
    mutable QAccessible::Id m_buttonID = 0;
};

QAccessibleInterface* trackedRowAccessible(const QString& key, QObject* object)
{
    auto* row = qobject_cast<TrackedSetProgressRow*>(object);
    // Qt calls a factory with the object's class name and then those of its base classes; the
    // interface is made for this class's own name, and null leaves other objects to the remaining
    // factories.
    if (row && key == QLatin1String(TrackedSetProgressRow::staticMetaObject.className())) {
        return new TrackedRowAccessible(row);
    }
    return nullptr;
}

} // namespace

// Keeps its own copy of the set, so the caller's may go away afterwards. The logo controller and
// the untrack action are children of the row and are destroyed with it.
TrackedSetProgressRow::TrackedSetProgressRow(const TrackedSetProgress& row,
                                             std::shared_ptr<const CatalogImageLoading> loading, QWidget* parent)
    : QWidget(parent)
    , m_row(std::make_unique<const TrackedSetProgress>(row))
    , m_progress(TrackedSetProgressTile::barProgress(row.owned, row.total))
    , m_logo(new CatalogImageLoadController(std::move(loading), this))
    , m_untrackText(localizedText("intelligence.untrack_set"))
{
    // The factory is global to the application, so the static's initialiser installs it once, with
    // the first row. The comma expression supplies a value because installFactory() returns none.
    static const bool accessible = (QAccessible::installFactory(trackedRowAccessible), true);
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("wishlist.trackedCell"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a mouse button is held, and neither the
    // pointing hand nor the button's hover look would follow the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(QString::fromStdString(row.name));

    m_untrack = new QAction(m_untrackText, this);
    m_untrack->setObjectName(QStringLiteral("wishlist.cellAction"));
    connect(m_untrack, &QAction::triggered, this, &TrackedSetProgressRow::untrackRequested);
    addAction(m_untrack);

    // Loads begin when the row is first shown.
    m_logo->setVisible(false);
    m_logo->setConfiguration(TrackedSetProgressTile::logoConfiguration(row).imageConfiguration());
    connect(m_logo, &CatalogImageLoadController::changed, this, [this] { update(logoRect()); });

    m_name.setText(QString::fromStdString(row.name));
    m_series.setText(QString::fromStdString(row.seriesName));
    m_counts.setText(QString::fromStdString(TrackedSetProgressTile::countsText(row)));
    m_percent.setText(QString::fromStdString(TrackedSetProgressTile::percentageText(row)));
    // Must follow the texts: measure() takes its widths from them and remakes them as plain text.
    measure();
}

// Defined here, where TrackedSetProgress is complete, since the unique_ptr has to delete it and
// the header only declares the type.
TrackedSetProgressRow::~TrackedSetProgressRow() = default;

QString TrackedSetProgressRow::spokenDescription() const
{
    return QString::fromStdString(HomeTrackedSetAccessibility::value(*m_row));
}

void TrackedSetProgressRow::measure()
{
    const RowTextStyles& styles = rowTextStyles();
    m_headline = styles.headline;
    m_caption = styles.caption;
    const QFontMetrics& headline = styles.headlineMetrics;
    const QFontMetrics& caption = styles.captionMetrics;
    m_name = staticText(m_name.text());
    m_series = staticText(m_series.text());
    m_counts = staticText(m_counts.text());
    m_percent = staticText(m_percent.text());
    m_headlineHeight = headline.height();
    m_captionHeight = caption.height();
    m_namesWidth = std::max(textWidth(headline, m_name), textWidth(caption, m_series));
    m_countsWidth = textWidth(headline, m_counts);
    const int namesHeight = m_headlineHeight + (m_series.text().isEmpty() ? 0 : namesSpacing + m_captionHeight);
    // With a 20 pixel headline and a 16 pixel caption, a set with a series needs 20 + 2 + 16 for
    // the names, then 8 + 8 + 8 around and for the bar, then 16 for the percentage: 78, so the
    // link is 102 high. Without a series the column is 60, still above the logo's 56, and the link
    // is 84 high. paintColumn() steps through the same heights, so the two must change together.
    const int columnHeight =
        std::max(namesHeight, m_headlineHeight) + columnSpacing + barHeight + columnSpacing + m_captionHeight;
    m_linkHeight = linkPadding + std::max(logoSize.height(), columnHeight) + linkPadding;
    const int column =
        std::max({m_namesWidth + linkGap + m_countsWidth, barNaturalWidth, textWidth(caption, m_percent)});
    // The fixed parts add up to 146. A 150 wide name and 60 wide counts make a column of 150 + 12
    // + 60 = 222 and a link of 368.
    m_linkWidth = linkPadding + logoSize.width() + linkGap + column + linkPadding;

    m_buttonSize = untrackButtonSize();
    // arrangement() reads the link size and the button size, so both are set before this. The
    // result is remembered for resizeEvent() to compare with.
    m_stacked = arrangement(width()).stacked;
    updateGeometry();
}

QSize TrackedSetProgressRow::untrackButtonSize() const
{
    // Every row of a page asks the same: the size is kept for the last style, font, text and state asked. A style
    // sheet's style may answer by the widget, so it is always asked.
    struct Kept {
        // A QPointer, so that a style destroyed in the meantime reads as null and a new one made
        // at the same address is not mistaken for it.
        QPointer<QStyle> style;
        QFont font;
        QString text;
        QStyle::State state;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QSize size;
    };
    // One entry shared by all rows of the thread; a row that differs in any of the compared values
    // measures again and replaces it.
    thread_local Kept kept;
    QStyleOptionButton option = buttonOption();
    QStyle* shown = style();
    const bool keeps = !shown->inherits("QStyleSheetStyle");
    if (keeps && kept.style == shown && kept.font == font() && kept.text == m_untrackText &&
        kept.state == option.state && kept.direction == option.direction) {
        return kept.size;
    }
    // The size a push button with the text takes in the current style.
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, m_untrackText);
    option.rect.setSize(text);
    const QSize size = shown->sizeFromContents(QStyle::CT_PushButton, &option, text, this);
    if (keeps) {
        kept = {shown, font(), m_untrackText, option.state, option.direction, size};
    }
    return size;
}

QSize TrackedSetProgressRow::linkSizeHint() const
{
    return {m_linkWidth, m_linkHeight};
}

// Places link and button for any width, not just the current one, from the sizes measure() stored.
// With a 368 by 102 link and an 80 by 30 button, a width of 496 leaves 456 between the margins,
// exactly 368 + 8 + 80, so they stand side by side with the button at x 396, y 36. At 495 they
// stack: the link is 455 wide, the button sits at x 395, y 110, and the height is 140.
TrackedSetProgressRow::Arrangement TrackedSetProgressRow::arrangement(int width) const
{
    const int available = width - 2 * sideMargin;
    Arrangement placed;
    placed.stacked = m_linkWidth + buttonSpacing + m_buttonSize.width() > available;
    if (placed.stacked) {
        placed.link = QRect(sideMargin, 0, std::max(available, 0), m_linkHeight);
        // QRect::right() and bottom() name the last pixel inside, so 1 is added here and below to
        // get the edge itself.
        placed.button =
            QRect(QPoint(placed.link.right() + 1 - m_buttonSize.width(), m_linkHeight + buttonSpacing), m_buttonSize);
        placed.height = placed.button.bottom() + 1;
        return placed;
    }
    placed.height = std::max(m_linkHeight, m_buttonSize.height());
    placed.link = QRect(sideMargin, 0, available - buttonSpacing - m_buttonSize.width(), placed.height);
    placed.button = QRect(QPoint(placed.link.right() + 1 + buttonSpacing, (placed.height - m_buttonSize.height()) / 2),
                          m_buttonSize);
    return placed;
}

QRect TrackedSetProgressRow::linkRect() const
{
    return arrangement(width()).link;
}

QRect TrackedSetProgressRow::untrackRect() const
{
    return arrangement(width()).button;
}

// The logo's box in the row, used to limit the repaint when the logo changes. paintLink() derives
// the same box from the link it is given, so the two must agree.
QRect TrackedSetProgressRow::logoRect() const
{
    return {linkRect().topLeft() + QPoint(linkPadding, linkPadding), logoSize};
}

bool TrackedSetProgressRow::isStacked() const
{
    return arrangement(width()).stacked;
}

QSize TrackedSetProgressRow::sizeHint() const
{
    const QSize link = linkSizeHint();
    // The narrowest width at which arrangement() keeps both side by side, as its test for stacking
    // is strict: 368 + 8 + 80 + 40 = 496 in the example there.
    const int width = link.width() + buttonSpacing + m_buttonSize.width() + 2 * sideMargin;
    // Side by side at its natural width, whatever width the row has now: the layout asks heightForWidth for the rest.
    return {width, arrangement(width).height};
}

int TrackedSetProgressRow::heightForWidth(int width) const
{
    return arrangement(width).height;
}

QSize TrackedSetProgressRow::minimumSizeHint() const
{
    // The row may shrink to the stacked arrangement's width, or side by side would never give way to it.
    const int stackedWidth = std::max(linkSizeHint().width(), m_buttonSize.width());
    return {stackedWidth + 2 * sideMargin, sizeHint().height()};
}

QStyleOptionButton TrackedSetProgressRow::buttonOption() const
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = m_untrackText;
    // initFrom() reports hover and focus for the whole row, which would light up the button while
    // the pointer is over the link. Both are cleared and set again below from the button's own
    // hover and the row's focus.
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    // A mouse press looks sunken while the pointer is over the button: dragging off raises it and
    // dragging back sinks it again. A key press holds it down wherever the pointer is.
    const bool down = (m_pressed == Part::button && m_hovered == Part::button) || m_keyPressed;
    option.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
    if (m_hovered == Part::button) {
        option.state |= QStyle::State_MouseOver;
    }
    if (hasFocus()) {
        option.state |= QStyle::State_HasFocus;
    }
    return option;
}

bool TrackedSetProgressRow::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (partAt(help->pos()) == Part::link) {
            // The link's rectangle is passed so that the tip goes away once the pointer leaves the
            // link. Elsewhere the event is ignored, which lets a parent widget offer its own tip.
            QToolTip::showText(help->globalPos(), localizedText("sets.result_type_set"), this, linkRect());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void TrackedSetProgressRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The drawn texts follow the application's text styles and the button follows the widget's
    // font and style, so a change to any of these makes the stored sizes stale.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::ApplicationFontChange) {
        measure();
        update();
    }
}

void TrackedSetProgressRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_logo->setVisible(true);
}

// Counterpart of showEvent(): the logo controller counts as visible just while the row is shown.
void TrackedSetProgressRow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_logo->setVisible(false);
}

void TrackedSetProgressRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool stacked = isStacked();
    // Within either arrangement the height does not depend on the width, so the layout needs to
    // ask again just when the row crosses from one to the other.
    if (stacked != m_stacked) {
        m_stacked = stacked;
        // The height follows the arrangement.
        updateGeometry();
    }
}

void TrackedSetProgressRow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Arrangement placed = arrangement(width());
    // A logo that arrives or a button that changes its look repaints only its own rectangle: what lies wholly
    // outside it is not drawn at all, as the clip would discard it.
    const QRect exposed = event->rect();
    paintLink(painter, placed.link, exposed);
    if (exposed.intersects(placed.button)) {
        paintButton(painter, placed.button);
    }
}

void TrackedSetProgressRow::paintButton(QPainter& painter, const QRect& button) const
{
    // The style draws the same button, text shaping included, for every row: each look is drawn once.
    QStyleOptionButton option = buttonOption();
    const std::optional<QString> key = controlLookKey(*this, option, u"trackedRowUntrack", {m_untrackText});
    // Without a key the look cannot be kept, and the style draws straight onto the row.
    if (!key) {
        option.rect = button;
        style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
        return;
    }
    drawCachedLook(painter, button, *key, [&](QPainter& drawing, const QRectF& area) {
        option.rect = area.toRect();
        // The label is drawn with the painter's font, so the cached drawing is given the row's
        // font, the one untrackButtonSize() measured with.
        drawing.setFont(font());
        style()->drawControl(QStyle::CE_PushButton, &option, &drawing, this);
    });
}

void TrackedSetProgressRow::paintLink(QPainter& painter, const QRect& link, const QRect& exposed) const
{
    if (exposed.intersects(link)) {
        fillCachedRoundedRect(painter, link, surfaceRadius, TessavaneColor::surface());
    }
    const QRect logo(link.topLeft() + QPoint(linkPadding, linkPadding), logoSize);
    if (exposed.intersects(logo.adjusted(-inkOverhang, -inkOverhang, inkOverhang, inkOverhang))) {
        paintLogo(painter, logo);
    }
    const int left = logo.right() + 1 + linkGap;
    const int right = link.right() + 1 - linkPadding;
    // The texts keep their natural widths in a narrow row, so they may reach past the column.
    const int naturalRight = left + m_linkWidth - (linkPadding + logoSize.width() + linkGap + linkPadding);
    // Counts are aligned to the right edge and may start left of the column when it is narrower
    // than they are, while names may run past its right edge. The rectangle covers both, or a
    // partial repaint could leave part of a text undrawn.
    const QRect column(QPoint(std::min(left, right - m_countsWidth) - inkOverhang, 0),
                       QPoint(std::max(right, naturalRight) + inkOverhang, height()));
    if (exposed.intersects(column)) {
        paintColumn(painter, left, right, link.top() + linkPadding);
    }
}

void TrackedSetProgressRow::paintLogo(QPainter& painter, const QRect& logo) const
{
    const bool showsLogo = m_logo->presentation().kind == CatalogImagePresentation::Kind::image;
    CatalogLogoArtwork::paintChrome(painter, QRectF(logo), showsLogo);
    // Smooth scaling is confined to the logo; restoring the painter keeps the hint from the
    // drawing that follows.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int inset = CatalogLogoArtwork::chromePadding;
    CatalogImageView::paint(painter, QRectF(logo.adjusted(inset, inset, -inset, -inset)), *m_logo);
    painter.restore();
}

// Here right is the edge just past the column, so the bar is right - left wide and the counts end
// at it. For the heights worked through in measure(), with top at 12, the series is drawn at 34,
// the bar at 58 and the percentage at 74, ending at 90, which leaves the bottom padding of 12 in
// the 102 high link.
void TrackedSetProgressRow::paintColumn(QPainter& painter, int left, int right, int top) const
{
    painter.setFont(m_headline);
    painter.setPen(TessavaneColor::textPrimary());
    painter.drawStaticText(QPoint(left, top), m_name);
    painter.setPen(TessavaneColor::textSecondary());
    painter.drawStaticText(QPoint(right - m_countsWidth, top), m_counts);
    int y = top + m_headlineHeight;
    if (!m_series.text().isEmpty()) {
        painter.setFont(m_caption);
        y += namesSpacing;
        // Drawn in the secondary colour still set from the counts.
        painter.drawStaticText(QPoint(left, y), m_series);
        y += m_captionHeight;
    }
    y += columnSpacing;
    TzProgressBar::paintTrack(painter, QRectF(left, y, right - left, barHeight), m_progress, isComplete());
    y += barHeight + columnSpacing;
    painter.setFont(m_caption);
    painter.setPen(TessavaneColor::accentCaption());
    painter.drawStaticText(QPoint(left, y), m_percent);
}

// The margins and the gap between link and button belong to neither, so clicks there do nothing.
TrackedSetProgressRow::Part TrackedSetProgressRow::partAt(const QPoint& point) const
{
    const Arrangement placed = arrangement(width());
    if (placed.button.contains(point)) {
        return Part::button;
    }
    return placed.link.contains(point) ? Part::link : Part::none;
}

void TrackedSetProgressRow::setHoveredPart(Part part)
{
    // Moves within one part end here, so they cost no repaint.
    if (part == m_hovered) {
        return;
    }
    m_hovered = part;
    if (part == Part::link) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
    // The link looks the same when hovered, so repainting the button is enough; its hover and its
    // sunken look both depend on the hovered part.
    update(untrackRect());
}

void TrackedSetProgressRow::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressed = partAt(event->position().toPoint());
        update(untrackRect());
    }
}

void TrackedSetProgressRow::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The press is cleared before a signal goes out, so a slot finds the row no longer pressed. A
    // click counts when press and release fall on the same part: pressing the link and letting go
    // over the button does nothing.
    const Part pressed = std::exchange(m_pressed, Part::none);
    update(untrackRect());
    const Part released = partAt(event->position().toPoint());
    if (released == Part::link && pressed == Part::link) {
        emit activated();
    } else if (released == Part::button && pressed == Part::button) {
        emit untrackRequested();
    }
}

void TrackedSetProgressRow::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    setHoveredPart(partAt(event->position().toPoint()));
}

void TrackedSetProgressRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // No move event arrives once the pointer is outside, so the hover look and the hand cursor are
    // dropped here.
    setHoveredPart(Part::none);
}

void TrackedSetProgressRow::keyPressEvent(QKeyEvent* event)
{
    const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Select;
    // Repeats from a held key go to the base class, so holding Space is one press.
    if (!press || event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return;
    }
    m_keyPressed = true;
    update(untrackRect());
}

void TrackedSetProgressRow::keyReleaseEvent(QKeyEvent* event)
{
    const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Select;
    // The release counts if the press was seen here: a Space pressed in another widget before the
    // focus moved to this row untracks nothing. As with the mouse, the set is untracked on
    // release, not on press.
    if (!press || event->isAutoRepeat() || !m_keyPressed) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    m_keyPressed = false;
    update(untrackRect());
    emit untrackRequested();
}

void TrackedSetProgressRow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // The action belongs to the row and the menu merely shows it, so the temporary menu does not
    // delete it on closing. exec() returns once the menu has closed.
    menu.addAction(m_untrack);
    menu.exec(event->globalPos());
}

} // namespace tessavane
