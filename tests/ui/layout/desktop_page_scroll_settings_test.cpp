/*
 * Compares scroll areas assembled by hand with a DesktopPageScroll built from settings, one kind
 * at a time. Both get identical content and identical hosts, first their properties are compared
 * and then their geometry, bars and pixels at several sizes. The colours of host, content and
 * inner block differ, so a wrong fill changes the grabbed image even where the properties agree. A
 * last test swaps the content afterwards and checks that the backdrop survives.
 */
#include "ui/layout/desktop_page_scroll.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Each kind of scroll the pages used to assemble by hand, step by step as they did, beside the settings that
// now build it.
struct HandBuiltScrollKind {
    const char* name;
    // Receives a fresh scroll area and must put the content into it itself, because the moment of
    // setWidget() is part of what is compared.
    std::function<void(QScrollArea&, QWidget& content)> handBuild;
    PageScrollSettings settings;
};

// Leaves setWidget() to the caller, since the fill flags act differently before and after it.
void stretchWithoutFrame(QScrollArea& scroll)
{
    scroll.setWidgetResizable(true);
    scroll.setFrameShape(QFrame::NoFrame);
}

std::vector<HandBuiltScrollKind> handBuiltScrollKinds()
{
    return {
        {"form",
         [](QScrollArea& scroll, QWidget& content) {
             stretchWithoutFrame(scroll);
             scroll.setWidget(&content);
         },
         PageScrollSettings::form()},
        {"framed form",
         [](QScrollArea& scroll, QWidget& content) {
             // The frame shape is left as QScrollArea sets it, which is why the settings beside it
             // ask for a frame.
             scroll.setWidgetResizable(true);
             scroll.setWidget(&content);
         },
         {.sizing = PageScrollSizing::stretched,
          .backdrop = PageScrollBackdrop::standard,
          .horizontal = Qt::ScrollBarAsNeeded,
          .framed = true}},
        {"form with a standing vertical bar",
         [](QScrollArea& scroll, QWidget& content) {
             stretchWithoutFrame(scroll);
             scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
             scroll.setWidget(&content);
         },
         {.sizing = PageScrollSizing::stretched,
          .backdrop = PageScrollBackdrop::standard,
          .horizontal = Qt::ScrollBarAsNeeded,
          .vertical = Qt::ScrollBarAlwaysOn}},
        {"panel",
         [](QScrollArea& scroll, QWidget& content) {
             stretchWithoutFrame(scroll);
             scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
             scroll.setWidget(&content);
         },
         PageScrollSettings::panel(PageScrollBackdrop::standard)},
        {"panel filled by its content",
         [](QScrollArea& scroll, QWidget& content) {
             stretchWithoutFrame(scroll);
             scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             scroll.viewport()->setAutoFillBackground(false);
             // This does not last: QScrollArea::setWidget() turns the content's fill back on. The
             // content therefore paints its own background over a viewport that paints none, which
             // is what contentFill stands for.
             content.setAutoFillBackground(false);
             scroll.setWidget(&content);
         },
         PageScrollSettings::panel(PageScrollBackdrop::contentFill)},
        {"panel showing what is behind",
         [](QScrollArea& scroll, QWidget& content) {
             stretchWithoutFrame(scroll);
             scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             scroll.setWidget(&content);
             // Cleared after setWidget(), which would otherwise switch it on again. With both
             // fills off, the host's colour shows through.
             content.setAutoFillBackground(false);
             scroll.viewport()->setAutoFillBackground(false);
         },
         PageScrollSettings::panel(PageScrollBackdrop::seeThrough)},
        {"horizontal strip",
         [](QScrollArea& scroll, QWidget& content) {
             scroll.setFrameShape(QFrame::NoFrame);
             scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
             scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             scroll.setWidgetResizable(true);
             scroll.setWidget(&content);
         },
         {.sizing = PageScrollSizing::stretched,
          .backdrop = PageScrollBackdrop::standard,
          .horizontal = Qt::ScrollBarAsNeeded,
          .vertical = Qt::ScrollBarAlwaysOff}},
        {"row without bars",
         [](QScrollArea& scroll, QWidget& content) {
             scroll.setFrameShape(QFrame::NoFrame);
             scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             scroll.setWidgetResizable(true);
             // setWidget() does not touch the viewport's flag, so it may be cleared before the
             // content goes in; the content itself ends up filled.
             scroll.viewport()->setAutoFillBackground(false);
             scroll.setWidget(&content);
         },
         {.sizing = PageScrollSizing::stretched,
          .backdrop = PageScrollBackdrop::contentFill,
          .horizontal = Qt::ScrollBarAlwaysOff,
          .vertical = Qt::ScrollBarAlwaysOff}},
    };
}

// Content larger than the smaller host, in a colour of its own, half of it a block in a third colour, so fills,
// bars and stretching all show in a grab.
QWidget* scrollSettingsContent()
{
    auto* content = new QWidget;
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, Qt::darkYellow);
    content->setPalette(palette);
    auto* column = new QVBoxLayout(content);
    auto* block = new QLabel(QStringLiteral("content"));
    // Larger than the 300 × 200 host in both directions and smaller than the 900 × 700 one, so
    // bars are needed in the first and spare room is left in the second.
    block->setMinimumSize(420, 360);
    block->setAutoFillBackground(true);
    QPalette blockPalette = block->palette();
    blockPalette.setColor(QPalette::Window, Qt::darkBlue);
    block->setPalette(blockPalette);
    // Left alignment and the stretch below keep the block from growing, so the content's own
    // colour shows around it when there is room.
    column->addWidget(block, 0, Qt::AlignLeft);
    column->addStretch(1);
    return content;
}

// A host whose own colour shows wherever the scroll fills nothing.
QWidget* scrollSettingsHost(QScrollArea* scroll)
{
    auto* host = new QWidget;
    host->setAutoFillBackground(true);
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, Qt::darkGreen);
    // Children inherit this palette, so a background painted from Base instead of Window would
    // come out in a different colour.
    palette.setColor(QPalette::Base, Qt::darkRed);
    host->setPalette(palette);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    return host;
}

TEST(DesktopPageScrollSettingsTest, EachKindBuildsAndPaintsTheScrollItsPagesBuiltByHand)
{
    for (const HandBuiltScrollKind& kind : handBuiltScrollKinds()) {
        SCOPED_TRACE(kind.name);
        auto* handBuilt = new QScrollArea;
        // Each scroll area needs content of its own, because a widget can have just one parent.
        QWidget* handBuiltContent = scrollSettingsContent();
        kind.handBuild(*handBuilt, *handBuiltContent);
        QWidget* settingsContent = scrollSettingsContent();
        auto* built = new DesktopPageScroll(settingsContent, kind.settings);
        // Adding the scroll to the host's layout makes the host its parent, so these two pointers
        // free everything created above.
        std::unique_ptr<QWidget> before(scrollSettingsHost(handBuilt));
        std::unique_ptr<QWidget> after(scrollSettingsHost(built));

        EXPECT_EQ(built->frameStyle(), handBuilt->frameStyle());
        EXPECT_EQ(built->widgetResizable(), handBuilt->widgetResizable());
        EXPECT_EQ(built->horizontalScrollBarPolicy(), handBuilt->horizontalScrollBarPolicy());
        EXPECT_EQ(built->verticalScrollBarPolicy(), handBuilt->verticalScrollBarPolicy());
        EXPECT_EQ(built->sizePolicy(), handBuilt->sizePolicy());
        EXPECT_EQ(built->alignment(), handBuilt->alignment());
        EXPECT_EQ(built->viewport()->autoFillBackground(), handBuilt->viewport()->autoFillBackground());
        EXPECT_EQ(settingsContent->autoFillBackground(), handBuiltContent->autoFillBackground());

        before->show();
        after->show();
        // Smaller than the content both ways, larger both ways, then too narrow but tall, so that
        // each bar is needed and not needed in turn.
        for (const QSize size : {QSize(300, 200), QSize(900, 700), QSize(360, 900)}) {
            SCOPED_TRACE(size.width());
            before->resize(size);
            after->resize(size);
            // Lets the pending layout and bar changes happen before anything is compared; resizing
            // alone may leave them queued.
            QCoreApplication::processEvents();
            EXPECT_EQ(settingsContent->geometry(), handBuiltContent->geometry());
            EXPECT_EQ(built->horizontalScrollBar()->isVisible(), handBuilt->horizontalScrollBar()->isVisible());
            EXPECT_EQ(built->verticalScrollBar()->isVisible(), handBuilt->verticalScrollBar()->isVisible());
            EXPECT_EQ(after->grab().toImage(), before->grab().toImage());
        }
    }
}

TEST(DesktopPageScrollSettingsTest, ContentSetLaterKeepsTheBackdrop)
{
    // The pages that swap their content must not get Qt's fill back with the new one.
    DesktopPageScroll scroll(nullptr, PageScrollSettings::panel(PageScrollBackdrop::seeThrough));
    auto* first = new QWidget;
    scroll.setContent(first);
    EXPECT_FALSE(first->autoFillBackground());
    auto* second = new QWidget;
    // The first widget is not used after this point: QScrollArea deletes the widget it holds when
    // another is set.
    scroll.setContent(second);
    EXPECT_FALSE(second->autoFillBackground());
    EXPECT_EQ(scroll.widget(), second);

    DesktopPageScroll filled(nullptr, PageScrollSettings::panel(PageScrollBackdrop::contentFill));
    auto* content = new QWidget;
    filled.setContent(content);
    // Here the content must fill and the viewport must not, the reverse of what a see-through page
    // asks of its content.
    EXPECT_TRUE(content->autoFillBackground());
    EXPECT_FALSE(filled.viewport()->autoFillBackground());
}

} // namespace
} // namespace tessavane
