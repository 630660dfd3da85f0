/*
 * Holds either a footer stage's prepared crops or bytes already drawn; where bytes were given they
 * answer for the sheet and the crops are not looked at.
 */
#include "services/recognition/ocr/footer_contact_sheet.h"

#include <algorithm>
#include <tuple>

namespace tessavane {

namespace {

auto footerSheetCropKey(const FooterOCRPreprocessor::PreparedCrop& crop)
{
    // The tie holds references, so a key must not outlive its crop. A field added to PreparedCrop
    // counts in comparisons once it is listed here.
    return std::tie(crop.image, crop.crop.x, crop.crop.y, crop.crop.width, crop.crop.height, crop.name, crop.scale,
                    crop.pixelWidth, crop.pixelHeight, crop.mode, crop.profile);
}

} // namespace

FooterContactSheet::FooterContactSheet(std::vector<FooterOCRPreprocessor::PreparedCrop> crops)
    : m_crops(std::move(crops))
{
}

FooterContactSheet FooterContactSheet::drawn(std::vector<std::uint8_t> jpeg)
{
    FooterContactSheet sheet;
    sheet.m_drawn = std::move(jpeg);
    return sheet;
}

bool FooterContactSheet::empty() const
{
    return m_drawn ? m_drawn->empty() : m_crops.empty();
}

std::optional<std::vector<std::uint8_t>> FooterContactSheet::jpeg() const
{
    if (m_drawn) {
        return m_drawn;
    }
    return FooterOCRPreprocessor::contactSheetJPEG(m_crops);
}

bool operator==(const FooterContactSheet& first, const FooterContactSheet& second)
{
    // Crops are compared pairwise in order, so the same crops in another order make a different
    // sheet.
    return first.m_drawn == second.m_drawn &&
           std::ranges::equal(first.m_crops, second.m_crops, [](const auto& one, const auto& other) {
               return footerSheetCropKey(one) == footerSheetCropKey(other);
           });
}

} // namespace tessavane
