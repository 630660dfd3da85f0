/*
 * Pins the exact text that a footer pass's diagnostics format to. The tests start from one shared
 * pass, change or add fields, and call formatted() on the result. Two of them compare the whole
 * string, so the order of lines, the rounding and the dashes are part of the contract. The last
 * one counts fragment lines to fix their upper limit.
 */
#include "services/recognition/ocr/footer_pass_diagnostics.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Readings, anchor, reconstruction and rejection stay unset, so a test adds only what it needs.
// The crop has four decimals to show the rounding to three: 0.0427 prints as 0.043 and 0.0583 as
// 0.058.
FooterOCRPreprocessor::PassDiagnostics footerDiagnosticsOfTightPass()
{
    return {.profile = "standardIdentity",
            .pass = "tight-2x-color",
            .crop = {0.0427, 0.9021, 0.45, 0.0583},
            .pixelWidth = 1120,
            .pixelHeight = 198,
            .scale = 2,
            .preprocess = "color"};
}

TEST(FooterPassDiagnosticsTest, AnEmptyPassReadsTenLinesWithDashesForWhatIsMissing)
{
    const auto text = footerDiagnosticsOfTightPass().formatted();
    // Four missing values keep their line and show a dash. Candidate fragments and the rejection
    // get no line at all while they are empty.
    EXPECT_EQ(text, "Profile: standardIdentity\n"
                    "Pass: tight-2x-color\n"
                    "ROI: (0.043, 0.902, 0.450, 0.058)\n"
                    "Pixels: 1120x198\n"
                    "Scale: 2.0x\n"
                    "Preprocess: color\n"
                    "Collector: —\n"
                    "Observed fragments: —\n"
                    "Reconstructed: —\n"
                    "Catalog validation: —");
}

TEST(FooterPassDiagnosticsTest, APassWithReadingsListsFragmentsCandidatesAndTheRejection)
{
    auto diagnostics = footerDiagnosticsOfTightPass();
    diagnostics.profile = "collectorNeighborhood";
    diagnostics.pass = "collector-anchor-3x-inverted";
    diagnostics.scale = 3;
    diagnostics.preprocess = "inverted";
    // Confidence is printed with two decimals and positions with three, so 0.456 reads 0.46 and
    // 0.9566 reads 0.957.
    diagnostics.observations = {{.text = "SV1", .confidence = 0.456, .x = 0.1234, .y = 0.95},
                                {.text = "EN 025/198", .confidence = 1, .x = 0.3, .y = 0.9566}};
    diagnostics.collectorAnchor = "025/198 @ x=0.30 y=0.96";
    diagnostics.candidateFragments = {"SV1", "PAF"};
    diagnostics.reconstructed = "SV1+PAF";
    diagnostics.rejection = "collector found, set missing";
    EXPECT_EQ(diagnostics.formatted(), "Profile: collectorNeighborhood\n"
                                       "Pass: collector-anchor-3x-inverted\n"
                                       "ROI: (0.043, 0.902, 0.450, 0.058)\n"
                                       "Pixels: 1120x198\n"
                                       "Scale: 3.0x\n"
                                       "Preprocess: inverted\n"
                                       "Collector: 025/198 @ x=0.30 y=0.96\n"
                                       "Observed fragments:\n"
                                       "  \"SV1\" 0.46 @ x=0.123 y=0.950\n"
                                       "  \"EN 025/198\" 1.00 @ x=0.300 y=0.957\n"
                                       "Candidate set fragments: SV1, PAF\n"
                                       "Reconstructed: SV1+PAF\n"
                                       "Catalog validation: —\n"
                                       "Rejection: collector found, set missing");
}

TEST(FooterPassDiagnosticsTest, AtMostTwelveFragmentLinesAreWritten)
{
    auto diagnostics = footerDiagnosticsOfTightPass();
    for (int index = 0; index < 15; ++index) {
        diagnostics.observations.push_back({.text = "f" + std::to_string(index), .confidence = 0.5});
    }
    const auto text = diagnostics.formatted();
    // A fragment line holds one '@'. The collector anchor, whose text may hold another, is unset
    // here, so the count equals the number of fragment lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '@'), 12);
    // Fragments are kept from the front: f0 to f11 are written, f12 to f14 dropped.
    EXPECT_NE(text.find("\"f11\""), std::string::npos);
    EXPECT_EQ(text.find("\"f12\""), std::string::npos);
}

} // namespace
} // namespace tessavane
