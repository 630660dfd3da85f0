#pragma once

#include "ui/layout/item_list_layout.h"

#include <QRectF>

#include <optional>
#include <vector>

namespace tessavane {

enum class HorizontalAlignment { leading, center, trailing };

// Items at their ideal size in a row that wraps into lines at the offered width (chips, badges, small buttons).
class CardDetailWrappingHStack : public ItemListLayout {
    Q_OBJECT

public:
    struct Options {
        double spacing = 8;
        double lineSpacing = 8;
        HorizontalAlignment alignment = HorizontalAlignment::leading;
    };

    struct Arrangement {
        QSizeF size;
        // Relative to the stack's top-left corner, one per item.
        std::vector<QRectF> frames;
    };

    explicit CardDetailWrappingHStack(Options options, QWidget* parent = nullptr);

    // Without a width nothing wraps; with one, the stack is exactly that wide. An item wider than the width
    // keeps a line of its own.
    static Arrangement arrange(const Options& options, std::optional<double> maxWidth,
                               const std::vector<QSizeF>& idealSizes);

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    std::vector<QSizeF> idealSizes() const;

    Options m_options;
};

} // namespace tessavane
