#pragma once

#include "models/collection/collection_item_record.h"
#include "models/collection/collection_location.h"

#include <QWidget>

#include <cstdint>
#include <map>
#include <vector>

namespace tessavane {

class CatalogImageView;

// A location as one binder page: its pockets in the stored columns and rows, each showing the copy filed under its
// pocket number with the card's picture and name, or the number when empty. Read-only. Empty pockets are painted;
// only filled ones hold a picture view.
class BinderPageView : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 8;
    static constexpr int minimumPocketHeight = 64;
    static constexpr int minimumPocketWidth = 10;

    // `records`: the copies stored at the location, the first per pocket shown.
    BinderPageView(const CollectionLocation& location, std::vector<CollectionItemRecord> records,
                   QWidget* parent = nullptr);

    int columnCount() const { return m_columns; }
    std::int64_t pocketCount() const { return m_pockets; }
    // The pockets that show a card, by number, with the record shown.
    const std::map<std::int64_t, CollectionItemRecord>& filledPockets() const { return m_filled; }
    CatalogImageView* picture(std::int64_t pocket) const;
    QString pocketLabel(std::int64_t pocket) const;
    QRect pocketFrame(std::int64_t pocket) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double pocketWidth(int width) const;
    int rowHeight(int width, std::int64_t row) const;
    void placePictures();

    int m_columns;
    std::int64_t m_pockets;
    std::map<std::int64_t, CollectionItemRecord> m_filled;
    std::map<std::int64_t, CatalogImageView*> m_pictures;
};

} // namespace tessavane
