#pragma once

#include <memory>
#include <opencv2/core.hpp>

// cv::resize with INTER_AREA, to the bit. OpenCV shrinks by a factor that is not a whole number through a generic
// loop over one channel of one source pixel at a time; an 8-bit four-channel picture is shrunk here instead with
// the same weights and the same float operations in the same order, all four channels of a pixel at once, which is
// several times faster; an 8-bit one-channel picture with the sums of its result pixels made side by side rather
// than one after another. Every other case is OpenCV's own.
namespace tessavane::AreaShrink {

// `result` becomes `source` resized to `size` as cv::resize(source, result, size, 0, 0, cv::INTER_AREA) makes it.
// `result` may already hold a buffer of that size and type, which is then written in place; it must not share
// pixels with `source`.
void resize(const cv::Mat& source, cv::Mat& result, cv::Size size);

// Whether `BandShrink` can make `source` shrunk to `size`: an 8-bit four-channel picture by a factor that is not
// whole.
bool shrinksInBands(const cv::Mat& source, cv::Size size);

// The rows `resize` makes, a band at a time and in order, so that the whole result is never held. Only for what
// `shrinksInBands` accepts; `source` must outlive it.
class BandShrink {
public:
    BandShrink(const cv::Mat& source, cv::Size size);
    ~BandShrink();
    BandShrink(const BandShrink&) = delete;
    BandShrink& operator=(const BandShrink&) = delete;

    // Result rows from `first` on, as many as `band` holds: `band` is the result's width, 8-bit four-channel.
    void rows(int first, cv::Mat& band);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace tessavane::AreaShrink
