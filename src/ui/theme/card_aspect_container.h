#pragma once

#include <QSizeF>
#include <QWidget>

namespace tessavane {

// The size the content of a card-shaped frame gets in an offered area: fitted to `ratio` (width ÷ height), or the
// whole area when `fillNarrowPortrait` and the area is as narrow as the ratio or narrower. 0 × 0 for an empty area
// or a ratio that is not positive.
QSizeF cardAspectFit(QSizeF offered, double ratio, bool fillNarrowPortrait);

// Lays out one content widget at cardAspectFit of its own size, centred, optionally clipped to a rounded rectangle.
class CardAspectContainer : public QWidget {
    Q_OBJECT

public:
    static constexpr double tradingCardRatio = 63.0 / 88.0;

    CardAspectContainer(double aspectRatio, bool fillNarrowPortrait, qreal cornerRadius, bool clipsContent,
                        QWidget* parent = nullptr);

    // Takes ownership; replaces any earlier content.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutContent();

    double m_aspectRatio;
    bool m_fillNarrowPortrait;
    qreal m_cornerRadius;
    bool m_clipsContent;
    QWidget* m_content = nullptr;
};

} // namespace tessavane
