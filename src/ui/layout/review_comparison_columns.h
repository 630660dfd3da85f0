#pragma once

#include <QLayout>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

namespace tessavane {

// The common size of the catalog image and the scanned image of a match comparison, and whether they fit side by
// side.
namespace ReviewComparisonImageMetrics {

inline constexpr double cardAspectRatio = 63.0 / 88.0;
inline constexpr double maximumImageWidth = 200;
inline constexpr double maximumImageHeight = maximumImageWidth / cardAspectRatio;

struct Layout {
    bool isSideBySide = false;
    double imageWidth = 0;
    double imageHeight = 0;
    double columnSpacing = 12;
};

Layout layout(double width, std::optional<double> height, double actionColumnWidth);

} // namespace ReviewComparisonImageMetrics

// Where each of the comparison's eight parts goes, relative to the layout's top-leading corner.
struct ReviewComparisonColumnFrames {
    bool isSideBySide = false;
    QRectF catalogTitle;
    QRectF catalogImage;
    QRectF catalogFooter;
    QRectF confirmControl;
    QRectF rejectControl;
    QRectF scanTitle;
    QRectF scanImage;
    QRectF scanAction;
    QSizeF size;

    // The frame of the part at a position in the order the page supplies the parts.
    QRectF frameOfPart(int position) const;
};

// The catalog candidate and the scanned image side by side with the confirm and reject controls between them, or
// everything in one column when the width is too small. Holds exactly eight parts, in this order: catalog title,
// catalog image, catalog footer, scan title, confirm control, reject control, scanned image, edit-image button.
class ReviewComparisonColumns : public QLayout {
    Q_OBJECT

public:
    static constexpr int partCount = 8;

    // What the arrangement asks of its parts: the ideal size of a control, the height of a text row at a width.
    struct Measurements {
        std::function<QSizeF(int position)> idealSize;
        std::function<double(int position, double width)> heightForWidth;
    };

    explicit ReviewComparisonColumns(double availableHeight, QWidget* parent = nullptr);
    ~ReviewComparisonColumns() override;

    static ReviewComparisonColumnFrames frames(double width, std::optional<double> availableHeight, int partCount,
                                               const Measurements& measure);

    void setAvailableHeight(double availableHeight);
    double availableHeight() const { return m_availableHeight; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    ReviewComparisonColumnFrames framesForWidth(double width) const;

    double m_availableHeight;
    std::vector<QLayoutItem*> m_items;
};

} // namespace tessavane
