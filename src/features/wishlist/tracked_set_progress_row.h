#pragma once

#include <QWidget>

#include <memory>

namespace tessavane {

class CatalogImageLoading;
class CatalogLogoArtwork;
class TzProgressBar;
// Complete in the source; headers that Qt's moc reads keep the decimal headers out.
struct TrackedSetProgress;

// One tracked set on the wishlist page: its logo, name, series, owned of total, the completion bar and the
// percentage in the goal's completion mode, on the brand surface; one accessibility element. A click opens the set.
class TrackedSetProgressRow : public QWidget {
    Q_OBJECT

public:
    explicit TrackedSetProgressRow(const TrackedSetProgress& row,
                                   std::shared_ptr<const CatalogImageLoading> loading = nullptr,
                                   QWidget* parent = nullptr);
    ~TrackedSetProgressRow() override;

    const TrackedSetProgress& row() const { return *m_row; }
    TzProgressBar* progressBar() const { return m_bar; }
    CatalogLogoArtwork* logo() const { return m_logo; }

signals:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<const TrackedSetProgress> m_row;
    CatalogLogoArtwork* m_logo = nullptr;
    TzProgressBar* m_bar = nullptr;
};

} // namespace tessavane
