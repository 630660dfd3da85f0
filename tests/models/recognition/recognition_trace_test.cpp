/*
 * Checks that a recognition trace and an artwork report compare and hash by value, down to their
 * nested lists, maps and optional parts. A filled sample trace is copied and changed in one place
 * at a time, and the changed copy must differ from the sample. The trace can also take on a footer
 * log, which goes to the trace itself and to its footer part if it has one.
 */
#include "models/recognition/candidate_artwork_report.h"
#include "models/recognition/recognition_trace.h"

#include <gtest/gtest.h>
#include <utility>

namespace tessavane {
namespace {

// Some parts are left unset on purpose for the tests to fill: indexStatus, the second best
// distance and the footer's own log. The footer and the source list for "sv1-025" must stay, since
// tests reach into them directly.
RecognitionTrace recognitionTraceSample()
{
    using Source = CandidateDiscoverySource;
    RecognitionTrace trace{.inputLabel = "scan-1"};
    trace.ocr = {.title = "Pikachu", .hp = 60, .attacks = {"Gnaw"}, .averageConfidence = 0.8};
    trace.discovery = {.likeCount = 2,
                       .mergedCount = 2,
                       .mergedIDs = {"sv1-025", "sv2-030"},
                       .sourcesByID = {{"sv1-025", {Source::nameLike, Source::collectorNumber}}}};
    trace.visual = {.requested = true, .bestDistance = 0.4f};
    trace.candidates = {{.cardID = "sv1-025", .nameMatch = "exact", .discoverySources = {Source::nameLike}},
                        {.cardID = "sv2-030", .nameMatch = "exact"}};
    trace.ranking = {{.cardID = "sv1-025", .metadataScore = 0.9, .combinedScore = 0.85, .confidence = 0.8}};
    trace.timings = {.totalMS = 210};
    trace.footer = FooterIdentityTrace{.rawOCRText = "SVI EN 025/198",
                                       .setCandidatesBeforeTotal = {{.setID = "sv1", .evidence = {"code"}}}};
    trace.footerAcquisitionLog = "pass 1";
    return trace;
}

TEST(RecognitionTraceTest, EveryNestedFieldTakesPartInEqualityAndHashing)
{
    const auto trace = recognitionTraceSample();
    EXPECT_EQ(recognitionTraceSample(), trace);
    EXPECT_EQ(recognitionTraceSample().hashValue(), trace.hashValue());

    auto otherLog = trace;
    otherLog.footerAcquisitionLog = "pass 2";
    auto reordered = trace;
    std::swap(reordered.candidates[0], reordered.candidates[1]);
    auto otherSources = trace;
    // These are the sample's two sources in reverse, so the order in which sources are listed
    // counts, not just which ones are present.
    otherSources.discovery.sourcesByID["sv1-025"] = {CandidateDiscoverySource::collectorNumber,
                                                     CandidateDiscoverySource::nameLike};
    auto otherEvidence = trace;
    otherEvidence.footer->setCandidatesBeforeTotal[0].evidence.clear();
    auto otherDistance = trace;
    // A distance of zero is a measurement and must differ from no measurement.
    otherDistance.visual.secondBestDistance = 0.0f;
    auto withoutIndex = trace;
    // Despite the variable's name, this copy gains an index status. A default VisualIndexCoverage
    // still differs from having none.
    withoutIndex.indexStatus = VisualIndexCoverage{};
    for (const auto* changed : {&otherLog, &reordered, &otherSources, &otherEvidence, &otherDistance, &withoutIndex}) {
        EXPECT_NE(*changed, trace);
        EXPECT_NE(changed->hashValue(), trace.hashValue());
    }
}

TEST(RecognitionTraceTest, FooterAcquisitionLogReachesTheFooterPartWhenThereIsOne)
{
    // The call's result is a trace of its own, and the log has to appear in both places so that a
    // reader of the footer part alone finds it too.
    const auto withFooter = recognitionTraceSample().withFooterAcquisitionLog("footer log");
    EXPECT_EQ(withFooter.footerAcquisitionLog, "footer log");
    EXPECT_EQ(withFooter.footer->acquisitionLog, "footer log");

    auto bare = recognitionTraceSample();
    // Without a footer the log is kept at the top level, and no footer is created just to hold it.
    bare.footer.reset();
    const auto withoutFooter = bare.withFooterAcquisitionLog("footer log");
    EXPECT_EQ(withoutFooter.footerAcquisitionLog, "footer log");
    EXPECT_FALSE(withoutFooter.footer);
}

TEST(CandidateArtworkReportTest, AnUnmeasuredSizeDiffersFromZero)
{
    // The report leaves its width unset, which stands for a size that was not measured. Setting it
    // to zero must change both equality and hash.
    const CandidateArtworkReport report{.cardID = CardID("sv1-025"), .catalogPresent = true, .reason = "missing"};
    auto measured = report;
    measured.width = 0;
    EXPECT_NE(measured, report);
    EXPECT_NE(measured.hashValue(), report.hashValue());
    EXPECT_EQ(CandidateArtworkReport(report).hashValue(), report.hashValue());
}

} // namespace
} // namespace tessavane
