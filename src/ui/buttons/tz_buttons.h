#pragma once

#include <QPushButton>
#include <QString>

#include <optional>

class QVariantAnimation;

namespace tessavane {

// The shared geometry of the two full-width buttons: a centred symbol and title (headline font, up to two lines,
// shrinking to 0.85 of its size to fit), 12 pt side and 14 pt top/bottom padding, at least 48 pt high, as wide as
// offered, clickable over the whole rounded rectangle of radius 12.
class TzButtonBase : public QPushButton {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 48;
    static constexpr int horizontalPadding = 12;
    static constexpr int verticalPadding = 14;
    static constexpr int spacing = 8;
    static constexpr qreal cornerRadius = 12;
    static constexpr int symbolSize = 17;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    const std::optional<QString>& systemImage() const { return m_systemImage; }

protected:
    TzButtonBase(const QString& title, std::optional<QString> systemImage, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

    virtual void paintBackground(QPainter& painter, const QRectF& rect) = 0;
    virtual QColor foreground() const = 0;
    // Of the whole face, background and content.
    virtual qreal opacity() const { return 1; }
    // Drawn in place of the symbol, if any; returns whether it drew.
    virtual bool paintLeading(QPainter& painter, const QRectF& rect);
    virtual bool hasLeading() const;

private:
    QFont titleFont(int availableWidth) const;
    int titleHeight(int availableWidth) const;
    int availableTitleWidth(int width) const;

    std::optional<QString> m_systemImage;
};

// The main action of a page: accent fill with onAccent content. While busy a spinner replaces the symbol, the
// button is disabled and clicks do nothing.
class TzPrimaryButton : public TzButtonBase {
    Q_OBJECT

public:
    // `accessibilityId`, when given, becomes the object name.
    TzPrimaryButton(const QString& title, std::optional<QString> systemImage = std::nullopt, bool isBusy = false,
                    std::optional<QString> accessibilityId = std::nullopt, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    // The fill's opacity for the state: 1, 0.88 pressed, 0.45 disabled.
    static double fillOpacity(bool enabled, bool pressed);

protected:
    void paintBackground(QPainter& painter, const QRectF& rect) override;
    QColor foreground() const override;
    qreal opacity() const override;
    bool paintLeading(QPainter& painter, const QRectF& rect) override;
    bool hasLeading() const override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void animateTo(double opacity);

    bool m_busy = false;
    double m_opacity = 1;
    int m_spinnerTimer = 0;
    int m_spinnerAngle = 0;
    QVariantAnimation* m_animation = nullptr;
};

// A secondary action: the elevated brand surface with textPrimary content.
class TzSecondaryButton : public TzButtonBase {
    Q_OBJECT

public:
    explicit TzSecondaryButton(const QString& title, std::optional<QString> systemImage = std::nullopt,
                               QWidget* parent = nullptr);

protected:
    void paintBackground(QPainter& painter, const QRectF& rect) override;
    QColor foreground() const override;
};

} // namespace tessavane
