#pragma once

#include "services/recognition/ocr/footer_ocr_preprocessor.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// The contact sheet of the crops one footer stage read. Most readers of a recognition never look at it, so the
// crops are kept as they are and drawn into their JPEG only when it is asked for.
class FooterContactSheet {
public:
    FooterContactSheet() = default;
    explicit FooterContactSheet(std::vector<FooterOCRPreprocessor::PreparedCrop> crops);
    // A sheet already drawn, kept as given.
    static FooterContactSheet drawn(std::vector<std::uint8_t> jpeg);

    // Whether there is anything to draw: crops, or drawn bytes that are not empty.
    bool empty() const;
    // `FooterOCRPreprocessor::contactSheetJPEG` of the crops, drawn anew on each call, or the drawn bytes; none for
    // no crops.
    std::optional<std::vector<std::uint8_t>> jpeg() const;

    // The same crop pictures (by identity) with the same labels, or the same drawn bytes.
    friend bool operator==(const FooterContactSheet& first, const FooterContactSheet& second);

private:
    std::vector<FooterOCRPreprocessor::PreparedCrop> m_crops;
    std::optional<std::vector<std::uint8_t>> m_drawn;
};

} // namespace tessavane
