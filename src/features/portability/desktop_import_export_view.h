#pragma once

#include <QWidget>

class QLabel;

namespace tessavane {

class DesktopPageScroll;
class TzDesktopSettingsSection;

// The page of the import and export destination: the collection import screen and the collection export screen,
// each in a titled settings card with a short introduction, side by side when both fit the width, otherwise the
// import card above the export card. It holds no state and calls no service; the embedded screens do the work.
class DesktopImportExportView : public QWidget {
    Q_OBJECT

public:
    enum class Arrangement { sideBySide, stacked };

    static constexpr double readableWidth = 1080;
    static constexpr int padding = 24;
    static constexpr int cardSpacing = 28;

    explicit DesktopImportExportView(QWidget* parent = nullptr);

    // The width a desktop page's content keeps: at most the readable width, at the leading edge.
    static double readablePageWidth(double availableWidth);
    // Side by side when the two cards at their ideal widths, with the spacing between them, fit the offered width.
    static Arrangement arrangement(double offeredWidth, double importIdealWidth, double exportIdealWidth);

    Arrangement currentArrangement() const;
    TzDesktopSettingsSection* importSection() const { return m_import; }
    TzDesktopSettingsSection* exportSection() const { return m_export; }

private:
    DesktopPageScroll* m_scroll;
    TzDesktopSettingsSection* m_import;
    TzDesktopSettingsSection* m_export;
};

} // namespace tessavane
