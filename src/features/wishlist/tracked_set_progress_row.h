#pragma once

#include <QFont>
#include <QStaticText>
#include <QWidget>

#include <memory>

class QAction;
class QStyleOptionButton;

namespace tessavane {

class CatalogImageLoadController;
class CatalogImageLoading;
// Complete in the source; headers that Qt's moc reads keep the decimal headers out.
struct TrackedSetProgress;

// One tracked set on the wishlist page, drawn whole by one widget so a page of them costs no child widgets or
// layouts: the link to the set (its logo, name, series, owned of total, the completion bar and the percentage in the
// goal's completion mode, on the brand surface) and the untrack button, beside the link when both fit at their
// natural widths, else below it at the trailing edge. A click on the link opens the set, on the button untracks it;
// with the focus, Space presses the button, as on a push button. The context menu offers the untrack too.
// Accessibility reads the link as one element and the button as its child.
class TrackedSetProgressRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int sideMargin = 20;
    static constexpr int buttonSpacing = 8;

    explicit TrackedSetProgressRow(const TrackedSetProgress& row,
                                   std::shared_ptr<const CatalogImageLoading> loading = nullptr,
                                   QWidget* parent = nullptr);
    ~TrackedSetProgressRow() override;

    const TrackedSetProgress& row() const { return *m_row; }
    // The bar's fill, and whether it shows complete.
    double progress() const { return m_progress; }
    bool isComplete() const { return m_progress >= 1; }
    // The texts drawn: name, series (empty when the set has none), counts and percentage.
    QString nameText() const { return m_name.text(); }
    QString seriesText() const { return m_series.text(); }
    QString countsText() const { return m_counts.text(); }
    QString percentText() const { return m_percent.text(); }
    QString untrackText() const { return m_untrackText; }
    // What accessibility reads as the link's description: the set, its counts and its completion.
    QString spokenDescription() const;
    const CatalogImageLoadController& logo() const { return *m_logo; }
    QAction* untrackAction() const { return m_untrack; }

    // Where the link and the button are at the current width, in the widget's coordinates.
    QRect linkRect() const;
    QRect untrackRect() const;
    QRect logoRect() const;
    bool isStacked() const;
    // The link's natural size, and the button's as a push button with its text would take.
    QSize linkSizeHint() const;
    QSize untrackSizeHint() const { return m_buttonSize; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The height of the arrangement at that width, so a layout gives a new row its height in the first pass.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void activated();
    void untrackRequested();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class Part { none, link, button };
    struct Arrangement {
        QRect link;
        QRect button;
        bool stacked = false;
        int height = 0;
    };

    void measure();
    QSize untrackButtonSize() const;
    Arrangement arrangement(int width) const;
    Part partAt(const QPoint& point) const;
    void setHoveredPart(Part part);
    QStyleOptionButton buttonOption() const;
    void paintLink(QPainter& painter, const QRect& link, const QRect& exposed) const;
    void paintLogo(QPainter& painter, const QRect& logo) const;
    void paintColumn(QPainter& painter, int left, int right, int top) const;
    void paintButton(QPainter& painter, const QRect& button) const;

    std::unique_ptr<const TrackedSetProgress> m_row;
    double m_progress = 0;
    CatalogImageLoadController* m_logo = nullptr;
    QAction* m_untrack = nullptr;
    QString m_untrackText;
    // Measured once; the fonts are the row's text styles at the time it was measured.
    QStaticText m_name;
    QStaticText m_series;
    QStaticText m_counts;
    QStaticText m_percent;
    QFont m_headline;
    QFont m_caption;
    int m_namesWidth = 0;
    int m_countsWidth = 0;
    int m_headlineHeight = 0;
    int m_captionHeight = 0;
    int m_linkWidth = 0;
    int m_linkHeight = 0;
    QSize m_buttonSize;
    Part m_hovered = Part::none;
    Part m_pressed = Part::none;
    bool m_keyPressed = false;
    bool m_stacked = false;
};

} // namespace tessavane
