#pragma once

#include <cstdint>
#include <vector>

namespace tessavane {

// Shrinks a picture of 8-bit RGBA rows as the decoder hands them over, top to bottom, averaging the area each result
// pixel covers (what OpenCV's INTER_AREA computes), so no picture larger than the result is ever held. Rows of the
// result's own size are copied as they are.
class AreaRowScaler {
public:
    // `width` × `height` at most the source's size, each at least 1. With `premultiply`, colours are multiplied by
    // their alpha before they are averaged, so transparent pixels do not bleed into their neighbours; the result is
    // then premultiplied.
    AreaRowScaler(int sourceWidth, int sourceHeight, int width, int height, bool premultiply);

    // Bytes the scaler holds besides its result, for a source and result width.
    static std::int64_t workingBytes(int sourceWidth, int width);

    // The next source row: `sourceWidth` × 4 bytes. Rows past the source's height are ignored.
    void addRow(const std::uint8_t* rgba);
    // True once every source row went in.
    bool complete() const { return m_sourceRow == m_sourceHeight; }
    // The result, width × height × 4 bytes, rows from the top; rows never reached stay zero.
    std::vector<std::uint8_t> takePixels() { return std::move(m_pixels); }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    // Where one source row falls: the first result row it covers and its share of it and of the next.
    struct Span {
        int first = 0;
        float firstShare = 0;
        float nextShare = 0;
    };
    static Span span(std::int64_t index, std::int64_t sourceLength, std::int64_t length);
    // Each result column's first source column and the shares of the source columns it covers, in order.
    struct Taps {
        std::vector<int> first;
        std::vector<int> offset;
        std::vector<float> shares;
    };
    static Taps taps(int sourceLength, int length);
    void copyRow(const std::uint8_t* rgba);
    void shrinkRow(const std::uint8_t* rgba);
    void accumulateRow(const std::uint8_t* rgba);
    void emitRow(int row, std::vector<float>& sums);

    int m_sourceWidth;
    int m_sourceHeight;
    int m_width;
    int m_height;
    bool m_premultiply;
    int m_sourceRow = 0;
    bool m_scales;
    Taps m_columns;
    // The source row as floats (premultiplied when asked), the row shrunk horizontally, and the sums of the result
    // row being filled and of the one after it.
    std::vector<float> m_source;
    std::vector<float> m_shrunk;
    std::vector<float> m_current;
    std::vector<float> m_next;
    std::vector<std::uint8_t> m_pixels;
};

} // namespace tessavane
