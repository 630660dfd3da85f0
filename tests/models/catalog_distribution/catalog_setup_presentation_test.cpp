/*
 * Pins the wording and flags that a catalog setup screen takes from a release phase, plus the
 * small state type that records setup progress. Each presentation test is a table of inputs with
 * literal expected results, walked by one loop that names the failing row in its output. The phase
 * message draws on the same texts as the failure message and the byte summary, so several strings
 * are checked both through a phase and directly. The last test leaves presentation and covers
 * equality and text conversion of the setup state.
 */
#include "models/catalog_distribution/catalog_setup_presentation.h"
#include "models/catalog_distribution/catalog_setup_state.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Presentation = CatalogSetupPresentation;
using FailureKind = CatalogReleaseFailure::Kind;

// Expected both for the offline phase and for the offline, timeout and network failure kinds, so a
// user sees one connection message whichever way the problem was detected.
const std::string offlineText = "Tessavane needs to download its card catalog before catalog-dependent features can "
                                "be used.\n\nAn internet connection is not currently available.";
// Expected for the six failure kinds in the table below that have no wording of their own. The
// body itself opens with "Download failed", so it reads the same as the title shown for a failed
// phase.
const std::string preservedText = "Download failed\n\nYour existing catalog has not been changed.";

// Supplies an offer for phases that carry one. Only the release and schema version are set and the
// other fields keep their defaults, which is enough because no expected text here mentions the
// offer.
CatalogReleaseOffer anOffer()
{
    CatalogReleaseOffer offer;
    offer.release = "r202405";
    offer.schemaVersion = 1;
    return offer;
}

// Checks the four phase predicates together so that a phase cannot change group unnoticed. In
// every row at most one of transfer, ready and failure is true; notInstalled, updateAvailable and
// checking have none of them.
TEST(CatalogSetupPresentationTest, PhaseFlags)
{
    struct Case {
        CatalogReleasePhase phase;
        bool transfer;
        bool ready;
        bool failure;
        // Expected answer when the second argument of shouldAutoDownload is true. It does not
        // follow from the failure flag: a busy or HTTP 500 failure may download again, while
        // offline, appUpdateRequired and incompatibleSchema may not, even though they carry an
        // offer here.
        bool autoDownload;
    };
    // The busy failure has no offer and still expects an automatic download, so the answer depends
    // on the kind of phase and not on whether an offer is attached. The invalid phase behaves the
    // same way.
    const Case cases[] = {
        {CatalogReleasePhase::notInstalled(anOffer()), false, false, false, true},
        {CatalogReleasePhase::offline(anOffer()), false, false, true, false},
        {CatalogReleasePhase::current("r202405"), false, true, false, false},
        {CatalogReleasePhase::installedUnversioned(), false, true, false, false},
        {CatalogReleasePhase::updateAvailable("r202401", anOffer()), false, false, false, true},
        {CatalogReleasePhase::downloading(1, 2), true, false, false, false},
        {CatalogReleasePhase::failed(FailureKind::busy, std::nullopt), false, false, true, true},
        {CatalogReleasePhase::failed(CatalogReleaseFailure::http(500), anOffer()), false, false, true, true},
        {CatalogReleasePhase::integrityFailed(anOffer()), false, false, true, true},
        {CatalogReleasePhase::appUpdateRequired(anOffer()), false, false, true, false},
        {CatalogReleasePhase::incompatibleSchema(2, anOffer()), false, false, true, false},
        {CatalogReleasePhase::checking(), false, false, false, false},
        {CatalogReleasePhase::verifying(), true, false, false, false},
        {CatalogReleasePhase::preparing(), true, false, false, false},
        {CatalogReleasePhase::installing(), true, false, false, false},
        {CatalogReleasePhase::finishing(), true, false, false, false},
        {CatalogReleasePhase::invalid(), false, false, true, true},
    };
    for (const Case& testCase : cases) {
        const auto name = testCase.phase.caseName();
        EXPECT_EQ(Presentation::isTransfer(testCase.phase), testCase.transfer) << name;
        EXPECT_EQ(Presentation::isReady(testCase.phase), testCase.ready) << name;
        EXPECT_EQ(Presentation::isFailure(testCase.phase), testCase.failure) << name;
        EXPECT_EQ(Presentation::shouldAutoDownload(testCase.phase, true), testCase.autoDownload) << name;
        // With the second argument false the answer must be false for every phase, including those
        // whose row says true, so that argument acts as an overriding switch.
        EXPECT_FALSE(Presentation::shouldAutoDownload(testCase.phase, false)) << name;
    }
}

// Title and message are compared as whole strings, so line breaks and punctuation count. Phases
// with nothing more to tell, such as checking and finishing, repeat their title as the message.
TEST(CatalogSetupPresentationTest, TitleAndMessagePerPhase)
{
    struct Case {
        CatalogReleasePhase phase;
        std::string title;
        std::string message;
    };
    // The message is assembled from the phase's data. A current release adds its identifier on a
    // second line, which an unversioned install has no value for. Downloading 1,500,000 of
    // 3,000,000 bytes gives "1.5 MB of 3 MB" and then "50%", which shows that a megabyte counts as
    // 1,000,000 bytes.
    const Case cases[] = {
        {CatalogReleasePhase::notInstalled(anOffer()), "Card Catalog Required",
         "Download the latest catalog to get started."},
        {CatalogReleasePhase::offline(), "Catalog Required", offlineText},
        {CatalogReleasePhase::current("r202405"), "Complete", "The catalog is installed and ready to browse.\nr202405"},
        {CatalogReleasePhase::installedUnversioned(), "Complete", "The catalog is installed and ready to browse."},
        {CatalogReleasePhase::failed(CatalogReleaseFailure::http(404), anOffer()), "Download failed",
         "The catalog download failed (HTTP 404)."},
        {CatalogReleasePhase::incompatibleSchema(2, std::nullopt), "Application Update Required",
         "A newer card catalog is available, but it requires a newer version of Tessavane.\n\nUpdate the application "
         "before installing this catalog."},
        {CatalogReleasePhase::checking(), "Checking catalog", "Checking catalog"},
        {CatalogReleasePhase::finishing(), "Finishing setup", "Finishing setup"},
        {CatalogReleasePhase::invalid(), "Catalog Needs Attention",
         "The installed catalog is missing its release identity or failed validation."},
        {CatalogReleasePhase::downloading(1'500'000, 3'000'000), "Downloading catalog", "1.5 MB of 3 MB\n50%"},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(Presentation::title(testCase.phase), testCase.title) << testCase.phase.caseName();
        EXPECT_EQ(Presentation::message(testCase.phase), testCase.message) << testCase.phase.caseName();
    }
}

// Maps failures to user text without going through a phase. Kinds that call for the same reaction
// share a sentence, for example zeroByte and cancelled, which both invite another try.
TEST(CatalogSetupPresentationTest, FailureMessagePerFailure)
{
    struct Case {
        // Rows may give a bare kind, which converts to a failure. The HTTP failure comes from its
        // factory instead because the message has to include the status code.
        CatalogReleaseFailure failure;
        std::string message;
    };
    const Case cases[] = {
        {CatalogReleaseFailure::http(404), "The catalog download failed (HTTP 404)."},
        {FailureKind::offline, offlineText},
        {FailureKind::timeout, offlineText},
        {FailureKind::network, offlineText},
        {FailureKind::zeroByte, "The catalog download was interrupted. You can try again."},
        {FailureKind::cancelled, "The catalog download was interrupted. You can try again."},
        {FailureKind::checksumMismatch,
         "The downloaded catalog did not pass its integrity check. Your existing catalog has not been changed."},
        {FailureKind::missingDatabase,
         "The catalog archive could not be installed. Your existing catalog has not been changed."},
        {FailureKind::invalidDatabase,
         "The catalog download finished, but the installed database is not ready to browse. You can try again."},
        {FailureKind::insufficientDisk, "There is not enough free space to download and install the catalog. Your "
                                        "existing catalog has not been changed."},
        {FailureKind::invalidDownloadURL, "The Trust Manifest does not include a valid catalog download URL."},
        {FailureKind::filesystem, preservedText},
        {FailureKind::swapFailed, preservedText},
        {FailureKind::reopenFailed, preservedText},
        {FailureKind::busy, preservedText},
        {FailureKind::unsupportedSchema, preservedText},
        {FailureKind::appUpdateRequired, preservedText},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(Presentation::failureMessage(testCase.failure), testCase.message) << testCase.failure.text();
    }
}

// Covers the progress line and the numeric percentage side by side. A percentage is given only
// while the received count is below a positive total; at or beyond the total the summary drops its
// second line.
TEST(CatalogSetupPresentationTest, ByteSummaryAndPercentStopShortOfTheTotal)
{
    struct Case {
        std::int64_t received;
        // An absent, zero or negative total means the size is unknown. The summary then reads "5
        // KB downloaded", with no total and no percentage.
        std::optional<std::int64_t> total;
        std::string summary;
        // Expected result of percentLabel alone; the percentage inside the summary text is part of
        // the string above. The two differ for a received count of -1, where the text shows "-1%"
        // and the label has no value.
        std::optional<std::int64_t> percent;
    };
    // Percentages are rounded down: 999 of 1000 is 99.9 and shows 99, so 100 does not appear
    // before the transfer is complete. Units switch at 1000, so 999 stays in bytes and 1000
    // becomes "1 KB". Zero is spelled "Zero KB", and a count of 1 takes the singular "byte".
    const Case cases[] = {
        {1, 3, "1 byte of 3 bytes\n33%", 33},
        {999, 1000, "999 bytes of 1 KB\n99%", 99},
        {0, 1000, "Zero KB of 1 KB\n0%", 0},
        {1000, 1000, "1 KB of 1 KB", std::nullopt},
        {2000, 1000, "2 KB of 1 KB", std::nullopt},
        {5000, std::nullopt, "5 KB downloaded", std::nullopt},
        {5000, 0, "5 KB downloaded", std::nullopt},
        {5000, -1, "5 KB downloaded", std::nullopt},
        {-1, 1000, "-1 byte of 1 KB\n-1%", std::nullopt},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(Presentation::byteSummary(testCase.received, testCase.total), testCase.summary) << testCase.received;
        EXPECT_EQ(Presentation::percentLabel(testCase.received, testCase.total), testCase.percent) << testCase.received;
    }
}

TEST(CatalogSetupStateTest, StartsRequiredAndCategoriesReadExactRawText)
{
    // A default-constructed state equals the explicit required state, so code that has not yet set
    // a state starts from "required".
    EXPECT_EQ(CatalogSetupState(), CatalogSetupState::required());
    const CatalogSetupFailure failure{"cards", "boom", CatalogSetupFailureCategory::database};
    EXPECT_EQ(CatalogSetupState::failed(failure), CatalogSetupState::failed(failure));
    // The two failures differ only in category, so this fails if equality stops comparing the
    // payload or leaves the category out of it.
    EXPECT_NE(CatalogSetupState::failed(failure),
              CatalogSetupState::failed({"cards", "boom", CatalogSetupFailureCategory::network}));

    EXPECT_EQ(catalogSetupFailureCategoryFromString("network"), CatalogSetupFailureCategory::network);
    EXPECT_EQ(catalogSetupFailureCategoryFromString("cancelled"), CatalogSetupFailureCategory::cancelled);
    // Parsing is case-sensitive: a capital letter yields no value and no fallback to the generic
    // category, so stored texts must match the enum's own spelling exactly.
    EXPECT_EQ(catalogSetupFailureCategoryFromString("Network"), std::nullopt);
    EXPECT_EQ(toString(CatalogSetupFailureCategory::generic), "generic");
}

} // namespace
} // namespace tessavane
