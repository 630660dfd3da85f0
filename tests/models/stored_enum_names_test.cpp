/*
 * Pins the words under which enumeration values are stored, so that renaming an enumerator or
 * editing a word by accident breaks a test. Tables of value and word go to one of two helpers: the
 * first checks writing and reading as text, and the second runs the first and then adds the JSON
 * form and its error messages. Enumerations checked only as text are in the first test, those with
 * JSON coding in the second. The tables are written by hand, and nothing here notices an
 * enumerator that has no row.
 */
#include "foundation/json/json_coding.h"
#include "models/analytics/analytics_query_origin.h"
#include "models/artwork/artwork_prefetch_failure_kind.h"
#include "models/artwork/catalog_image_download_job.h"
#include "models/audit/audit_enums.h"
#include "models/catalog/card_artwork_ref.h"
#include "models/catalog/card_family.h"
#include "models/catalog/card_image_record.h"
#include "models/catalog/catalog_browser_request.h"
#include "models/catalog/catalog_browser_sort.h"
#include "models/catalog/catalog_language.h"
#include "models/catalog/catalog_source_preference.h"
#include "models/catalog/detected_type_classification.h"
#include "models/catalog/foil_type.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/catalog/reference_artwork.h"
#include "models/catalog/scan_match_choice.h"
#include "models/catalog/set_card_browse.h"
#include "models/catalog_transfer/catalog_sync_failure_code.h"
#include "models/catalog_transfer/catalog_sync_persistent_state.h"
#include "models/catalog_transfer/sync_kind.h"
#include "models/catalog_transfer/sync_status.h"
#include "models/cloud_sync/personal_sync_record.h"
#include "models/collection/add_existing_behavior.h"
#include "models/collection/collection_activity_source.h"
#include "models/collection/collection_card_category_filter.h"
#include "models/collection/collection_sort.h"
#include "models/collection/collection_view_style.h"
#include "models/collection/completion_mode.h"
#include "models/collection/location_kind.h"
#include "models/collection/missing_card_scope.h"
#include "models/condition/camera_flash_preference.h"
#include "models/condition/condition_photo_retention.h"
#include "models/condition/raw_card_condition.h"
#include "models/pricing/catalog_price_build_status.h"
#include "models/pricing/graded_valuation_mode.h"
#include "models/pricing/item_valuation_preference.h"
#include "models/pricing/preferred_pricing_market.h"
#include "models/pricing/pricing_failure_category.h"
#include "models/pricing/pricing_freshness.h"
#include "models/pricing/pricing_variant_classification.h"
#include "models/pricing/valuation_source_kind.h"
#include "models/recognition/recognition_match_category.h"
#include "models/recognition/recognition_status.h"
#include "models/recognition/scan_image_retention.h"
#include "models/recognition/scan_lookup_confidence.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace tessavane {
namespace {

// Calls have to name the enumeration in angle brackets, because it cannot be deduced from nested
// braces. The list only refers to its elements; they live until the end of the call statement, so
// a helper may read the rows but must not keep them.
template <typename Enum> using Rows = std::initializer_list<std::pair<Enum, std::string_view>>;

// Every value writes its stored word and reads back from it; a word in another case is not a value.
template <typename Enum, typename FromString> void expectStoredWords(Rows<Enum> rows, FromString fromString)
{
    for (const auto& [value, word] : rows) {
        // Adds the word to each failure inside this round of the loop, since all tables share
        // these lines.
        SCOPED_TRACE(std::string(word));
        EXPECT_EQ(toString(value), word);
        // The reader returns an optional, and an empty one is unequal to any value, so an unread
        // word fails here without a separate check.
        EXPECT_EQ(fromString(word), value);
        // A copy is needed because the row holds a read-only view of the literal.
        auto shouted = std::string(word);
        // Flipping bit 0x20 switches the case of an ASCII letter: 'a' (0x61) becomes 'A' (0x41).
        // Each word therefore has to be non-empty and start with such a letter.
        shouted[0] = static_cast<char>(shouted[0] ^ 0x20);
        // A reader that ignored case would return the value here and fail.
        EXPECT_EQ(fromString(shouted), std::nullopt);
    }
    // Unreadable text must give an empty result, even for enumerations that have a value called
    // unknown or none.
    EXPECT_EQ(fromString("no such word"), std::nullopt);
}

// Turns a decoding failure into its message so that it can be compared as text. Other exception
// types are not caught and fail the test instead of passing for a message.
std::string decodingError(const auto& decode, const nlohmann::json& json)
{
    try {
        // The decoded value is dropped, since only the failure and its wording matter.
        decode(json);
    } catch (const JSONCoding::DecodingError& error) {
        return error.what();
    }
    // Reached if nothing was thrown. The marker is unlike the expected messages, so an accepted
    // bad value shows up as a mismatch.
    return "<decoded>";
}

// The JSON form is the stored word; an unknown word and a value that is not a text fail with these messages.
template <typename Enum, typename FromString>
void expectJSONWords(Rows<Enum> rows, FromString fromString, std::string_view unknownMessage,
                     std::string_view numberMessage)
{
    // The list is already typed at this point, so the enumeration can be deduced without naming
    // it.
    expectStoredWords(rows, fromString);
    for (const auto& [value, word] : rows) {
        // The conversion goes through the enumeration's own JSON coding. Without one, the JSON
        // library would write an enumerator as its number, and the next comparison would fail.
        const nlohmann::json json = value;
        EXPECT_EQ(json, std::string(word));
        // Reads back from the value just written, so both directions are tied to the same word.
        EXPECT_EQ(json.get<Enum>(), value);
    }
    // Wraps the typed read so that the message helper does not need to know the enumeration.
    const auto decode = [](const nlohmann::json& json) { return json.get<Enum>(); };
    // The plain text and the number below turn into JSON values on the way into the call: a string
    // and an integer.
    EXPECT_EQ(decodingError(decode, "bogus"), unknownMessage);
    EXPECT_EQ(decodingError(decode, 7), numberMessage);
}

// The words are kept apart from the C++ names on purpose: an enumerator may be renamed freely, but
// a changed word would no longer match what was written before. A new enumerator needs a row added
// here by hand.
TEST(StoredEnumerationNamesTest, EveryValueKeepsItsStoredWord)
{
    // The words equal the C++ names, inner capitals included. With the first letter flipped,
    // "AlwaysCreateCopy" must not be read.
    expectStoredWords<AddExistingBehavior>({{AddExistingBehavior::ask, "ask"},
                                            {AddExistingBehavior::incrementWhenCompatible, "incrementWhenCompatible"},
                                            {AddExistingBehavior::alwaysCreateCopy, "alwaysCreateCopy"}},
                                           addExistingBehaviorFromString);
    // The words duplicateCopies and duplicateOpportunity share their first nine letters, so a
    // reader has to compare the whole word. A set is "set" here, while the browse kind below uses
    // the plural.
    expectStoredWords<AnalyticsQueryOrigin>({{AnalyticsQueryOrigin::uniqueStacks, "uniqueStacks"},
                                             {AnalyticsQueryOrigin::duplicateCopies, "duplicateCopies"},
                                             {AnalyticsQueryOrigin::duplicateOpportunity, "duplicateOpportunity"},
                                             {AnalyticsQueryOrigin::tradeInventory, "tradeInventory"},
                                             {AnalyticsQueryOrigin::type, "type"},
                                             {AnalyticsQueryOrigin::family, "family"},
                                             {AnalyticsQueryOrigin::language, "language"},
                                             {AnalyticsQueryOrigin::rarity, "rarity"},
                                             {AnalyticsQueryOrigin::storage, "storage"},
                                             {AnalyticsQueryOrigin::grading, "grading"},
                                             {AnalyticsQueryOrigin::releaseYear, "releaseYear"},
                                             {AnalyticsQueryOrigin::favorites, "favorites"},
                                             {AnalyticsQueryOrigin::pricing, "pricing"},
                                             {AnalyticsQueryOrigin::valueBand, "valueBand"},
                                             {AnalyticsQueryOrigin::pokemon, "pokemon"},
                                             {AnalyticsQueryOrigin::foil, "foil"},
                                             {AnalyticsQueryOrigin::set, "set"},
                                             {AnalyticsQueryOrigin::ownership, "ownership"}},
                                            analyticsQueryOriginFromString);
    // Three words end in Failed and two do not, so the kind cannot be told from the ending. The
    // word confirmedUnavailable is also longer than the plain "unavailable" of the pricing
    // enumerations.
    expectStoredWords<ArtworkPrefetchFailureKind>(
        {{ArtworkPrefetchFailureKind::downloadFailed, "downloadFailed"},
         {ArtworkPrefetchFailureKind::invalidImage, "invalidImage"},
         {ArtworkPrefetchFailureKind::registrationFailed, "registrationFailed"},
         {ArtworkPrefetchFailureKind::featureGenerationFailed, "featureGenerationFailed"},
         {ArtworkPrefetchFailureKind::confirmedUnavailable, "confirmedUnavailable"}},
        artworkPrefetchFailureKindFromString);
    // The automatic setting is stored as "auto". That is a C++ keyword and cannot be an
    // enumerator, so name and word have to differ.
    expectStoredWords<CameraFlashPreference>({{CameraFlashPreference::off, "off"},
                                              {CameraFlashPreference::automatic, "auto"},
                                              {CameraFlashPreference::on, "on"}},
                                             cameraFlashPreferenceFromString);
    // Both words begin with "catalog", and the part after it makes the difference.
    expectStoredWords<CardArtworkFallbackPolicy>({{CardArtworkFallbackPolicy::catalogOnly, "catalogOnly"},
                                                  {CardArtworkFallbackPolicy::catalogThenUser, "catalogThenUser"}},
                                                 cardArtworkFallbackPolicyFromString);
    // The plural "sets" is the stored word here, whereas the analytics origin and the collection
    // sort store "set".
    expectStoredWords<CatalogBrowseKind>({{CatalogBrowseKind::series, "series"}, {CatalogBrowseKind::sets, "sets"}},
                                         catalogBrowseKindFromString);
    // The word "completed" is also the beginning of "completedWithErrors". A reader that matched
    // beginnings would take a run with errors for a clean one.
    expectStoredWords<CatalogImageDownloadState>(
        {{CatalogImageDownloadState::idle, "idle"},
         {CatalogImageDownloadState::preparing, "preparing"},
         {CatalogImageDownloadState::downloading, "downloading"},
         {CatalogImageDownloadState::paused, "paused"},
         {CatalogImageDownloadState::waitingForApp, "waitingForApp"},
         {CatalogImageDownloadState::interrupted, "interrupted"},
         {CatalogImageDownloadState::completed, "completed"},
         {CatalogImageDownloadState::completedWithErrors, "completedWithErrors"},
         {CatalogImageDownloadState::cancelled, "cancelled"},
         {CatalogImageDownloadState::failed, "failed"}},
        catalogImageDownloadStateFromString);
    // Several words also occur in the download states above, but a stopped run is "stopped" here
    // and not "cancelled". The typed rows keep values of the two enumerations from being mixed.
    expectStoredWords<CatalogPriceBuildStatus>({{CatalogPriceBuildStatus::idle, "idle"},
                                                {CatalogPriceBuildStatus::running, "running"},
                                                {CatalogPriceBuildStatus::paused, "paused"},
                                                {CatalogPriceBuildStatus::completed, "completed"},
                                                {CatalogPriceBuildStatus::stopped, "stopped"}},
                                               catalogPriceBuildStatusFromString);
    // Words such as "title" and "cardCount" appear in the set sort below too. A stored word does
    // not tell which sort it belongs to, so the caller has to pick the matching reader.
    expectStoredWords<CatalogSeriesSort>({{CatalogSeriesSort::title, "title"},
                                          {CatalogSeriesSort::yearPublished, "yearPublished"},
                                          {CatalogSeriesSort::cardCount, "cardCount"},
                                          {CatalogSeriesSort::setCount, "setCount"}},
                                         catalogSeriesSortFromString);
    // Differs from the series sort in its last word: sets can be ordered by "series", and series
    // by "setCount".
    expectStoredWords<CatalogSetSort>({{CatalogSetSort::title, "title"},
                                       {CatalogSetSort::yearPublished, "yearPublished"},
                                       {CatalogSetSort::cardCount, "cardCount"},
                                       {CatalogSetSort::series, "series"}},
                                      catalogSetSortFromString);
    // The value desktopOnly is stored as "macOnly". Changing the word to fit the C++ name would
    // make existing "macOnly" settings unreadable.
    expectStoredWords<CatalogSourcePreference>(
        {{CatalogSourcePreference::download, "download"}, {CatalogSourcePreference::desktopOnly, "macOnly"}},
        catalogSourcePreferenceFromString);
    // In C++20 import has a special meaning only at the start of an import declaration, so it can
    // still name an enumerator and match its word.
    expectStoredWords<CollectionActivitySource>({{CollectionActivitySource::manual, "manual"},
                                                 {CollectionActivitySource::scan, "scan"},
                                                 {CollectionActivitySource::import, "import"},
                                                 {CollectionActivitySource::restore, "restore"},
                                                 {CollectionActivitySource::system, "system"},
                                                 {CollectionActivitySource::audit, "audit"}},
                                                collectionActivitySourceFromString);
    // Two plain words, each the same as its C++ name; "Grid" and "List" must be rejected.
    expectStoredWords<CollectionViewStyle>({{CollectionViewStyle::grid, "grid"}, {CollectionViewStyle::list, "list"}},
                                           collectionViewStyleFromString);
    // The words are the bare mode names, without a suffix such as Mode.
    expectStoredWords<CompletionMode>(
        {{CompletionMode::core, "core"}, {CompletionMode::full, "full"}, {CompletionMode::master, "master"}},
        completionModeFromString);
    // The outer words "always" and "never" are shared with the scan image retention below. The
    // middle choice is not: photos use "acceptedOnly".
    expectStoredWords<ConditionPhotoRetention>({{ConditionPhotoRetention::always, "always"},
                                                {ConditionPhotoRetention::acceptedOnly, "acceptedOnly"},
                                                {ConditionPhotoRetention::never, "never"}},
                                               conditionPhotoRetentionFromString);
    // These words use underscores, so gradedProvider becomes "graded_provider" and rawReference
    // becomes "raw_reference". Writing the C++ name as it stands would be wrong here.
    expectStoredWords<GradedValuationMode>({{GradedValuationMode::gradedProvider, "graded_provider"},
                                            {GradedValuationMode::manual, "manual"},
                                            {GradedValuationMode::unavailable, "unavailable"},
                                            {GradedValuationMode::rawReference, "raw_reference"}},
                                           gradedValuationModeFromString);
    // The words setLogo, setSymbol and seriesLogo are also stored for the reference artwork kinds
    // and must be kept the same in both tables if values are to be comparable as text.
    expectStoredWords<ImageKind>({{ImageKind::cardSmall, "cardSmall"},
                                  {ImageKind::cardLarge, "cardLarge"},
                                  {ImageKind::setLogo, "setLogo"},
                                  {ImageKind::setSymbol, "setSymbol"},
                                  {ImageKind::seriesLogo, "seriesLogo"},
                                  {ImageKind::scanOriginal, "scanOriginal"},
                                  {ImageKind::scanNormalized, "scanNormalized"},
                                  {ImageKind::scanRecognition, "scanRecognition"},
                                  {ImageKind::species, "species"},
                                  {ImageKind::collectionPhoto, "collectionPhoto"}},
                                 imageKindFromString);
    // Here the automatic choice is written in full, unlike the "auto" of the camera flash setting.
    expectStoredWords<ItemValuationPreference>(
        {{ItemValuationPreference::automatic, "automatic"}, {ItemValuationPreference::manual, "manual"}},
        itemValuationPreferenceFromString);
    // The word "missing" also names an audit observation result, which has a reader of its own.
    expectStoredWords<MissingCardScope>(
        {{MissingCardScope::all, "all"}, {MissingCardScope::owned, "owned"}, {MissingCardScope::missing, "missing"}},
        missingCardScopeFromString);
    // Market names are stored in lower case as one word, without an inner capital or an
    // underscore.
    expectStoredWords<PreferredPricingMarket>({{PreferredPricingMarket::automatic, "automatic"},
                                               {PreferredPricingMarket::tcgplayer, "tcgplayer"},
                                               {PreferredPricingMarket::cardmarket, "cardmarket"},
                                               {PreferredPricingMarket::pricecharting, "pricecharting"}},
                                              preferredPricingMarketFromString);
    // The only underscore is in "rate_limited"; the other words have a single part. The value
    // unknown is a stored category and not the answer to an unreadable word, which stays empty.
    expectStoredWords<PricingFailureCategory>({{PricingFailureCategory::timeout, "timeout"},
                                               {PricingFailureCategory::connection, "connection"},
                                               {PricingFailureCategory::rateLimited, "rate_limited"},
                                               {PricingFailureCategory::server, "server"},
                                               {PricingFailureCategory::unavailable, "unavailable"},
                                               {PricingFailureCategory::unsupported, "unsupported"},
                                               {PricingFailureCategory::cancelled, "cancelled"},
                                               {PricingFailureCategory::unknown, "unknown"}},
                                              pricingFailureCategoryFromString);
    // The words "unavailable" and "failed" are separate results, so a variant without a price can
    // be told from one whose pricing went wrong.
    expectStoredWords<PricingVariantClassification>({{PricingVariantClassification::pending, "pending"},
                                                     {PricingVariantClassification::priced, "priced"},
                                                     {PricingVariantClassification::unavailable, "unavailable"},
                                                     {PricingVariantClassification::failed, "failed"}},
                                                    pricingVariantClassificationFromString);
    // Conditions of two parts are joined by an underscore. The word "mint" is also the end of
    // "near_mint", so a search inside the text would mix up the two grades.
    expectStoredWords<RawCardCondition>({{RawCardCondition::mint, "mint"},
                                         {RawCardCondition::nearMint, "near_mint"},
                                         {RawCardCondition::lightlyPlayed, "lightly_played"},
                                         {RawCardCondition::moderatelyPlayed, "moderately_played"},
                                         {RawCardCondition::heavilyPlayed, "heavily_played"},
                                         {RawCardCondition::damaged, "damaged"}},
                                        rawCardConditionFromString);
    // The word "identified" is contained in "unidentified", its opposite, which again calls for
    // comparing whole words. The two-part status keeps its inner capital: "pendingEnrichment".
    expectStoredWords<RecognitionStatus>({{RecognitionStatus::processing, "processing"},
                                          {RecognitionStatus::identified, "identified"},
                                          {RecognitionStatus::confirmed, "confirmed"},
                                          {RecognitionStatus::rejected, "rejected"},
                                          {RecognitionStatus::pendingEnrichment, "pendingEnrichment"},
                                          {RecognitionStatus::unidentified, "unidentified"},
                                          {RecognitionStatus::cancelled, "cancelled"}},
                                         recognitionStatusFromString);
    // The word "none" is a real category. Reading it gives a filled optional, whereas an
    // unreadable word gives an empty one.
    expectStoredWords<RecognitionMatchCategory>({{RecognitionMatchCategory::strong, "strong"},
                                                 {RecognitionMatchCategory::likely, "likely"},
                                                 {RecognitionMatchCategory::possible, "possible"},
                                                 {RecognitionMatchCategory::ambiguous, "ambiguous"},
                                                 {RecognitionMatchCategory::weak, "weak"},
                                                 {RecognitionMatchCategory::none, "none"}},
                                                recognitionMatchCategoryFromString);
    // A lookup without a result is stored as "unresolved" and not as an absent value, so it
    // survives writing and reading like the other levels.
    expectStoredWords<ScanLookupConfidence>({{ScanLookupConfidence::exact, "exact"},
                                             {ScanLookupConfidence::high, "high"},
                                             {ScanLookupConfidence::medium, "medium"},
                                             {ScanLookupConfidence::low, "low"},
                                             {ScanLookupConfidence::unresolved, "unresolved"}},
                                            scanLookupConfidenceFromString);
    // The same three words stand in the image kind table, but the types differ and each has its
    // own reader.
    expectStoredWords<ReferenceArtworkKind>({{ReferenceArtworkKind::seriesLogo, "seriesLogo"},
                                             {ReferenceArtworkKind::setLogo, "setLogo"},
                                             {ReferenceArtworkKind::setSymbol, "setSymbol"}},
                                            referenceArtworkKindFromString);
    // The words from "idle" to "completed" also occur among the image download states, while
    // "offline" and "retrying" belong to this worker only.
    expectStoredWords<ReferenceArtworkWorkerStatus>({{ReferenceArtworkWorkerStatus::idle, "idle"},
                                                     {ReferenceArtworkWorkerStatus::preparing, "preparing"},
                                                     {ReferenceArtworkWorkerStatus::downloading, "downloading"},
                                                     {ReferenceArtworkWorkerStatus::paused, "paused"},
                                                     {ReferenceArtworkWorkerStatus::completed, "completed"},
                                                     {ReferenceArtworkWorkerStatus::offline, "offline"},
                                                     {ReferenceArtworkWorkerStatus::retrying, "retrying"}},
                                                    referenceArtworkWorkerStatusFromString);
    // Has two limited choices between "always" and "never", named after scan statuses:
    // "confirmedOnly" and "unidentifiedOnly".
    expectStoredWords<ScanImageRetention>({{ScanImageRetention::always, "always"},
                                           {ScanImageRetention::confirmedOnly, "confirmedOnly"},
                                           {ScanImageRetention::unidentifiedOnly, "unidentifiedOnly"},
                                           {ScanImageRetention::never, "never"}},
                                          scanImageRetentionFromString);
    // Both words name the way a match came about in full; the short "manual" belongs to the
    // activity source and to valuation settings.
    expectStoredWords<ScanMatchSource>({{ScanMatchSource::automaticMatch, "automaticMatch"},
                                        {ScanMatchSource::manualCatalogSelection, "manualCatalogSelection"}},
                                       scanMatchSourceFromString);
    // The foil order is stored as "foilType", while the analytics origin for foil is just "foil".
    // Words cannot be carried over from one table to another by subject.
    expectStoredWords<SetCardSort>({{SetCardSort::setOrder, "setOrder"},
                                    {SetCardSort::name, "name"},
                                    {SetCardSort::hp, "hp"},
                                    {SetCardSort::foilType, "foilType"},
                                    {SetCardSort::rarity, "rarity"}},
                                   setCardSortFromString);
    // Entity names are singular and keep their inner capitals. Pairs such as masterProfile and
    // masterRule, or cardFlag and cardVariant, differ only after a common beginning.
    expectStoredWords<SyncEntityType>({{SyncEntityType::collectionItem, "collectionItem"},
                                       {SyncEntityType::location, "location"},
                                       {SyncEntityType::cardFlag, "cardFlag"},
                                       {SyncEntityType::wishlistItem, "wishlistItem"},
                                       {SyncEntityType::setGoal, "setGoal"},
                                       {SyncEntityType::masterProfile, "masterProfile"},
                                       {SyncEntityType::masterRule, "masterRule"},
                                       {SyncEntityType::activity, "activity"},
                                       {SyncEntityType::personalImage, "personalImage"},
                                       {SyncEntityType::unidentifiedScan, "unidentifiedScan"},
                                       {SyncEntityType::quantityEvent, "quantityEvent"},
                                       {SyncEntityType::userCreatedCard, "userCreatedCard"},
                                       {SyncEntityType::battleDeck, "battleDeck"},
                                       {SyncEntityType::marketObservation, "marketObservation"},
                                       {SyncEntityType::cardVariant, "cardVariant"}},
                                      syncEntityTypeFromString);
    // The word "images" is also a sync stage below. Kind and stage are separate types, so the same
    // text can stand for either, depending on the reader.
    expectStoredWords<SyncKind>(
        {{SyncKind::catalog, "catalog"}, {SyncKind::pricing, "pricing"}, {SyncKind::images, "images"}},
        syncKindFromString);
}

// The helper used here also runs the plain word checks, so these enumerations need no row in the
// test above. The messages are compared in full, and their wording for a number differs: some
// repeat the 7, others only say that a text was expected.
TEST(StoredEnumerationNamesTest, JSONCodingUsesTheStoredWord)
{
    // A rejected number appears in the message as written, and a rejected text appears without
    // quotes.
    expectJSONWords<AuditMode>(
        {{AuditMode::location, "location"}, {AuditMode::loose, "loose"}, {AuditMode::reconcile, "reconcile"}},
        auditModeFromString, R"(Unknown audit mode: bogus)", "Unknown audit mode: 7");
    // The word "missing" is a result of its own beside "notOwned" and "wrongLocation", and a scan
    // that cannot be named is "unidentified", as in the recognition status.
    expectJSONWords<AuditObservationResult>({{AuditObservationResult::pending, "pending"},
                                             {AuditObservationResult::verified, "verified"},
                                             {AuditObservationResult::missing, "missing"},
                                             {AuditObservationResult::wrongCard, "wrongCard"},
                                             {AuditObservationResult::unexpected, "unexpected"},
                                             {AuditObservationResult::skipped, "skipped"},
                                             {AuditObservationResult::needsReview, "needsReview"},
                                             {AuditObservationResult::possibleMatch, "possibleMatch"},
                                             {AuditObservationResult::duplicateScan, "duplicateScan"},
                                             {AuditObservationResult::notOwned, "notOwned"},
                                             {AuditObservationResult::wrongLocation, "wrongLocation"},
                                             {AuditObservationResult::variantUnverified, "variantUnverified"},
                                             {AuditObservationResult::unidentified, "unidentified"}},
                                            auditObservationResultFromString,
                                            R"(Unknown audit observation result: bogus)",
                                            "Unknown audit observation result: 7");
    // Two words start with "movedTo" and two with "keep", so the last part decides between quite
    // different resolutions.
    expectJSONWords<AuditResolutionKind>({{AuditResolutionKind::cardFound, "cardFound"},
                                          {AuditResolutionKind::movedToCorrectLocation, "movedToCorrectLocation"},
                                          {AuditResolutionKind::ownershipRemoved, "ownershipRemoved"},
                                          {AuditResolutionKind::newCardAdded, "newCardAdded"},
                                          {AuditResolutionKind::wrongCardCorrected, "wrongCardCorrected"},
                                          {AuditResolutionKind::ignored, "ignored"},
                                          {AuditResolutionKind::quantityUpdated, "quantityUpdated"},
                                          {AuditResolutionKind::movedToUnknown, "movedToUnknown"},
                                          {AuditResolutionKind::keepOwnership, "keepOwnership"},
                                          {AuditResolutionKind::keepQuantity, "keepQuantity"}},
                                         auditResolutionKindFromString, R"(Unknown audit resolution kind: bogus)",
                                         "Unknown audit resolution kind: 7");
    // An open session is "inProgress" and an abandoned one "discarded"; the sync status below uses
    // "running" and "cancelled" for its own states.
    expectJSONWords<AuditSessionStatus>({{AuditSessionStatus::inProgress, "inProgress"},
                                         {AuditSessionStatus::paused, "paused"},
                                         {AuditSessionStatus::completed, "completed"},
                                         {AuditSessionStatus::discarded, "discarded"}},
                                        auditSessionStatusFromString, R"(Unknown audit session status: bogus)",
                                        "Unknown audit session status: 7");
    // A number fails before any lookup, so the message does not repeat it. The general words
    // "energy" and "trainer" stand beside narrower ones such as "basicEnergy" and "supporter" and
    // are values in their own right.
    expectJSONWords<CardClass>({{CardClass::supporter, "supporter"},
                                {CardClass::item, "item"},
                                {CardClass::stadium, "stadium"},
                                {CardClass::pokemonTool, "pokemonTool"},
                                {CardClass::trainer, "trainer"},
                                {CardClass::basicEnergy, "basicEnergy"},
                                {CardClass::specialEnergy, "specialEnergy"},
                                {CardClass::energy, "energy"},
                                {CardClass::pokemon, "pokemon"}},
                               cardClassFromString, R"(Unknown card class: bogus)", "Expected text");
    // The value unknown has a stored word, yet "bogus" must throw. Unreadable input is an error
    // and is not turned into the unknown family.
    expectJSONWords<CardFamily>({{CardFamily::pokemon, "pokemon"},
                                 {CardFamily::trainer, "trainer"},
                                 {CardFamily::energy, "energy"},
                                 {CardFamily::unknown, "unknown"}},
                                cardFamilyFromString, R"(Unknown card family: bogus)", "Expected text");
    // Stored as language codes and not as the C++ names. The two forms of Chinese need a region as
    // well, "zh-tw" and "zh-cn", written in lower case. The message for a number has its own
    // wording for this enumeration.
    expectJSONWords<CatalogLanguage>({{CatalogLanguage::english, "en"},
                                      {CatalogLanguage::french, "fr"},
                                      {CatalogLanguage::german, "de"},
                                      {CatalogLanguage::spanish, "es"},
                                      {CatalogLanguage::italian, "it"},
                                      {CatalogLanguage::portuguese, "pt"},
                                      {CatalogLanguage::japanese, "ja"},
                                      {CatalogLanguage::korean, "ko"},
                                      {CatalogLanguage::chineseTraditional, "zh-tw"},
                                      {CatalogLanguage::chineseSimplified, "zh-cn"},
                                      {CatalogLanguage::indonesian, "id"},
                                      {CatalogLanguage::thai, "th"}},
                                     catalogLanguageFromString, R"(Unknown catalog language: bogus)",
                                     "Catalog language is not a text");
    // The rejected text is quoted in this message, as JSON would write it, while the number stands
    // bare. The raw string literal lets those quotes stand without backslashes. The code unknown
    // is again a stored value, separate from an unreadable one.
    expectJSONWords<CatalogSyncFailureCode>(
        {{CatalogSyncFailureCode::peerUnavailable, "peerUnavailable"},
         {CatalogSyncFailureCode::peerNotTrusted, "peerNotTrusted"},
         {CatalogSyncFailureCode::manifestUnavailable, "manifestUnavailable"},
         {CatalogSyncFailureCode::snapshotPreparationFailed, "snapshotPreparationFailed"},
         {CatalogSyncFailureCode::insufficientStorage, "insufficientStorage"},
         {CatalogSyncFailureCode::transferInterrupted, "transferInterrupted"},
         {CatalogSyncFailureCode::transferTruncated, "transferTruncated"},
         {CatalogSyncFailureCode::checksumMismatch, "checksumMismatch"},
         {CatalogSyncFailureCode::schemaMismatch, "schemaMismatch"},
         {CatalogSyncFailureCode::integrityCheckFailed, "integrityCheckFailed"},
         {CatalogSyncFailureCode::countMismatch, "countMismatch"},
         {CatalogSyncFailureCode::personalDataTransplantFailed, "personalDataTransplantFailed"},
         {CatalogSyncFailureCode::atomicReplaceFailed, "atomicReplaceFailed"},
         {CatalogSyncFailureCode::repositoryReopenFailed, "repositoryReopenFailed"},
         {CatalogSyncFailureCode::catalogOlderThanLocal, "catalogOlderThanLocal"},
         {CatalogSyncFailureCode::identityMismatch, "identityMismatch"},
         {CatalogSyncFailureCode::duplicateTransfer, "duplicateTransfer"},
         {CatalogSyncFailureCode::catalogUnchanged, "catalogUnchanged"},
         {CatalogSyncFailureCode::tcgdexDisabled, "tcgdexDisabled"},
         {CatalogSyncFailureCode::malformedMessage, "malformedMessage"},
         {CatalogSyncFailureCode::cancelled, "cancelled"},
         {CatalogSyncFailureCode::catalogRejected, "catalogRejected"},
         {CatalogSyncFailureCode::unknown, "unknown"}},
        catalogSyncFailureCodeFromString, R"(Unknown catalog sync failure code: "bogus")",
        "Unknown catalog sync failure code: 7");
    // The message speaks of a catalog sync state, without the word runtime from the type name, and
    // it quotes the rejected text like the failure codes above.
    expectJSONWords<CatalogSyncRuntimeState>({{CatalogSyncRuntimeState::idle, "idle"},
                                              {CatalogSyncRuntimeState::checking, "checking"},
                                              {CatalogSyncRuntimeState::preparing, "preparing"},
                                              {CatalogSyncRuntimeState::waitingForApproval, "waitingForApproval"},
                                              {CatalogSyncRuntimeState::sending, "sending"},
                                              {CatalogSyncRuntimeState::receiving, "receiving"},
                                              {CatalogSyncRuntimeState::validating, "validating"},
                                              {CatalogSyncRuntimeState::installing, "installing"},
                                              {CatalogSyncRuntimeState::completed, "completed"},
                                              {CatalogSyncRuntimeState::failed, "failed"},
                                              {CatalogSyncRuntimeState::cancelled, "cancelled"}},
                                             catalogSyncRuntimeStateFromString,
                                             R"(Unknown catalog sync state: "bogus")", "Unknown catalog sync state: 7");
    // The message carries the C++ type name, so renaming the type does not have to change the text
    // but editing the text breaks this check. The word "all" stands for no restriction beside
    // three card categories.
    expectJSONWords<CollectionCardCategoryFilter>({{CollectionCardCategoryFilter::all, "all"},
                                                   {CollectionCardCategoryFilter::pokemon, "pokemon"},
                                                   {CollectionCardCategoryFilter::trainer, "trainer"},
                                                   {CollectionCardCategoryFilter::energy, "energy"}},
                                                  collectionCardCategoryFilterFromString,
                                                  R"(Unknown CollectionCardCategoryFilter: bogus)",
                                                  "Unknown CollectionCardCategoryFilter: 7");
    // Three orders deal with money and have close names: "purchasePrice", "estimatedValue" and
    // "duplicateValue". The last two share their ending, so it cannot serve to tell them apart.
    expectJSONWords<CollectionSort>({{CollectionSort::recentlyAdded, "recentlyAdded"},
                                     {CollectionSort::name, "name"},
                                     {CollectionSort::pokemon, "pokemon"},
                                     {CollectionSort::set, "set"},
                                     {CollectionSort::series, "series"},
                                     {CollectionSort::collectorNumber, "collectorNumber"},
                                     {CollectionSort::releaseDate, "releaseDate"},
                                     {CollectionSort::quantity, "quantity"},
                                     {CollectionSort::condition, "condition"},
                                     {CollectionSort::purchasePrice, "purchasePrice"},
                                     {CollectionSort::estimatedValue, "estimatedValue"},
                                     {CollectionSort::duplicateValue, "duplicateValue"}},
                                    collectionSortFromString, R"(Unknown CollectionSort: bogus)",
                                    "Unknown CollectionSort: 7");
    // The reverse finish has an underscore in its word, "reverse_holofoil", which ends in the
    // complete word of another value.
    expectJSONWords<FoilType>({{FoilType::standard, "standard"},
                               {FoilType::holofoil, "holofoil"},
                               {FoilType::reverseHolofoil, "reverse_holofoil"}},
                              foilTypeFromString, R"(Unknown foil type: bogus)", "Unknown foil type: 7");
    // The value storageCase is stored as "case". That is a C++ keyword, so the enumerator needs a
    // longer name than its word.
    expectJSONWords<LocationKind>({{LocationKind::collection, "collection"},
                                   {LocationKind::container, "container"},
                                   {LocationKind::binder, "binder"},
                                   {LocationKind::box, "box"},
                                   {LocationKind::storageCase, "case"},
                                   {LocationKind::section, "section"},
                                   {LocationKind::page, "page"},
                                   {LocationKind::slot, "slot"},
                                   {LocationKind::custom, "custom"}},
                                  locationKindFromString, R"(Unknown LocationKind: bogus)", "Unknown LocationKind: 7");
    // These are the stored type codes, not the texts shown on a card: normal is stored as "normal"
    // although its card text is "Colorless", and electric is shown as "Lightning". The messages
    // speak of a type code for the same reason.
    expectJSONWords<PokemonTypeClassification>({{PokemonTypeClassification::normal, "normal"},
                                                {PokemonTypeClassification::fire, "fire"},
                                                {PokemonTypeClassification::water, "water"},
                                                {PokemonTypeClassification::grass, "grass"},
                                                {PokemonTypeClassification::electric, "electric"},
                                                {PokemonTypeClassification::ice, "ice"},
                                                {PokemonTypeClassification::fighting, "fighting"},
                                                {PokemonTypeClassification::poison, "poison"},
                                                {PokemonTypeClassification::ground, "ground"},
                                                {PokemonTypeClassification::flying, "flying"},
                                                {PokemonTypeClassification::psychic, "psychic"},
                                                {PokemonTypeClassification::bug, "bug"},
                                                {PokemonTypeClassification::rock, "rock"},
                                                {PokemonTypeClassification::ghost, "ghost"},
                                                {PokemonTypeClassification::dragon, "dragon"},
                                                {PokemonTypeClassification::dark, "dark"},
                                                {PokemonTypeClassification::steel, "steel"},
                                                {PokemonTypeClassification::fairy, "fairy"}},
                                               pokemonTypeClassificationFromString, R"(Unknown type code: bogus)",
                                               "Expected a type code");
    // An unknown freshness is written and read like the other values. The text "bogus" still
    // throws and does not fall back to it.
    expectJSONWords<PricingFreshness>({{PricingFreshness::fresh, "fresh"},
                                       {PricingFreshness::aging, "aging"},
                                       {PricingFreshness::stale, "stale"},
                                       {PricingFreshness::unknown, "unknown"}},
                                      pricingFreshnessFromString, R"(Unknown PricingFreshness: bogus)",
                                      "Unknown PricingFreshness: 7");
    // The words "series", "sets" and "species" all start with the same letter and name separate
    // stages. A number gets a message that does not repeat it.
    expectJSONWords<SyncStage>({{SyncStage::idle, "idle"},
                                {SyncStage::taxonomy, "taxonomy"},
                                {SyncStage::species, "species"},
                                {SyncStage::series, "series"},
                                {SyncStage::sets, "sets"},
                                {SyncStage::cards, "cards"},
                                {SyncStage::relationships, "relationships"},
                                {SyncStage::variants, "variants"},
                                {SyncStage::images, "images"},
                                {SyncStage::recognition, "recognition"},
                                {SyncStage::indexing, "indexing"},
                                {SyncStage::hydrate, "hydrate"},
                                {SyncStage::completed, "completed"},
                                {SyncStage::failed, "failed"}},
                               syncStageFromString, R"(Unknown sync stage: bogus)", "Sync stage is not a text");
    // The words "completed" and "failed" exist as stages too, but "running" and "cancelled" are
    // found only in the status. The messages name the status, which tells the two apart in an
    // error.
    expectJSONWords<SyncStatus>({{SyncStatus::running, "running"},
                                 {SyncStatus::completed, "completed"},
                                 {SyncStatus::failed, "failed"},
                                 {SyncStatus::cancelled, "cancelled"}},
                                syncStatusFromString, R"(Unknown sync status: bogus)", "Sync status is not a text");
    // The message says only "value" and does not name the enumeration, so the text of such an
    // error does not show which field was wrong.
    expectJSONWords<TypeSymbolMethod>(
        {{TypeSymbolMethod::symbolTemplate, "symbolTemplate"}, {TypeSymbolMethod::fusedFeatures, "fusedFeatures"}},
        typeSymbolMethodFromString, R"(Unknown value: bogus)", "Expected text");
    // The word "hpTypeBadge" is the beginning of "hpTypeBadgeLeading", two different regions, so
    // the reader must not stop at the shorter match. The messages are the general ones again.
    expectJSONWords<TypeSymbolRegion>({{TypeSymbolRegion::headerRow, "headerRow"},
                                       {TypeSymbolRegion::energyCenter, "energyCenter"},
                                       {TypeSymbolRegion::energyTitle, "energyTitle"},
                                       {TypeSymbolRegion::hpTypeBadge, "hpTypeBadge"},
                                       {TypeSymbolRegion::hpTypeBadgeLeading, "hpTypeBadgeLeading"},
                                       {TypeSymbolRegion::artworkCenter, "artworkCenter"}},
                                      typeSymbolRegionFromString, R"(Unknown value: bogus)", "Expected text");
    // The word "ignored" is also an audit resolution. Here it is read by the symbol usage's own
    // reader and fails with the same general messages as the two enumerations above.
    expectJSONWords<TypeSymbolUsage>({{TypeSymbolUsage::reducer, "reducer"},
                                      {TypeSymbolUsage::rankingOnly, "rankingOnly"},
                                      {TypeSymbolUsage::ignored, "ignored"}},
                                     typeSymbolUsageFromString, R"(Unknown value: bogus)", "Expected text");
    // Most words of two parts get an underscore, as in "tcgplayer_mid", but priceCharting is
    // stored as "pricecharting". A mechanical conversion from the C++ name would give
    // "price_charting", so the words have to be listed one by one.
    expectJSONWords<ValuationSourceKind>({{ValuationSourceKind::tcgplayerMarket, "tcgplayer_market"},
                                          {ValuationSourceKind::tcgplayerMid, "tcgplayer_mid"},
                                          {ValuationSourceKind::tcgplayerRange, "tcgplayer_range"},
                                          {ValuationSourceKind::cardmarketTrend, "cardmarket_trend"},
                                          {ValuationSourceKind::cardmarketAverage, "cardmarket_average"},
                                          {ValuationSourceKind::priceCharting, "pricecharting"},
                                          {ValuationSourceKind::manual, "manual"},
                                          {ValuationSourceKind::unavailable, "unavailable"},
                                          {ValuationSourceKind::multiple, "multiple"}},
                                         valuationSourceKindFromString, R"(Unknown ValuationSourceKind: bogus)",
                                         "Unknown ValuationSourceKind: 7");
}

} // namespace
} // namespace tessavane
