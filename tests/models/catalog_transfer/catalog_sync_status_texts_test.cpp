#include "models/catalog_transfer/catalog_sync_status_texts.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using TitleState = CatalogSyncRuntimeState;

CatalogManifest titleManifest(std::string version, std::string fingerprint, std::int64_t schema = 8)
{
    CatalogManifest manifest;
    manifest.schemaVersion = schema;
    manifest.catalogVersion = std::move(version);
    manifest.contentFingerprint = std::move(fingerprint);
    manifest.cardCount = 100;
    manifest.databaseSize = 4096;
    return manifest;
}

// A connected desktop holding "v2026.01.01.0000" beside the phone's catalog of the given kind.
CatalogSyncStatusInputs titleInputs(TitleState state, std::string stage, std::optional<CatalogManifest> phone)
{
    CatalogSyncStatusInputs inputs;
    inputs.state = state;
    inputs.stage = std::move(stage);
    inputs.isPeerConnected = true;
    inputs.localManifest = titleManifest("v2026.01.01.0000", "desk0000fingerprint");
    inputs.remoteManifest = std::move(phone);
    return inputs;
}

TEST(CatalogSyncStatusTextsTest, TitleFollowsStateStageAndTheTwoCatalogs)
{
    const auto same = titleManifest("v2026.01.01.0000", "desk0000fingerprint");
    const auto newer = titleManifest("v2026.02.01.0000", "phone000fingerprint");
    const auto older = titleManifest("v2025.01.01.0000", "phone000fingerprint");
    const auto otherSchema = titleManifest("v2026.02.01.0000", "phone000fingerprint", 9);
    auto disconnected = [](CatalogSyncStatusInputs inputs) {
        inputs.isPeerConnected = false;
        return inputs;
    };
    auto desktopOnly = [](CatalogSyncStatusInputs inputs) {
        inputs.source = CatalogSourcePreference::desktopOnly;
        return inputs;
    };
    auto offered = [&](CatalogSyncStatusInputs inputs) {
        inputs.pendingIncomingOffer = newer;
        return inputs;
    };
    auto awaitingInstall = [](CatalogSyncStatusInputs inputs) {
        inputs.awaitingPhoneInstall = true;
        return inputs;
    };
    auto declined = [](CatalogSyncStatusInputs inputs) {
        inputs.failureCode = CatalogSyncFailureCode::catalogRejected;
        return inputs;
    };
    const struct {
        const char* name;
        CatalogSyncStatusInputs inputs;
        std::string_view key;
    } cases[] = {
        {"checking wins over every stage", titleInputs(TitleState::checking, "preparing-pricing", same),
         "catalog_sync.status_checking"},
        {"pricing stage wins over the state", titleInputs(TitleState::sending, "preparing-pricing", same),
         "catalog_sync.preparing_pricing"},
        {"preparing", titleInputs(TitleState::preparing, "preparing", same), "catalog_sync.preparing_snapshot"},
        {"waiting", titleInputs(TitleState::waitingForApproval, "waiting", same), "catalog_sync.waiting_for_approval"},
        {"sending", titleInputs(TitleState::sending, "transfer", same), "catalog_sync.transferring"},
        {"receiving", titleInputs(TitleState::receiving, "transfer", same), "catalog_sync.status_syncing"},
        {"validating", titleInputs(TitleState::validating, "validating", same), "catalog_sync.validating_catalog"},
        {"restoring under installing", titleInputs(TitleState::installing, "restoring-personal", same),
         "catalog_sync.restoring_personal"},
        {"finalizing after a failure", titleInputs(TitleState::failed, "finalizing", same), "catalog_sync.finalizing"},
        {"another install stage", titleInputs(TitleState::installing, "installing", same),
         "catalog_sync.installing_catalog"},
        {"failed", titleInputs(TitleState::failed, "idle", same), "catalog_sync.status_failed"},
        {"declined, here or on the phone", declined(titleInputs(TitleState::failed, "idle", same)),
         "catalog_sync.status_declined"},
        {"cancelled", titleInputs(TitleState::cancelled, "idle", same), "catalog_sync.cancelled"},
        {"completed, phone gone, catalogs differ", disconnected(titleInputs(TitleState::completed, "complete", older)),
         "catalog_sync.catalog_up_to_date"},
        {"completed, phone newer", titleInputs(TitleState::completed, "complete", newer),
         "catalog_sync.catalog_update_available"},
        {"completed, other schema", titleInputs(TitleState::completed, "complete", otherSchema),
         "catalog_sync.status_incompatible"},
        {"completed, phone older", titleInputs(TitleState::completed, "complete", older),
         "catalog_sync.catalog_up_to_date"},
        {"completed, the phone reports no catalog", titleInputs(TitleState::completed, "complete", std::nullopt),
         "catalog_sync.catalog_update_available"},
        {"sent, not yet reported installed", awaitingInstall(titleInputs(TitleState::sending, "complete", same)),
         "catalog_sync.awaiting_phone_install"},
        {"idle with an offer, phone gone",
         disconnected(offered(desktopOnly(titleInputs(TitleState::idle, "idle", same)))),
         "catalog_sync.catalog_update_available"},
        {"idle, phone gone, computer only", desktopOnly(disconnected(titleInputs(TitleState::idle, "idle", same))),
         "catalog_sync.not_connected"},
        {"idle, phone gone, nothing known of it", disconnected(titleInputs(TitleState::idle, "idle", std::nullopt)),
         "catalog_sync.not_connected"},
        {"idle, connected, nothing known yet", titleInputs(TitleState::idle, "idle", std::nullopt),
         "catalog_sync.catalog_update_available"},
        {"idle, same catalog", titleInputs(TitleState::idle, "idle", same), "catalog_sync.catalog_up_to_date"},
        {"idle, phone older and different", titleInputs(TitleState::idle, "idle", older),
         "catalog_sync.different_catalog"},
        {"idle, phone newer", titleInputs(TitleState::idle, "idle", newer), "catalog_sync.catalog_update_available"},
        {"idle, other schema", titleInputs(TitleState::idle, "idle", otherSchema), "catalog_sync.status_incompatible"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(CatalogSyncStatusTexts::statusTitleKey(testCase.inputs), testCase.key);
    }
}

TEST(CatalogSyncStatusTextsTest, APhoneStatusStandsInForItsManifest)
{
    CatalogStatusPayload empty;
    EXPECT_EQ(CatalogSyncStatusTexts::remoteStatusManifest(empty), std::nullopt);
    EXPECT_EQ(CatalogSyncStatusTexts::remoteStatusManifest(std::nullopt), std::nullopt);

    auto versionOnly = empty;
    versionOnly.catalogVersion = "v2026.01.01.0000";
    versionOnly.schemaVersion = 8;
    const auto fromVersion = CatalogSyncStatusTexts::remoteStatusManifest(versionOnly);
    ASSERT_TRUE(fromVersion);
    EXPECT_EQ(fromVersion->contentFingerprint, "v2026.01.01.0000");
    EXPECT_EQ(fromVersion->source, "tcgdex");

    auto cardsOnly = empty;
    cardsOnly.cardCount = 12;
    cardsOnly.seriesCount = 2;
    const auto fromCards = CatalogSyncStatusTexts::remoteStatusManifest(cardsOnly);
    ASSERT_TRUE(fromCards);
    EXPECT_EQ(fromCards->catalogVersion, "unknown");
    EXPECT_EQ(fromCards->contentFingerprint, "");
    EXPECT_EQ(fromCards->seriesCount, 2);

    // Without a manifest, the phone's status decides: the same fingerprint reads as the same catalog.
    auto inputs = titleInputs(TitleState::idle, "idle", std::nullopt);
    CatalogStatusPayload sameCatalog;
    sameCatalog.schemaVersion = 8;
    sameCatalog.catalogVersion = "v2025.01.01.0000";
    sameCatalog.contentFingerprint = "desk0000fingerprint";
    inputs.remoteStatus = sameCatalog;
    EXPECT_EQ(CatalogSyncStatusTexts::versionDecision(inputs), CatalogVersionDecision::identical);
}

TEST(CatalogSyncStatusTextsTest, DiagnosticsShowWhatIsKnownAndEmptyTextsOtherwise)
{
    CatalogSyncStatusInputs nothing;
    nothing.state = TitleState::sending;
    CatalogTransferDiagnostics bare;
    bare.protocolLabel = "QVDC v1";
    bare.state = TitleState::sending;
    EXPECT_EQ(CatalogSyncStatusTexts::diagnostics(nothing), bare);

    auto inputs = titleInputs(TitleState::completed, "complete", std::nullopt);
    CatalogStatusPayload status;
    status.contentFingerprint = "abc";
    inputs.remoteStatus = status;
    inputs.peerName = "Phone";
    inputs.lastErrorMessage = "The phone is not connected.";
    inputs.lastTransport = CatalogSnapshotTransport::chunks;
    const auto shown = CatalogSyncStatusTexts::diagnostics(inputs);
    EXPECT_EQ(shown.peerName, "Phone");
    EXPECT_EQ(shown.transport, CatalogSnapshotTransport::chunks);
    EXPECT_EQ(shown.desktopCardCount, 100);
    EXPECT_EQ(shown.desktopFingerprintPrefix, "desk0000");
    EXPECT_EQ(shown.phoneFingerprintPrefix, "abc");
    // No sealed snapshot known: the installed catalog's size.
    EXPECT_EQ(shown.snapshotSizeBytes, 4096);
    EXPECT_EQ(shown.lastError, "The phone is not connected.");
    inputs.snapshotSizeBytes = 123;
    EXPECT_EQ(CatalogSyncStatusTexts::diagnostics(inputs).snapshotSizeBytes, 123);

    EXPECT_EQ(CatalogSyncStatusTexts::snapshotCreatedText(std::nullopt), "Unknown");
}

} // namespace
} // namespace tessavane
