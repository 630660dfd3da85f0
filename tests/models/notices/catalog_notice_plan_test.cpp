#include "models/catalog_distribution/catalog_release_phase.h"
#include "models/notices/catalog_notice_plan.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

CatalogReleaseOffer offer(std::string release)
{
    CatalogReleaseOffer result;
    result.release = std::move(release);
    result.schemaVersion = 1;
    return result;
}

using catalogNoticePlanKind = CatalogNoticePlan::Kind;

TEST(CatalogNoticePlanTest, EachPhaseGivesItsNoticeOrLeavesOrClears)
{
    const CatalogReleaseOffer offered = offer("r000123");
    struct Case {
        CatalogReleasePhase phase;
        catalogNoticePlanKind kind;
        const char* key;
        AppNoticeSeverity severity;
    };
    const Case cases[] = {
        {CatalogReleasePhase::notInstalled(offered), catalogNoticePlanKind::upsert, "catalog.required",
         AppNoticeSeverity::actionRequired},
        {CatalogReleasePhase::offline(), catalogNoticePlanKind::upsert, "catalog.required",
         AppNoticeSeverity::actionRequired},
        {CatalogReleasePhase::current("r000122"), catalogNoticePlanKind::clear, "", AppNoticeSeverity::info},
        {CatalogReleasePhase::installedUnversioned(), catalogNoticePlanKind::clear, "", AppNoticeSeverity::info},
        {CatalogReleasePhase::updateAvailable("r000122", offered), catalogNoticePlanKind::upsert,
         "catalog.update.r000123", AppNoticeSeverity::actionRequired},
        {CatalogReleasePhase::failed(CatalogReleaseFailure::http(404), offered), catalogNoticePlanKind::upsert,
         "catalog.failed", AppNoticeSeverity::error},
        {CatalogReleasePhase::integrityFailed(offered), catalogNoticePlanKind::upsert, "catalog.failed",
         AppNoticeSeverity::error},
        {CatalogReleasePhase::appUpdateRequired(offered), catalogNoticePlanKind::upsert, "catalog.incompatible",
         AppNoticeSeverity::warning},
        {CatalogReleasePhase::incompatibleSchema(2, std::nullopt), catalogNoticePlanKind::upsert,
         "catalog.incompatible", AppNoticeSeverity::warning},
        {CatalogReleasePhase::invalid(), catalogNoticePlanKind::upsert, "catalog.invalid", AppNoticeSeverity::error},
        {CatalogReleasePhase::downloading(1, 2), catalogNoticePlanKind::leave, "", AppNoticeSeverity::info},
        {CatalogReleasePhase::checking(), catalogNoticePlanKind::leave, "", AppNoticeSeverity::info},
        {CatalogReleasePhase::verifying(), catalogNoticePlanKind::leave, "", AppNoticeSeverity::info},
        {CatalogReleasePhase::preparing(), catalogNoticePlanKind::leave, "", AppNoticeSeverity::info},
        {CatalogReleasePhase::installing(), catalogNoticePlanKind::leave, "", AppNoticeSeverity::info},
        {CatalogReleasePhase::finishing(), catalogNoticePlanKind::leave, "", AppNoticeSeverity::info},
    };
    for (const Case& testCase : cases) {
        const CatalogNoticePlan plan = CatalogNoticePlan::make(testCase.phase, true);
        ASSERT_EQ(plan.kind(), testCase.kind) << testCase.phase.caseName();
        if (testCase.kind != catalogNoticePlanKind::upsert) {
            continue;
        }
        const AppNoticeDraft& draft = *plan.draft();
        EXPECT_EQ(draft.deduplicationKey, testCase.key) << testCase.phase.caseName();
        EXPECT_EQ(draft.severity, testCase.severity) << testCase.phase.caseName();
        EXPECT_EQ(draft.category, AppNoticeCategory::catalog);
        EXPECT_EQ(draft.destination, AppNoticeDestination::catalogSettings);
        EXPECT_FALSE(draft.title.empty());
    }
}

TEST(CatalogNoticePlanTest, DirectDownloadDecidesTheActionAndOffers)
{
    const CatalogReleaseOffer offered = offer("r000123");
    struct Case {
        CatalogReleasePhase phase;
        const char* allowedAction;
        bool allowedRetry;
        bool allowedDownload;
    };
    const Case cases[] = {
        {CatalogReleasePhase::notInstalled(offered), "Install Catalog", false, false},
        {CatalogReleasePhase::invalid(), "Install Catalog", false, false},
        {CatalogReleasePhase::failed(CatalogReleaseFailure::Kind::network, offered), "Open Catalog Settings", true,
         false},
        {CatalogReleasePhase::updateAvailable("r000122", offered), "Open Catalog Settings", false, true},
        {CatalogReleasePhase::incompatibleSchema(2, offered), "Open Catalog Settings", false, false},
    };
    for (const Case& testCase : cases) {
        const AppNoticeDraft allowed = *CatalogNoticePlan::make(testCase.phase, true).draft();
        EXPECT_EQ(allowed.actionTitle, testCase.allowedAction) << testCase.phase.caseName();
        EXPECT_EQ(allowed.offersCatalogRetry, testCase.allowedRetry) << testCase.phase.caseName();
        EXPECT_EQ(allowed.offersDirectDownload, testCase.allowedDownload) << testCase.phase.caseName();

        const AppNoticeDraft refused = *CatalogNoticePlan::make(testCase.phase, false).draft();
        EXPECT_EQ(refused.actionTitle, "Open Catalog Settings") << testCase.phase.caseName();
        EXPECT_FALSE(refused.offersCatalogRetry);
        EXPECT_FALSE(refused.offersDirectDownload);
    }
}

TEST(CatalogNoticePlanTest, UpdateNoticeNamesItsReleaseAndEqualPhasesGiveEqualPlans)
{
    const CatalogNoticePlan first =
        CatalogNoticePlan::make(CatalogReleasePhase::updateAvailable("r1", offer("r000123")), true);
    const AppNoticeDraft& draft = *first.draft();
    EXPECT_EQ(draft.shortMessage, "Catalog r000123 is available.");
    EXPECT_EQ(draft.metadata, (std::map<std::string, std::string>{{"release", "r000123"}}));

    EXPECT_EQ(first, CatalogNoticePlan::make(CatalogReleasePhase::updateAvailable("r1", offer("r000123")), true));
    EXPECT_NE(first, CatalogNoticePlan::make(CatalogReleasePhase::updateAvailable("r1", offer("r000124")), true));
    EXPECT_EQ(CatalogNoticePlan::make(CatalogReleasePhase::offline(), false),
              CatalogNoticePlan::make(CatalogReleasePhase::notInstalled(offer("r000123")), false));
    EXPECT_EQ(CatalogNoticePlan::make(CatalogReleasePhase::appUpdateRequired(std::nullopt), true),
              CatalogNoticePlan::make(CatalogReleasePhase::incompatibleSchema(2, offer("r000123")), true));
}

} // namespace
} // namespace tessavane
