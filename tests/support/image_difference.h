#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace tessavane::testing {

// The largest difference of one colour channel or alpha between two images of one size, at any pixel; the largest
// int when the sizes differ.
inline int largestChannelDifference(const QImage& first, const QImage& second)
{
    if (first.size() != second.size()) {
        return std::numeric_limits<int>::max();
    }
    const QImage left = first.convertToFormat(QImage::Format_ARGB32);
    const QImage right = second.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            largest = std::max({largest, std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
        }
    }
    return largest;
}

} // namespace tessavane::testing
