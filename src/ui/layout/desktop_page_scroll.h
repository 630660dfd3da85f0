#pragma once

#include <QColor>
#include <QScrollArea>

#include <functional>

namespace tessavane {

// How a scroll sizes its content against the viewport.
enum class PageScrollSizing {
    // Exactly the viewport's width and the content's own height (its height for that width when it has one).
    fitsWidth,
    // Qt's resizable content: stretched over the whole viewport, scrolled once the viewport is below its minimum.
    stretched,
};

// What shows behind and under the content.
enum class PageScrollBackdrop {
    // The page colour is painted behind transparent content.
    pageColor,
    // The content fills itself with its palette's window colour over a transparent viewport.
    contentFill,
    // Nothing fills: whatever is behind the scroll shows through both.
    seeThrough,
    // Qt's own fills: the content's window colour over the viewport's base colour.
    standard,
};

struct PageScrollSettings {
    PageScrollSizing sizing = PageScrollSizing::fitsWidth;
    PageScrollBackdrop backdrop = PageScrollBackdrop::pageColor;
    // Read at every paint, so the page follows the appearance; without one the palette's window colour is used.
    std::function<QColor()> pageColor;
    Qt::ScrollBarPolicy horizontal = Qt::ScrollBarAlwaysOff;
    Qt::ScrollBarPolicy vertical = Qt::ScrollBarAsNeeded;
    // Qt's sunken panel around the scroll; pages and panels go without.
    bool framed = false;

    // A form or sheet: Qt stretches the content over the viewport, both bars show as needed, Qt's own fills.
    static PageScrollSettings form();
    // A column inside a pane: stretched content that scrolls vertically only, over the given backdrop.
    static PageScrollSettings panel(PageScrollBackdrop backdrop);
};

// The frame of a scrolling page or panel, built the same way everywhere from a few settings. By default it
// scrolls vertically only, gives its content exactly the page's width (the content's height is its own) and
// paints the page background behind everything. Pages add their own padding.
class DesktopPageScroll : public QScrollArea {
    Q_OBJECT

public:
    using ColorSource = std::function<QColor()>;

    // Takes ownership of the content. Qt gives scroll content no top inset of its own, so with or without
    // `resetsTopScrollMargin` the content starts at the top edge.
    DesktopPageScroll(QWidget* content, ColorSource background, bool resetsTopScrollMargin = false,
                      QWidget* parent = nullptr);
    // Takes ownership of the content, which may come later through `setContent`.
    DesktopPageScroll(QWidget* content, PageScrollSettings settings, QWidget* parent = nullptr);

    // Replaces (and deletes) the content, keeping the sizing and backdrop; use it rather than `setWidget`.
    void setContent(QWidget* content);

    bool resetsTopScrollMargin() const { return m_resetsTopScrollMargin; }
    const PageScrollSettings& settings() const { return m_settings; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool fitsWidth() const { return m_settings.sizing == PageScrollSizing::fitsWidth; }
    void fitContent();

    PageScrollSettings m_settings;
    bool m_resetsTopScrollMargin = false;
};

} // namespace tessavane
