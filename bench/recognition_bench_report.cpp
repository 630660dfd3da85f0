/*
 * Turns the samples of one benchmark run into a printed report, a verdict and benchmark counters.
 * Control enters through recognitionBenchReport, which prints speed, accuracy, misses and
 * per-photo lines in a fixed order and gathers the tally, the ratio of medians and the
 * read-but-lost count into the verdict it returns. The counters are a second step, because they
 * need that verdict. The printing steps keep no state between them: they read the same samples,
 * and the ones that describe cards look them up in the catalog database. A group of faces below
 * its floor is also noted through bench::noteMissedCeiling, so the accuracy step does more than
 * print.
 */
#include "ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "foundation/logging/app_logger.h"
#include "models/recognition/recognition_match_category.h"
#include "recognition_bench.h"
#include "recognition_fixture.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/candidates/candidate_ranking_evidence.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "services/recognition/ocr/card_ocr_service.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/local_visual_card_recognition_service.h"
#include "support/real_catalog/installed_real_catalog.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <map>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Every condition and family with this many faces must reach the group floor.
constexpr std::size_t recognitionBenchGroupMinimumFaces = 20;
// In percent, on the same scale as the tally's share. A group exactly at the floor passes, since
// the test is a strict less-than.
constexpr double recognitionBenchGroupTopOneFloor = 85.0;

// Caps only the detailed listing of misses. The causes, the fetch counts and the number in the
// listing's heading still cover every miss.
constexpr std::size_t recognitionBenchWorstCases = 80;

} // namespace

// ---- Figures ----

double recognitionBenchPercentile(std::vector<double> values, double share)
{
    // Must come before the clamp below: with no values its upper bound would be 0, under the lower
    // bound of 1, which std::clamp does not allow. Callers therefore read 0 as "nothing measured".
    if (values.empty()) {
        return 0;
    }
    // Sorts the by-value copy, so a caller can pass the same vector for several percentiles and
    // keep its own order.
    std::sort(values.begin(), values.end());
    // Nearest rank, counted from 1, with no interpolation: the result is a value that was
    // measured. Of 10 values, share 0.5 gives rank 5, the fifth smallest and so the lower of the
    // two middle ones; share 0.95 gives ceil(9.5) = 10, the largest. With few samples the p95 is
    // simply the slowest one.
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    // The clamp lifts a share of 0 to rank 1 and keeps rounding from stepping past the last value;
    // the minus one turns the rank into an index.
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

namespace {

// The value argument is a callable that takes a sample and returns the figure to summarise, so one
// format serves timings, pass counts and stage metrics alike.
template <typename Value>
void recognitionBenchSpeedLine(const char* label, const std::vector<RecognitionBenchSample>& samples, Value value)
{
    const auto values = recognitionBenchValues(samples, value);
    std::printf("  %-30s %9.1f %9.1f\n", label, recognitionBenchPercentile(values, 0.5),
                recognitionBenchPercentile(values, 0.95));
}

void recognitionBenchPrintSpeed(const std::vector<RecognitionBenchSample>& samples)
{
    // The heading is spaced by hand to fit the column widths in recognitionBenchSpeedLine; change
    // both together.
    std::printf("speed (ms)                         median       p95\n");
    recognitionBenchSpeedLine("photo to top candidate", samples, [](const auto& s) { return s.totalMS(); });
    recognitionBenchSpeedLine("  extraction", samples, [](const auto& s) { return s.extractionMS; });
    recognitionBenchSpeedLine("  enrichment", samples, [](const auto& s) { return s.enrichmentMS; });
    recognitionBenchSpeedLine("plain Tesseract pass", samples, [](const auto& s) { return s.plainPassMS; });
    recognitionBenchSpeedLine("service's Tesseract passes", samples, [](const auto& s) { return s.tesseractMS; });
    // A count, not a time, sent through the same line format: a median of 3 passes prints as 3.0
    // under the millisecond heading.
    recognitionBenchSpeedLine("  (count)", samples,
                              [](const auto& s) { return static_cast<double>(s.tesseractPasses); });
    // An ordered map, so the histogram reads from the fewest passes to the most. Two photos with 1
    // pass and five with 3 print as " 1:2 3:5".
    std::map<int, int> passCounts;
    for (const auto& sample : samples) {
        ++passCounts[sample.tesseractPasses];
    }
    std::printf("photos by the service's Tesseract passes:");
    for (const auto& [passes, photos] : passCounts) {
        std::printf(" %d:%d", passes, photos);
    }
    std::printf("\n");
    // Pairs each label with a pointer to its metrics field, so a new stage needs one more row here
    // and no new printing code. Labels starting with "of which" are parts of the row above and
    // must not be added to it again.
    const std::pair<const char*, double RecognitionStageMetrics::*> stages[] = {
        {"preparation", &RecognitionStageMetrics::preparationMS},
        {"detection", &RecognitionStageMetrics::detectionMS},
        {"correction", &RecognitionStageMetrics::correctionMS},
        {"ocr", &RecognitionStageMetrics::ocrMS},
        {"  of which footer ocr", &RecognitionStageMetrics::footerOCRMS},
        {"parse", &RecognitionStageMetrics::parseMS},
        {"search", &RecognitionStageMetrics::searchMS},
        {"rank", &RecognitionStageMetrics::rankMS},
        {"type symbol", &RecognitionStageMetrics::typeSymbolMS},
        {"phash", &RecognitionStageMetrics::phashMS},
        {"feature print", &RecognitionStageMetrics::featurePrintMS},
        {"region", &RecognitionStageMetrics::regionMS},
        {"fusion", &RecognitionStageMetrics::fusionMS},
        {"enrichment total (metrics)", &RecognitionStageMetrics::totalMS},
    };
    std::printf("stage metrics of the result\n");
    for (const auto& [label, field] : stages) {
        recognitionBenchSpeedLine(label, samples, [field](const auto& s) { return s.metrics.*field; });
    }
    // Holds copies of the samples, grouped by condition; a face without a condition goes under
    // "photo".
    std::map<std::string, std::vector<RecognitionBenchSample>> byCondition;
    for (const auto& sample : samples) {
        byCondition[sample.face.condition ? bench::recognitionFaceConditionName(*sample.face.condition) : "photo"]
            .push_back(sample);
    }
    std::printf("per condition: photo to top (median p95) | plain pass median\n");
    for (const auto& [condition, group] : byCondition) {
        const auto totals = recognitionBenchValues(group, [](const auto& s) { return s.totalMS(); });
        const auto plain = recognitionBenchValues(group, [](const auto& s) { return s.plainPassMS; });
        std::printf("  %-20s %9.1f %9.1f | %9.1f\n", condition.c_str(), recognitionBenchPercentile(totals, 0.5),
                    recognitionBenchPercentile(totals, 0.95), recognitionBenchPercentile(plain, 0.5));
    }
}

// Counts every sample once in the total and again in each group it belongs to, prints the table,
// then checks the floor. The total is returned and becomes the verdict's tally, from which the
// counters and the row's limits take their shares.
RecognitionBenchTally recognitionBenchPrintAccuracy(const std::vector<RecognitionBenchSample>& samples)
{
    RecognitionBenchTally all;
    // The number in the key only orders the sections: 0 row, 1 condition, 2 family, 3 era, 4
    // layout, 5 trait. It also keeps equal names in different sections apart. Within a section,
    // groups print alphabetically.
    std::map<std::pair<int, std::string>, RecognitionBenchTally> groups;
    for (const auto& sample : samples) {
        all.add(sample);
        groups[{0, sample.row}].add(sample);
        // Only faces of the "photo" row are split by condition, so another row's results cannot
        // shift a condition's figures.
        if (sample.face.condition && sample.row == "photo") {
            groups[{1, std::string("  ") + bench::recognitionFaceConditionName(*sample.face.condition)}].add(sample);
        }
        groups[{2, sample.family}].add(sample);
        groups[{3, sample.era}].add(sample);
        if (sample.face.layout) {
            groups[{4, "layout " + *sample.face.layout}].add(sample);
        }
        // A face with two traits counts in both groups, so the trait counts can add up to more
        // than the number of faces.
        for (const auto& trait : sample.face.traits) {
            groups[{5, trait}].add(sample);
        }
        // Gives the harder photos a baseline to set the trait groups against. An empty condition
        // compares unequal here, so such faces stay out.
        if (sample.face.condition == bench::RecognitionFaceCondition::harderPhoto && sample.face.traits.empty()) {
            groups[{5, "no trait"}].add(sample);
        }
    }
    std::printf("accuracy                  n   top-1 exact     top-5   wrong strong  failed  outline on card\n");
    const auto line = [](const std::string& label, const RecognitionBenchTally& tally) {
        // Shows a dash where no face of the group has known corners, which keeps "not measurable"
        // apart from "0 of n".
        const auto onCard =
            tally.withCorners == 0 ? std::string("-") : fmt::format("{}/{}", tally.outlineOnCard, tally.withCorners);
        std::printf("  %-20s %5zu   %7.1f %%   %5.1f %%   %4zu (%4.1f %%)  %4zu  %9s\n", label.c_str(), tally.count,
                    tally.share(tally.topOne), tally.share(tally.topFive), tally.wrongStrong,
                    tally.share(tally.wrongStrong), tally.failed, onCard.c_str());
    };
    line("all", all);
    std::vector<std::string> belowFloor;
    for (const auto& [key, tally] : groups) {
        line(key.second, tally);
        // The rows of section 0 are exempt here; every other section is held to the floor, eras,
        // layouts and traits included. A group of 19 faces is printed but not judged, since one
        // miss there would move its share by more than five points.
        if (key.first != 0 && tally.count >= recognitionBenchGroupMinimumFaces &&
            tally.share(tally.topOne) < recognitionBenchGroupTopOneFloor) {
            belowFloor.push_back(key.second);
        }
    }
    std::string listed;
    for (const auto& group : belowFloor) {
        listed += (listed.empty() ? "" : ", ") + group;
    }
    std::printf("floor: top-1 exact of every condition and family with at least %zu faces at least %.0f %%: %s%s\n",
                recognitionBenchGroupMinimumFaces, recognitionBenchGroupTopOneFloor,
                belowFloor.empty() ? "met" : "MISSED in ", listed.c_str());
    // Noted once for the whole table, however many groups fell short; the line above names them.
    if (!belowFloor.empty()) {
        bench::noteMissedCeiling();
    }
    const auto outlines = std::count_if(samples.begin(), samples.end(), [](const auto& s) { return s.outlineFound; });
    std::printf("card outline found: %zu of %zu\n", static_cast<std::size_t>(outlines), samples.size());
    // An empty outlineOnCard means there was nothing to compare the outline with, while false
    // means it was compared and lay off the card. Only samples holding a value enter this count,
    // which is the denominator for the lines below.
    const auto withCorners =
        std::count_if(samples.begin(), samples.end(), [](const auto& s) { return s.outlineOnCard.has_value(); });
    if (withCorners > 0) {
        const auto onCard = std::count_if(samples.begin(), samples.end(),
                                          [](const auto& s) { return s.outlineOnCard.value_or(false); });
        std::printf("card outline on the true corners: %zu of %zu\n", static_cast<std::size_t>(onCard),
                    static_cast<std::size_t>(withCorners));
        // Sideways cards apart: the turn is a guess there until the text settles it.
        const auto sideways = [](const RecognitionBenchSample& s) {
            // An odd number of turns to upright means the card lies on its side; 0 and 2 leave it
            // standing or upside down. Faces without known corners are never counted as sideways.
            return s.face.corners && recognitionBenchUprightTurns(*s.face.corners) % 2 == 1;
        };
        const auto upright = [](const RecognitionBenchSample& s) { return s.upright.value_or(false); };
        std::printf("card straightened the right way up: %zu of %zu, lying sideways %zu of %zu\n",
                    static_cast<std::size_t>(std::ranges::count_if(samples, upright)),
                    static_cast<std::size_t>(withCorners),
                    static_cast<std::size_t>(
                        std::ranges::count_if(samples, [&](const auto& s) { return sideways(s) && upright(s); })),
                    static_cast<std::size_t>(std::ranges::count_if(samples, sideways)));
    }
    return all;
}

} // namespace

// "7", "007" and "TG07" name the same printed number once the zeros are gone.
std::string recognitionBenchNumberKey(std::string number)
{
    // Taken by value, so the spaces can be removed in place; "TG 07" and "TG07" then give the same
    // key.
    std::erase_if(number, [](char c) { return c == ' '; });
    // Searches for the first character other than zero, starting at the first digit. If there is
    // no digit, the inner search gives npos, and a search from npos finds nothing, so this is
    // harmless before the check below.
    const auto digits = number.find_first_not_of("0", number.find_first_of("0123456789"));
    const auto start = number.find_first_of("0123456789");
    // Text before the first digit is kept and only the zeros after it go: "007" becomes "7" and
    // "TG07" becomes "TG7". A number of zeros alone, such as "000", keeps one and becomes "0".
    // Text without a digit comes back with just its spaces removed.
    return start == std::string::npos
               ? number
               : number.substr(0, start) + (digits == std::string::npos ? "0" : number.substr(digits));
}

namespace {

// Where a miss went wrong, judged from what extraction read against the face's own card.
std::string recognitionBenchCause(const RecognitionBenchSample& sample, const RecognitionCatalogRow* truth)
{
    // The checks run from the earliest step to the latest and the first that fits wins, so each
    // miss has exactly one cause. Moving one changes how the misses are shared out: a photo
    // without an outline would otherwise be blamed on its misread number.
    if (!sample.error.empty()) {
        return "failed";
    }
    // Limited to these two rows; a miss in any other row goes on to the later checks even if no
    // outline was found.
    if ((sample.row == "photo" || sample.row == "harder") && !sample.outlineFound) {
        return "no card outline found";
    }
    // Compares an optional with false, so it holds only when the outline was checked and found off
    // the card. Unknown corners pass on to the next check.
    if (sample.outlineOnCard == false) {
        return "card outline off the card";
    }
    if (!truth) {
        return "card not in the catalog";
    }
    // The name must match the catalog's exactly, whereas the numbers below are compared by key, so
    // "007" read for "7" still counts as right.
    const bool nameRight = sample.readName && *sample.readName == truth->name;
    if (!sample.readNumber) {
        return nameRight ? "number unread, name right" : "number and name unread or wrong";
    }
    // A catalog card without a collector number can never be matched, so any number read for it is
    // reported as misread.
    const bool numberRight = truth->collectorNumber && recognitionBenchNumberKey(*sample.readNumber) ==
                                                           recognitionBenchNumberKey(*truth->collectorNumber);
    if (!numberRight) {
        return nameRight ? "number misread, name right" : "number and name misread";
    }
    // With both number and name right, reading did its part and the fault lies in what came after
    // it.
    return nameRight ? "read right, ranked wrong" : "number right, name wrong";
}

void recognitionBenchPrintCauses(const std::vector<RecognitionBenchSample>& samples, RecognitionCatalogStore& catalog)
{
    std::map<std::string, std::map<std::string, int>> causes;
    for (const auto& sample : samples) {
        if (sample.topOne()) {
            continue;
        }
        const auto rows = catalog.recognitionRows({CardID(sample.face.cardID)});
        const auto cause = recognitionBenchCause(sample, rows.empty() ? nullptr : &rows.front());
        // Each miss is counted twice on its cause's line, once under its row and once under its
        // family, so the figures there add up to twice the misses.
        ++causes[cause][sample.row];
        ++causes[cause][sample.family];
    }
    std::printf("misses by cause (count: per condition and family)\n");
    for (const auto& [cause, counts] : causes) {
        std::string detail;
        for (const auto& [group, count] : counts) {
            detail += fmt::format(" {}={}", group, count);
        }
        std::printf("  %-34s%s\n", cause.c_str(), detail.c_str());
    }
}

// The catalog card's attack names, beside what was read of them.
std::string recognitionBenchAttacksOf(RecognitionCatalogStore& catalog, const std::string& id)
{
    const auto rows = catalog.recognitionRows({CardID(id)});
    return rows.empty() || rows.front().attackNames.empty()
               ? std::string()
               : fmt::format(" attacks=[{}]", fmt::join(rows.front().attackNames, " | "));
}

void recognitionBenchPrintWorst(const std::vector<RecognitionBenchSample>& samples, SQLiteDatabase& database)
{
    // Pointers into the caller's vector, which avoids copying the samples; they hold because that
    // vector is not changed while this function runs.
    std::vector<const RecognitionBenchSample*> misses;
    for (const auto& sample : samples) {
        if (!sample.topOne()) {
            misses.push_back(&sample);
        }
    }
    // Wrong strong firsts first, then the misses whose own card is not even among the first five.
    std::stable_sort(misses.begin(), misses.end(), [](const auto* a, const auto* b) {
        // False sorts before true, hence the negation: a wrong strong first gives false and leads.
        // Within each half, a card outside the first five gives false and precedes one inside. The
        // sort is stable, so equal cases keep the order of the samples and two runs stay
        // comparable.
        return std::pair(!a->wrongStrong(), a->topFive()) < std::pair(!b->wrongStrong(), b->topFive());
    });
    RecognitionCatalogStore catalog(database);
    const auto describe = [&](const std::string& id) {
        const auto rows = catalog.recognitionRows({CardID(id)});
        // A candidate or true card may have no row in this catalog; its identifier is still
        // printed, so the line stays usable.
        if (rows.empty()) {
            return id + " (not in the catalog)";
        }
        const auto& row = rows.front();
        return fmt::format("{} [{} {}/{} {}]", id, row.name, recognitionBenchShown(row.collectorNumber),
                           row.setTotal ? std::to_string(*row.setTotal) : "-", row.setName);
    };
    recognitionBenchPrintCauses(samples, catalog);
    std::printf("worst cases (%zu misses)\n", misses.size());
    for (std::size_t index = 0; index < misses.size() && index < recognitionBenchWorstCases; ++index) {
        const auto& sample = *misses[index];
        const auto traits = sample.face.traits.empty() && !sample.face.layout
                                ? std::string()
                                : fmt::format(" [{}{}{}]", sample.face.layout.value_or(""),
                                              sample.face.layout && !sample.face.traits.empty() ? " " : "",
                                              fmt::join(sample.face.traits, " "));
        std::printf("  %s %s/%s/%s%s\n    truth %s%s\n    read  %s\n", sample.face.file.filename().c_str(),
                    sample.row.c_str(), sample.family.c_str(), sample.era.c_str(), traits.c_str(),
                    describe(sample.face.cardID).c_str(),
                    recognitionBenchAttacksOf(catalog, sample.face.cardID).c_str(),
                    sample.error.empty() ? sample.read.c_str() : sample.error.c_str());
        // An unknown upright value counts as true here, so the remark appears only when the card
        // was known to be turned wrongly. The summary in recognitionBenchPrintAccuracy takes
        // unknown as false instead, since it counts proven successes.
        std::printf("    got   %s %.3f, %s%s%s\n", std::string(toString(sample.category)).c_str(), sample.confidence,
                    recognitionBenchFetchOf(sample).c_str(), sample.outlineFound ? "" : ", no card outline",
                    sample.upright.value_or(true) ? "" : ", straightened the wrong way up");
        for (std::size_t rank = 0; rank < sample.candidates.size() && rank < 3; ++rank) {
            std::printf("      %zu. %s\n", rank + 1, describe(sample.candidates[rank]).c_str());
        }
    }
}

// Of every miss, whether its own card was among the candidates at all: a card never fetched cannot be ranked first.
void recognitionBenchPrintFetches(const std::vector<RecognitionBenchSample>& samples)
{
    std::size_t misses = 0;
    std::map<std::size_t, std::size_t> places;
    for (const auto& sample : samples) {
        if (sample.topOne()) {
            continue;
        }
        ++misses;
        // Empty when the card was not among the candidates; such a miss adds to the total but to
        // no place.
        if (const auto place = sample.placeOfCard()) {
            ++places[*place];
        }
    }
    std::size_t fetched = 0;
    std::string byPlace;
    for (const auto& [place, count] : places) {
        fetched += count;
        byPlace += fmt::format(" {}:{}", place, count);
    }
    // The subtraction cannot wrap, because places are counted for misses only. Six misses with
    // places 2, 2 and 7 print as fetched for 3 (by place 2:2 7:1), not fetched for 3.
    std::printf("misses %zu: the right card fetched for %zu (by place%s), not fetched for %zu\n", misses, fetched,
                byPlace.empty() ? " -" : byPlace.c_str(), misses - fetched);
}

// One line per photo, for comparing two runs photo by photo: right or missed, the first candidate, its grade and
// what was read.
void recognitionBenchPrintPerPhoto(const std::vector<RecognitionBenchSample>& samples)
{
    std::printf("per photo (right or missed, first, grade, read; of a miss, whether its card was fetched)\n");
    for (const auto& sample : samples) {
        // The strings built inside the call live until printf returns, so their c_str pointers are
        // valid there; they must not be stored for later. A failed scan shows its error where the
        // read text would stand.
        std::printf("  photo %s %s %s %s %s%s\n", sample.face.file.filename().c_str(),
                    sample.topOne() ? "right" : "missed",
                    sample.candidates.empty() ? "-" : sample.candidates.front().c_str(),
                    std::string(toString(sample.category)).c_str(),
                    sample.error.empty() ? sample.read.c_str() : sample.error.c_str(),
                    sample.topOne() ? "" : ("; " + recognitionBenchFetchOf(sample)).c_str());
    }
}

} // namespace

// 0 when there was no face or the scan failed.
double recognitionBenchColdFirstMS(const std::optional<RecognitionBenchSample>& coldFirst)
{
    // The result alone cannot tell a missing scan from a failed one;
    // recognitionBenchPrintColdFirst keeps the two apart in the printed report.
    return coldFirst && coldFirst->error.empty() ? coldFirst->totalMS() : 0;
}

namespace {

// Beside the warm figures, never among them: a collector's first scan after launch waits this long.
void recognitionBenchPrintColdFirst(const std::optional<RecognitionBenchSample>& coldFirst)
{
    if (!coldFirst) {
        return;
    }
    if (!coldFirst->error.empty()) {
        std::printf("cold first scan: failed: %s\n", coldFirst->error.c_str());
        return;
    }
    std::printf("cold first scan (ms): photo to top candidate %.1f (extraction %.1f, enrichment %.1f), plain "
                "Tesseract pass %.1f\n",
                coldFirst->totalMS(), coldFirst->extractionMS, coldFirst->enrichmentMS, coldFirst->plainPassMS);
}

} // namespace

// Expects the warm samples and the cold first scan separately, so the slow first scan does not
// enter the medians. The database must be the one the samples were recognised against, or cards
// would be described from another catalog.
RecognitionBenchVerdict recognitionBenchReport(const std::vector<RecognitionBenchSample>& samples,
                                               const std::optional<RecognitionBenchSample>& coldFirst,
                                               SQLiteDatabase& database)
{
    recognitionBenchPrintSpeed(samples);
    recognitionBenchPrintColdFirst(coldFirst);
    RecognitionBenchVerdict verdict;
    verdict.tally = recognitionBenchPrintAccuracy(samples);
    const auto plain =
        recognitionBenchPercentile(recognitionBenchValues(samples, [](const auto& s) { return s.plainPassMS; }), 0.5);
    const auto total =
        recognitionBenchPercentile(recognitionBenchValues(samples, [](const auto& s) { return s.totalMS(); }), 0.5);
    // The ratio of two medians, not the median of each photo's ratio: 1200 ms against a plain pass
    // of 400 ms gives 3.0. It stays 0 when no plain pass was timed, which avoids a division by
    // zero. recognitionBenchPrintLimits holds this figure against the speed ceiling.
    verdict.medianRatio = plain > 0 ? total / plain : 0;
    recognitionBenchPrintWorst(samples, database);
    recognitionBenchPrintFetches(samples);
    verdict.readButLost = recognitionBenchPrintReadButLost(samples, database);
    recognitionBenchPrintPerPhoto(samples);
    return verdict;
}

// Takes the verdict that recognitionBenchReport returned for these same samples. The prefix keeps
// several catalogs apart in one state: an equal prefix would overwrite the earlier row's counters.
void recognitionBenchCounters(benchmark::State& state, const std::vector<RecognitionBenchSample>& samples,
                              const std::optional<RecognitionBenchSample>& coldFirst,
                              const RecognitionBenchVerdict& verdict, const std::string& prefix)
{
    const auto totals = recognitionBenchValues(samples, [](const auto& s) { return s.totalMS(); });
    state.counters[prefix + "median_ms"] = recognitionBenchPercentile(totals, 0.5);
    state.counters[prefix + "p95_ms"] = recognitionBenchPercentile(totals, 0.95);
    state.counters[prefix + "cold_first_ms"] = recognitionBenchColdFirstMS(coldFirst);
    state.counters[prefix + "plain_pass_ms"] =
        recognitionBenchPercentile(recognitionBenchValues(samples, [](const auto& s) { return s.plainPassMS; }), 0.5);
    state.counters[prefix + "per_plain_pass"] = verdict.medianRatio;
    state.counters[prefix + "top1_pct"] = verdict.tally.share(verdict.tally.topOne);
    state.counters[prefix + "top5_pct"] = verdict.tally.share(verdict.tally.topFive);
    state.counters[prefix + "wrong_strong_pct"] = verdict.tally.share(verdict.tally.wrongStrong);
    state.counters[prefix + "faces"] = static_cast<double>(samples.size());
    // A plain count, unlike the percentages above. Samples with unknown corners are not in it, so
    // dividing it by the faces counter understates the share.
    const auto onCard =
        std::count_if(samples.begin(), samples.end(), [](const auto& s) { return s.outlineOnCard.value_or(false); });
    state.counters[prefix + "outline_on_card"] = static_cast<double>(onCard);
}

} // namespace tessavane
