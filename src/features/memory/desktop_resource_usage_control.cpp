/*
 * Draws a small button and opens beside it a popover with the memory and disk figures. Clicks and
 * the popover's own hiding both end in setPresented, which keeps the chip, the popover and the
 * refresh cycle in the same state. Opening starts the cycle, the cycle refreshes the model, and
 * the model's signals make the popover read its texts again. The popover holds plain references to
 * the chip and the model, so it has to be destroyed before either of them.
 */
#include "features/memory/desktop_resource_usage_control.h"

#include "features/memory/desktop_resource_usage_model.h"
#include "features/memory/desktop_resource_usage_refresh_cycle.h"
#include "foundation/localization/l10n.h"
#include "foundation/storage/storage_root.h"
#include "foundation/time/relative_date_format.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/desktop_chrome.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"
#include "ui/theme/theme_controller.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

using ColorRole = QColor (*)();
using FontRole = QFont (*)();

// One line of text in a brand style, its colour read at every paint so it follows an appearance switch.
class StyledText : public QWidget {
public:
    StyledText(FontRole font, ColorRole color, QWidget* parent)
        : QWidget(parent)
        , m_font(font)
        , m_color(color)
    {
        // The height stays at the size hint, while the width may shrink below it; paintEvent then
        // elides the text.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    void setText(const QString& text)
    {
        // Each model signal sets the popover's changing texts again, so an equal text returns here
        // without a new layout or repaint.
        if (text == m_text) {
            return;
        }
        m_text = text;
        // Readable by automation, which cannot see painted text.
        setProperty("text", text);
        // The size hint depends on the text, so the layout has to ask for it again; update alone
        // would repaint at the old width.
        updateGeometry();
        update();
    }
    const QString& text() const { return m_text; }

    QSize sizeHint() const override
    {
        // Fractions are rounded up: an advance of 41.2 gives a width of 42, where truncation to 41
        // would make paintEvent elide a text that was meant to fit.
        const QFontMetricsF metrics(styledFont());
        return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))),
                     static_cast<int>(std::ceil(metrics.height())));
    }
    // A minimum width of zero lets a long translation be cut by the layout instead of forcing the
    // row wider than the popover.
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(styledFont());
        painter.setPen(m_color());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(styledFont()).elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    // Asked for anew at each use, so measuring, eliding and painting go through the same font
    // function.
    QFont styledFont() const { return m_font(); }

    FontRole m_font;
    ColorRole m_color;
    QString m_text;
};

// A symbol in a fixed square, drawn in its colour at every paint.
class SymbolGlyph : public QWidget {
public:
    SymbolGlyph(const char* symbol, int frame, int glyph, ColorRole color, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_glyph(glyph)
        , m_color(color)
    {
        setFixedSize(frame, frame);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QPixmap pixmap = symbolPixmap(m_symbol, m_glyph, m_color());
        // Centres the glyph: a glyph of 16 in a frame of 20 starts at 2. Dividing by 2.0 keeps the
        // half pixel when the difference is odd.
        const QPointF corner((width() - m_glyph) / 2.0, (height() - m_glyph) / 2.0);
        painter.drawPixmap(corner, pixmap);
    }

private:
    // The pointer is kept, not the characters, so the string must outlive the widget; the callers
    // here pass literals.
    const char* m_symbol;
    int m_glyph;
    ColorRole m_color;
};

QFrame* desktopResourceUsageControlDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// One figure of the popover: symbol, title, value with an optional progress indicator, detail line. The row is one
// accessibility element labelled with the spoken figure.
class MetricRow : public QWidget {
public:
    // The title and detail arguments are localization keys, looked up once here; only the value,
    // the spoken name and the indicator change later, through display.
    MetricRow(const char* rowID, const char* valueID, const char* title, const char* symbol, const char* detail,
              QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QString::fromLatin1(rowID));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        layout->setAlignment(Qt::AlignTop);
        auto* glyph = new SymbolGlyph(symbol, 20, 16, &TessavaneColor::textSecondary, this);
        layout->addWidget(glyph, 0, Qt::AlignTop);

        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* titleText = new StyledText(&TessavaneTypography::caption, &TessavaneColor::textMuted, this);
        titleText->setText(localizedText(title));
        texts->addWidget(titleText);

        auto* valueLine = new QHBoxLayout;
        valueLine->setSpacing(8);
        m_value = new StyledText(&TessavaneTypography::headline, &TessavaneColor::textPrimary, this);
        m_value->setObjectName(QString::fromLatin1(valueID));
        valueLine->addWidget(m_value);
        m_progress = new QProgressBar(this);
        // An empty range makes QProgressBar show a busy indicator, as the measurement reports no
        // share done.
        m_progress->setRange(0, 0);
        m_progress->setTextVisible(false);
        m_progress->setFixedSize(48, 6);
        // Hidden explicitly, so that showing the popover does not show the indicator along with
        // its other children.
        m_progress->setVisible(false);
        valueLine->addWidget(m_progress, 0, Qt::AlignVCenter);
        valueLine->addStretch(1);
        texts->addLayout(valueLine);

        auto* detailText = new StyledText(&TessavaneTypography::caption, &TessavaneColor::textSecondary, this);
        detailText->setText(localizedText(detail));
        texts->addWidget(detailText);
        layout->addLayout(texts, 1);
    }

    void display(const QString& value, const QString& accessibility, bool showsProgress)
    {
        m_value->setText(value);
        setAccessibleName(accessibility);
        m_progress->setVisible(showsProgress);
    }
    // Lets the popover give the indicator an automation identifier, which only the workspace row
    // needs.
    QProgressBar* progress() const { return m_progress; }

private:
    StyledText* m_value = nullptr;
    QProgressBar* m_progress = nullptr;
};

} // namespace

// The popup window with the figures. It is built once with the chip and reused for each opening,
// so its texts follow the model even while it is hidden.
class DesktopResourceUsageControl::Popover : public QFrame {
public:
    static constexpr int contentWidth = 280;

    // Being a Qt::Popup makes it a window of its own although the chip is its parent, so its
    // position is in global coordinates.
    Popover(DesktopResourceUsageControl& control, DesktopResourceUsageModel& model)
        : QFrame(&control, Qt::Popup)
        , m_control(control)
        , m_model(model)
    {
        setObjectName(QString::fromLatin1(DesktopResourceUsageIDs::popover));
        setFixedWidth(contentWidth);
        DesktopPopoverChrome::apply(this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(12);

        auto* title = new StyledText(&TessavaneTypography::headline, &TessavaneColor::textPrimary, this);
        title->setText(localizedText("desktop.resource_usage_title"));
        layout->addWidget(title);
        layout->addWidget(desktopResourceUsageControlDivider(this));

        m_memory =
            new MetricRow(DesktopResourceUsageIDs::memoryRow, DesktopResourceUsageIDs::memoryValue,
                          "desktop.resource_usage_memory", "memorychip", "desktop.resource_usage_memory_detail", this);
        layout->addWidget(m_memory);
        m_workspace = new MetricRow(DesktopResourceUsageIDs::workspaceRow, DesktopResourceUsageIDs::workspaceValue,
                                    "desktop.resource_usage_workspace", "internaldrive",
                                    "desktop.resource_usage_workspace_detail", this);
        m_workspace->progress()->setObjectName(QString::fromLatin1(DesktopResourceUsageIDs::workspaceProgress));
        layout->addWidget(m_workspace);
        layout->addWidget(desktopResourceUsageControlDivider(this));

        m_lastUpdated = new QWidget(this);
        m_lastUpdated->setObjectName(QString::fromLatin1(DesktopResourceUsageIDs::lastUpdated));
        auto* lastUpdatedLine = new QHBoxLayout(m_lastUpdated);
        lastUpdatedLine->setContentsMargins(0, 0, 0, 0);
        lastUpdatedLine->setSpacing(4);
        auto* lastUpdatedLabel = new StyledText(&TessavaneTypography::caption, &TessavaneColor::textMuted, this);
        lastUpdatedLabel->setText(localizedText("desktop.resource_usage_last_updated"));
        m_lastUpdatedLabel = lastUpdatedLabel;
        lastUpdatedLine->addWidget(lastUpdatedLabel, 0, Qt::AlignVCenter);
        m_relativeTime = new StyledText(&TessavaneTypography::caption, &TessavaneColor::textMuted, this);
        lastUpdatedLine->addWidget(m_relativeTime, 0, Qt::AlignVCenter);
        lastUpdatedLine->addStretch(1);
        layout->addWidget(m_lastUpdated);

        auto* refresh = new QPushButton(localizedText("desktop.refresh"), this);
        refresh->setObjectName(QString::fromLatin1(DesktopResourceUsageIDs::refresh));
        refresh->setAccessibleName(localizedText("desktop.refresh"));
        // The memory figure is there when refreshMemory returns; the disk figure arrives later
        // through the model's signals.
        QObject::connect(refresh, &QPushButton::clicked, this, [this] {
            m_model.refreshMemory();
            // Runs on by itself; a newer press or opening supersedes its result.
            detached(m_model.refreshDisk(), "refresh the disk usage");
        });
        layout->addWidget(refresh, 0, Qt::AlignLeft);

        // One refresh can emit several of these signals. Each one rereads the whole state, so the
        // order in which they arrive does not matter for the final texts.
        for (const auto signal :
             {&DesktopResourceUsageModel::memoryBytesChanged, &DesktopResourceUsageModel::diskBytesChanged,
              &DesktopResourceUsageModel::isCalculatingDiskChanged, &DesktopResourceUsageModel::lastUpdatedChanged}) {
            QObject::connect(&m_model, signal, this, [this] { refreshTexts(); });
        }
        // Signals report changes only, so the first texts have to be fetched here.
        refreshTexts();
    }

    // Copies the model's present state into the rows. It runs on construction, on each opening and
    // on each connected model signal.
    void refreshTexts()
    {
        const QString memory = m_model.memoryDisplay();
        // The memory sample is taken synchronously, so this row has no running state to indicate.
        m_memory->display(memory,
                          QString::fromStdString(L10n::resolved("desktop.resource_usage_memory_a11y", "Memory usage %@",
                                                                {memory.toStdString()})),
                          false);
        m_workspace->display(
            m_model.diskDisplay(),
            QString::fromStdString(L10n::resolved("desktop.resource_usage_workspace_a11y", "Workspace storage %@",
                                                  {m_model.diskAccessibilityValue().toStdString()})),
            m_model.isCalculatingDisk());

        const auto lastUpdated = m_model.lastUpdated();
        // Without any refresh so far there is no time to tell, and the whole line is hidden rather
        // than left with an empty value.
        m_lastUpdated->setVisible(lastUpdated.has_value());
        if (lastUpdated) {
            // Both clocks count from the Unix epoch, so the milliseconds carry over without a time
            // zone conversion.
            const auto date =
                std::chrono::system_clock::time_point(std::chrono::milliseconds(lastUpdated->toMSecsSinceEpoch()));
            // The wording is relative to the moment of this call and does not advance by itself;
            // the next signal or opening renews it.
            m_relativeTime->setText(
                QString::fromStdString(RelativeDateFormat::named(date, std::chrono::system_clock::now())));
            m_lastUpdated->setAccessibleName(m_lastUpdatedLabel->text() + QLatin1Char(' ') + m_relativeTime->text());
        }
        // The height changes when the last updated line appears, and the popup has no parent
        // layout that would resize it.
        adjustSize();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // A press on the chip closes the popover; it must not reach the chip again and reopen it.
        const QPoint onChip = m_control.mapFromGlobal(event->globalPosition().toPoint());
        // The attribute stays set between presses, so it is assigned on every press: true for one
        // on the chip, false again for one elsewhere. It has to be decided before the base
        // handler, which closes a popup pressed outside its rectangle.
        setAttribute(Qt::WA_NoMouseReplay,
                     !rect().contains(event->position().toPoint()) && m_control.rect().contains(onChip));
        QFrame::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Closing hides the window, and hideEvent then brings the chip and the refresh cycle
        // along.
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QFrame::keyPressEvent(event);
    }
    // Also runs when setPresented itself hides the popover. The chip's flag is already false by
    // then, so the call back returns at once and does not recurse.
    void hideEvent(QHideEvent* event) override
    {
        QFrame::hideEvent(event);
        // Closed by the platform (a click outside, Escape): the chip follows.
        m_control.setPresented(false);
    }

private:
    DesktopResourceUsageControl& m_control;
    DesktopResourceUsageModel& m_model;
    MetricRow* m_memory = nullptr;
    MetricRow* m_workspace = nullptr;
    QWidget* m_lastUpdated = nullptr;
    // Kept so that refreshTexts can join the label and the relative time into one spoken name.
    StyledText* m_lastUpdatedLabel = nullptr;
    StyledText* m_relativeTime = nullptr;
};

DesktopResourceUsageControl::DesktopResourceUsageControl(QWidget* parent)
    : DesktopResourceUsageControl(std::make_unique<DesktopResourceUsageModel>(StorageRoot::applicationSupportFolder()),
                                  ResourceUsagePollTimer::system(), parent)
{
}

// The model is declared before the cycle in the class, so it exists when the cycle takes its
// reference and is destroyed after it. Reordering those members would break both.
DesktopResourceUsageControl::DesktopResourceUsageControl(std::unique_ptr<DesktopResourceUsageModel> model,
                                                         std::unique_ptr<ResourceUsagePollTimer> timer, QWidget* parent)
    : QAbstractButton(parent)
    , m_model(std::move(model))
    , m_cycle(std::make_unique<DesktopResourceUsageRefreshCycle>(*m_model, std::move(timer)))
{
    setObjectName(QString::fromLatin1(DesktopResourceUsageIDs::control));
    setFixedSize(chipSize, chipSize);
    setCursor(Qt::ArrowCursor);
    setToolTip(localizedText("desktop.resource_usage"));
    setAccessibleName(localizedText("desktop.resource_usage"));
    setAccessibleDescription(localizedText("desktop.resource_usage_hint"));
    m_popover = new Popover(*this, *m_model);
    // Toggles on the chip's own flag, which hideEvent keeps true to what is on the screen.
    connect(this, &QAbstractButton::clicked, this, [this] { setPresented(!m_isPresented); });
}

// Left to its parent, the popover would outlive the model it refers to, because members are
// destroyed before the base class deletes the children.
DesktopResourceUsageControl::~DesktopResourceUsageControl()
{
    // The popover reports its hiding to the chip; the chip is going, so it may not.
    delete m_popover;
    // With no popover, setPresented returns without touching the cycle.
    m_popover = nullptr;
}

QWidget* DesktopResourceUsageControl::popover() const
{
    return m_popover;
}

QColor DesktopResourceUsageControl::iconBackground(bool presented, bool hovered, ColorScheme scheme)
{
    // Tested before hovering, so an open chip looks the same with and without the pointer over it.
    if (presented) {
        return TessavaneColor::selectedSurface(scheme);
    }
    if (scheme == ColorScheme::dark && hovered) {
        return TessavaneColor::hoverSurface(scheme);
    }
    return QColor(Qt::transparent);
}

QSize DesktopResourceUsageControl::sizeHint() const
{
    return QSize(chipSize, chipSize);
}

// The single way to open or close. The flag is changed before anything else, so the nested call
// from hideEvent finds nothing left to do. When the platform has closed the popover, it is no
// longer visible here and is not hidden twice.
void DesktopResourceUsageControl::setPresented(bool presented)
{
    if (presented == m_isPresented || m_popover == nullptr) {
        return;
    }
    m_isPresented = presented;
    update();
    // A QCoro task runs at once up to its first suspension, so on opening the memory sample is
    // taken before the texts are read below.
    m_cycle->setPresented(presented);
    if (presented) {
        m_popover->refreshTexts();
        // Placed after the texts, whose size decides the position, and before show, so the popover
        // does not appear elsewhere first.
        placePopover();
        m_popover->show();
    } else if (m_popover->isVisible()) {
        m_popover->hide();
    }
}

// Works in global coordinates. With a chip at x 300 and a popover 280 wide, the leading position
// starts at 20. With the chip at 200 it would start at -80, outside a screen that begins at 0, so
// the trailing position at 228 is taken.
void DesktopResourceUsageControl::placePopover()
{
    // The popover's arrow side is the chip's leading edge: it opens before the chip, or after it where the screen
    // has no room there.
    m_popover->adjustSize();
    const QSize size = m_popover->size();
    const QRect chip(mapToGlobal(QPoint(0, 0)), this->size());
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    // Without a screen this rectangle starts at the chip's corner, and the clamp below then puts
    // the popover's top level with the chip's.
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect(chip.topLeft(), size);
    // QRect::right() is the last column inside the rectangle, hence the 1 added to start just
    // beside the chip. Right-to-left layouts swap the two sides.
    QPoint leading(rightToLeft ? chip.right() + 1 : chip.left() - size.width(), chip.center().y() - size.height() / 2);
    QPoint trailing(rightToLeft ? chip.left() - size.width() : chip.right() + 1, leading.y());
    QPoint origin = available.contains(QRect(leading, size)) ? leading : trailing;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. A popover taller than the screen is aligned with the top, so its title stays
    // visible.
    origin.setY(std::clamp(origin.y(), available.top(), std::max(available.top(), available.bottom() - size.height())));
    m_popover->move(origin);
}

void DesktopResourceUsageControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Read at each paint rather than stored, so a repaint after an appearance switch uses the new
    // colours.
    const ColorScheme scheme = ThemeController::instance().effectiveScheme();
    const QColor background = iconBackground(m_isPresented, m_isHovered, scheme);
    if (background.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(shape, background);
    }
    constexpr int glyph = 17;
    const QColor tint = m_isPresented ? TessavaneColor::accent(scheme) : TessavaneColor::textSecondary(scheme);
    const QPixmap pixmap = symbolPixmap(m_isPresented ? "memorychip.fill" : "memorychip", glyph, tint);
    // In a chip of 28 the glyph of 17 starts at 5.5 on both axes.
    painter.drawPixmap(QPointF((width() - glyph) / 2.0, (height() - glyph) / 2.0), pixmap);
}

void DesktopResourceUsageControl::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_isHovered = true;
    // The hover flag matters only to paintEvent, so a repaint is all that is needed.
    update();
}

void DesktopResourceUsageControl::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_isHovered = false;
    update();
}

} // namespace tessavane
