/*
 * Shows the import and export screens as two cards, side by side where both fit and stacked
 * otherwise. A scroll area holds a content widget that places the cards by hand, without a Qt
 * layout. The width drives everything: it is capped to a readable measure, the padding comes off,
 * and the rest is compared with the cards' ideal widths. Height calculation and placement use the
 * same helpers, so they must change together or cards would overrun the reported height.
 */
#include "features/portability/desktop_import_export_view.h"

#include "features/portability/desktop_portability_screens.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/settings/tz_desktop_settings_components.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

// Builds one titled section with an intro above the screen. The intro's object name extends the
// card's, as in "desktop.importExport.import.intro".
TzDesktopSettingsSection* card(const char* titleKey, const char* introKey, QWidget* screen, const char* identifier)
{
    auto* section = new TzDesktopSettingsSection(localizedText(titleKey));
    section->setObjectName(identifier);
    QLabel* intro = desktopBrandLabel(localizedText(introKey), TessavaneTypography::body(),
                                      &TessavaneColor::textSecondary, nullptr);
    intro->setObjectName(QString(identifier) + ".intro");
    section->addRow(intro);
    // Lets the screen take the full width of its row while keeping its own vertical policy.
    screen->setSizePolicy(QSizePolicy::Expanding, screen->sizePolicy().verticalPolicy());
    section->addRow(screen);
    return section;
}

// Wrapped text grows taller as the card narrows, so the height is asked for the actual width where
// the card supports that.
int cardHeight(QWidget* card, int width)
{
    return card->hasHeightForWidth() ? card->heightForWidth(width) : card->sizeHint().height();
}

// Places the two cards by the page's width; its height follows the chosen arrangement.
class ImportExportContent : public QWidget {
public:
    ImportExportContent(TzDesktopSettingsSection* import, TzDesktopSettingsSection* exported)
        : m_import(import)
        , m_export(exported)
    {
        // The cards arrive without a parent; from here Qt deletes them with this widget.
        m_import->setParent(this);
        m_export->setParent(this);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Tells a surrounding layout that the height depends on the width; the default policy
        // would not.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Decides for a full page width, before cap and padding. Both the height and the placement ask
    // here, so they agree on the arrangement.
    DesktopImportExportView::Arrangement arrangementFor(int width) const
    {
        return DesktopImportExportView::arrangement(innerWidth(width), m_import->sizeHint().width(),
                                                    m_export->sizeHint().width());
    }

    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override
    {
        const int inner = innerWidth(width);
        if (arrangementFor(width) == DesktopImportExportView::Arrangement::sideBySide) {
            const int column = columnWidth(inner);
            // Side by side, the taller card sets the height; stacked, both heights and the gap add
            // up.
            return 2 * DesktopImportExportView::padding +
                   std::max(cardHeight(m_import, column), cardHeight(m_export, column));
        }
        return 2 * DesktopImportExportView::padding + cardHeight(m_import, inner) +
               DesktopImportExportView::cardSpacing + cardHeight(m_export, inner);
    }

    QSize sizeHint() const override
    {
        // The width at which both ideals, the gap and the padding just fit, so the hint is the
        // side-by-side form unless the readable cap cuts it down.
        const int width = m_import->sizeHint().width() + DesktopImportExportView::cardSpacing +
                          m_export->sizeHint().width() + 2 * DesktopImportExportView::padding;
        return QSize(width, heightForWidth(width));
    }

protected:
    bool event(QEvent* event) override
    {
        // Without a layout here, Qt sends this event when a card's size hint changes. The cards
        // are placed again even if this widget keeps its size, and `updateGeometry` passes the new
        // height on to the parent.
        if (event->type() == QEvent::LayoutRequest) {
            place();
            updateGeometry();
        }
        return QWidget::event(event);
    }

    void resizeEvent(QResizeEvent*) override { place(); }

private:
    static int innerWidth(int width)
    {
        const double readable = DesktopImportExportView::readablePageWidth(width);
        // Stops at zero: with a padding of 20, a width of 30 would otherwise give -10.
        return std::max(0, static_cast<int>(std::floor(readable)) - 2 * DesktopImportExportView::padding);
    }

    // Equal columns, rounded down: an inner width of 1001 with a gap of 20 gives 981 / 2 = 490.
    static int columnWidth(int inner) { return std::max(0, (inner - DesktopImportExportView::cardSpacing) / 2); }

    void place()
    {
        const int inner = innerWidth(width());
        const int origin = DesktopImportExportView::padding;
        if (arrangementFor(width()) == DesktopImportExportView::Arrangement::sideBySide) {
            const int column = columnWidth(inner);
            // Each card keeps its own height instead of stretching to its neighbour's.
            m_import->setGeometry(origin, origin, column, cardHeight(m_import, column));
            m_export->setGeometry(origin + column + DesktopImportExportView::cardSpacing, origin, column,
                                  cardHeight(m_export, column));
            return;
        }
        const int importHeight = cardHeight(m_import, inner);
        m_import->setGeometry(origin, origin, inner, importHeight);
        m_export->setGeometry(origin, origin + importHeight + DesktopImportExportView::cardSpacing, inner,
                              cardHeight(m_export, inner));
    }

    TzDesktopSettingsSection* m_import;
    TzDesktopSettingsSection* m_export;
};

} // namespace

DesktopImportExportView::DesktopImportExportView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("desktop.importExport");
    setWindowTitle(localizedText("more.import_export"));
    m_import = card("settings.import_collection", "desktop.import_collection_intro",
                    DesktopPortabilityScreens::makeImport(nullptr), "desktop.importExport.import");
    m_export = card("settings.export_collection", "desktop.export_collection_intro",
                    DesktopPortabilityScreens::makeExport(nullptr), "desktop.importExport.export");
    m_scroll = new DesktopPageScroll(
        new ImportExportContent(m_import, m_export), [] { return TessavaneColor::background(); }, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
}

double DesktopImportExportView::readablePageWidth(double availableWidth)
{
    // A negative width counts as zero, and a wide page stops at the readable width.
    return std::clamp(availableWidth, 0.0, readableWidth);
}

DesktopImportExportView::Arrangement DesktopImportExportView::arrangement(double offeredWidth, double importIdealWidth,
                                                                          double exportIdealWidth)
{
    // An exact fit counts as fitting: ideals of 400 and 500 with a gap of 20 need 920, so 920 is
    // side by side and 919 stacked.
    return importIdealWidth + cardSpacing + exportIdealWidth <= offeredWidth ? Arrangement::sideBySide
                                                                             : Arrangement::stacked;
}

DesktopImportExportView::Arrangement DesktopImportExportView::currentArrangement() const
{
    // The cast holds because the constructor gives the scroll area an `ImportExportContent`;
    // putting another widget there would break it. The viewport's width is used, not the page's.
    return static_cast<const ImportExportContent*>(m_scroll->widget())->arrangementFor(m_scroll->viewport()->width());
}

} // namespace tessavane
