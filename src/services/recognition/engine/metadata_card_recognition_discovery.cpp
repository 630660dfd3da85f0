#include "data/database/sqlite_error.h"
#include "data/repositories/recognition_catalog_repository.h"
#include "data/stores/recognition/recognition_row_accumulator.h"
#include "foundation/errors/app_error.h"
#include "models/catalog/card_family.h"
#include "models/catalog/card_name_suffix_logo.h"
#include "models/catalog/collector_number_parser.h"
#include "models/catalog/text_normalizer.h"
#include "models/recognition/scan_metadata_normalizer.h"
#include "services/recognition/candidates/move_name_match.h"
#include "services/recognition/candidates/ranking_weights.h"
#include "services/recognition/engine/candidate_discovery_rules.h"
#include "services/recognition/engine/collector_number_misread.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <unordered_set>

namespace tessavane {
namespace {

// The two error lines of a failed candidate query; a database error adds its diagnostic description.
void discoveryLogQueryFailure(const AppLogger& log, const std::exception& error)
{
    log.error("[Scan] candidate-query-failed error=" + describeError(error));
    if (const auto* database = dynamic_cast<const SQLiteError*>(&error)) {
        log.error(database->diagnosticDescription());
    }
}

void discoveryStartWarnings(EnrichmentState& state, const OCRCardResult& ocr)
{
    if (state.catalogCounts.cards == 0) {
        state.addWarning(RecognitionWarning::catalogEmpty);
    }
    if (CandidateDiscoveryRules::isWeakOCR(ocr)) {
        state.addWarning(RecognitionWarning::weakOCR);
    }
}

// How many catalog printings carry the number; none when the catalog cannot be asked.
std::int64_t discoveryPrintingsNumbered(RecognitionCatalogRepository& catalog, const std::string& number)
{
    ExtractedCardMetadata numberOnly;
    numberOnly.collectorNumber = number;
    try {
        return catalog.recognitionMatchBreakdown(numberOnly).number;
    } catch (const std::exception&) {
        return 0;
    }
}

// Whether a printing bearing the name read carries the number with the total read; false when the catalog cannot be
// asked.
bool discoveryNamedPrintingNumbered(RecognitionCatalogRepository& catalog, const std::string& name,
                                    const std::string& number, const std::string& total)
{
    ExtractedCardMetadata probe;
    probe.probableName = name;
    probe.collectorNumber = number;
    probe.setTotal = total;
    const auto key = TextNormalizer::titleKey(name);
    try {
        const auto rows = catalog.generalRecognitionPool(probe, CandidateDiscoveryRules::candidateLimit(probe)).rows;
        return std::ranges::any_of(rows, [&](const RecognitionCatalogRow& row) {
            return row.collectorNumber && row.setTotal &&
                   CollectorNumberParser::numbersMatch(number, *row.collectorNumber) &&
                   CollectorNumberParser::totalsMatch(total, *row.setTotal) &&
                   TextNormalizer::titleSimilarity(key, TextNormalizer::titleKey(row.name)) >=
                       RankingWeights::exactNameSimilarity;
        });
    } catch (const std::exception&) {
        return false;
    }
}

// A number read with letters glued before its digits ("EFEW093") that no printing carries is the number its digits
// are, when a printing of the name read carries those digits with the total read: the letters were the set code and
// the language mark beside it. Without the name and total to confirm them, the digits alone ("1" of "EE1") would name
// hundreds of cards.
void discoveryWithoutGluedLetters(ExtractedCardMetadata& metadata, RecognitionCatalogRepository& catalog)
{
    const auto& number = metadata.collectorNumber;
    const auto digits = number ? CollectorNumberMisread::digitsAfterGluedLetters(*number) : std::nullopt;
    const auto& name = metadata.probableName;
    if (!digits || !name || CardClassificationLexicon::isGenericTitle(*name) || !metadata.setTotal ||
        discoveryPrintingsNumbered(catalog, *number) > 0 ||
        !discoveryNamedPrintingNumbered(catalog, *name, *digits, *metadata.setTotal)) {
        return;
    }
    if (metadata.energyFooter && metadata.energyFooter->collectorNumber == number) {
        metadata.energyFooter->collectorNumber = digits;
    }
    metadata.collectorNumber = digits;
}

// A number read that no printing bears is read again as the printing the other reads point to among those it may
// have been read from: a lettered number one letter off ("SWSM516" for SWSH516), or a number and total whose slash was
// lost ("2392" for 23/92). The name beside it is often covered or misread past finding, so the moves, the hit points
// or the name read must hold the printing. Whether the number was read again.
// With no number read, a lettered number a footer line holds whole, set aside with the line it was read on (a promo's
// "SWSH174" beside marks of the artwork), taken where one printing bears it and the other reads hold that printing.
bool discoveryNumberFromTheLines(ExtractedCardMetadata& metadata, RecognitionCatalogRepository& catalog,
                                 const std::vector<std::string>& footerLines)
{
    if (metadata.collectorNumber) {
        return false;
    }
    std::optional<RecognitionCatalogRow> found;
    for (const auto& number : CollectorNumberMisread::letteredNumbersInTheLines(footerLines)) {
        const auto parts = CollectorNumberMisread::letteredNumberParts(number);
        std::vector<RecognitionCatalogRow> rows;
        try {
            rows = catalog.recognitionRowsLetteredWithDigits(parts->first, parts->second,
                                                             CandidateDiscoveryRules::mostNumberedWithTotal);
        } catch (const std::exception&) {
            return false;
        }
        auto row = CollectorNumberMisread::printingNumbered(metadata, number, rows);
        if (!row) {
            continue;
        }
        if (found && found->id != row->id) {
            return false;
        }
        found = std::move(row);
    }
    if (!found) {
        return false;
    }
    metadata = CollectorNumberMisread::numberedAs(std::move(metadata), *found);
    return true;
}

bool discoveryNumberReadAgain(ExtractedCardMetadata& metadata, RecognitionCatalogRepository& catalog)
{
    const auto number = metadata.collectorNumber;
    const auto lettered = number ? CollectorNumberMisread::letteredNumberParts(*number) : std::nullopt;
    const auto slashLost = CollectorNumberMisread::readingsWithTheSlashLost(metadata);
    if ((!lettered && slashLost.empty()) || discoveryPrintingsNumbered(catalog, *number) > 0) {
        return false;
    }
    constexpr auto asked = CandidateDiscoveryRules::mostNumberedWithTotal;
    std::vector<RecognitionCatalogRow> rows;
    try {
        if (lettered) {
            rows = catalog.recognitionRowsLetteredWithDigits(lettered->first, lettered->second, asked);
        }
        for (const auto& [printed, total] : slashLost) {
            auto numbered = catalog.recognitionRowsNumberedWithTotal(printed, total, asked);
            rows.insert(rows.end(), std::make_move_iterator(numbered.begin()), std::make_move_iterator(numbered.end()));
        }
    } catch (const std::exception&) {
        // The number is then kept as read, as when no printing fits.
        return false;
    }
    const auto row = CollectorNumberMisread::printingTheReadsPointTo(metadata, rows);
    if (!row) {
        return false;
    }
    metadata = CollectorNumberMisread::numberedAs(std::move(metadata), *row);
    if (metadata.energyFooter && metadata.energyFooter->collectorNumber == number) {
        metadata.energyFooter->collectorNumber = metadata.collectorNumber;
    }
    return true;
}

// Whether the row bears about the name read (its title key given): a name misread by a letter or two still names the
// card. A name read with its logo glued on or misread ("PikachuY", "Metang@x") is borne by the printings of that name
// with that logo.
bool discoveryRowBearsTheName(const RecognitionCatalogRow& row, const std::string& name,
                              const TextNormalizer::TitleKey& key)
{
    const auto similarity = std::max(TextNormalizer::titleSimilarity(key, TextNormalizer::titleKey(row.name)),
                                     CardNameSuffixLogo::nearMissSimilarity(name, row.name).value_or(0));
    return similarity >= RankingWeights::fuzzyNameSimilarity;
}

// Whether some row bears about the name read: a name bar misread past recognising ("Sage 2" for a VMAX's) finds only
// rows that hold its letters elsewhere.
bool discoveryRowsBearTheName(const std::vector<RecognitionCatalogRow>& rows, const std::string& name)
{
    const auto key = TextNormalizer::titleKey(name);
    return std::ranges::any_of(
        rows, [&](const RecognitionCatalogRow& row) { return discoveryRowBearsTheName(row, name, key); });
}

constexpr std::size_t discoveryNearestNames = 3;

// The metadata as the nearest name would have been read: with the number read, whose printing of that name comes
// first when the number is right, and without it, as a number read beside a misread name may be as wrong and its
// other cards would crowd the name's printings out of the room.
std::vector<ExtractedCardMetadata> discoveryNearestNameProbes(const ExtractedCardMetadata& metadata,
                                                              const std::string& nearest)
{
    auto withNumber = metadata;
    withNumber.probableName = nearest;
    auto withoutNumber = withNumber;
    withoutNumber.collectorNumber.reset();
    withoutNumber.setTotal.reset();
    withoutNumber.energyFooter.reset();
    if (!metadata.collectorNumber) {
        return {std::move(withoutNumber)};
    }
    return {std::move(withNumber), std::move(withoutNumber)};
}

// A name read broken into pieces ("L uct ario ex"), as an outlined or light print can be, with its pieces joined
// and its logo kept apart ("Luctario ex"); nothing for a name of one piece.
std::optional<std::string> discoveryPiecesJoined(const std::string& name)
{
    auto [base, suffix] = ScanMetadataNormalizer::splitMechanicSuffix(ScanMetadataNormalizer::normalizeTitle(name));
    if (base.find(' ') == std::string::npos) {
        return std::nullopt;
    }
    std::erase(base, ' ');
    return suffix ? base + " " + *suffix : base;
}

// The catalog's names nearest a name read; of one read with a logo glued to it ("BulbasauraV)"), also those nearest
// it with the logo set apart, as a name with a logo is near only names with that logo, and of one read in pieces,
// those nearest it joined, as every blank between pieces counts as a letter misread.
std::vector<std::string> discoveryNamesNearest(const std::string& name, RecognitionCatalogRepository& catalog)
{
    auto nearest = catalog.namesNearest(name, RankingWeights::fuzzyNameSimilarity, discoveryNearestNames);
    for (const auto& form : {CardNameSuffixLogo::withGluedLogoApart(name), discoveryPiecesJoined(name)}) {
        if (!form) {
            continue;
        }
        for (auto& near : catalog.namesNearest(*form, RankingWeights::fuzzyNameSimilarity, discoveryNearestNames)) {
            if (std::ranges::find(nearest, near) == nearest.end()) {
                nearest.push_back(std::move(near));
            }
        }
    }
    return nearest;
}

// A name misread by a letter or two ("Miraidan ex") is borne by no card and finds none, or only cards holding some
// of its letters elsewhere. Every card's name is one of the catalog's: the printings of the catalog's names nearest
// to it come first, found as the name read right would have found them, then what the misread name found. The name
// read stays as read, so the ranking weighs it as the near match it is.
void discoveryRowsOfTheNearestNames(EnrichmentState& state, RecognitionCatalogRepository& catalog,
                                    const CardCandidateSearchService& searcher)
{
    const auto& metadata = state.workingMetadata;
    const auto& name = metadata.probableName;
    if (!name || CardClassificationLexicon::isGenericTitle(*name) ||
        discoveryRowsBearTheName(state.candidateRows, *name)) {
        return;
    }
    const auto names = discoveryNamesNearest(*name, catalog);
    const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(state.candidateLimit, 0));
    const auto setID = metadata.energyFooter ? metadata.energyFooter->mappedSetID : std::nullopt;
    std::vector<RecognitionCatalogRow> rows;
    std::unordered_set<std::string> placed;
    const auto place = [&](RecognitionCatalogRow row) {
        if (rows.size() < limit && placed.insert(row.id.rawValue()).second) {
            rows.push_back(std::move(row));
        }
    };
    for (const auto& nearest : names) {
        for (const auto& probe : discoveryNearestNameProbes(metadata, nearest)) {
            const auto pool = searcher.candidatePool(probe, state.candidateLimit);
            for (auto& row : catalog.mergeSameNameSiblings(probe, pool.rows, setID, state.candidateLimit)) {
                if (row.name == nearest) {
                    place(std::move(row));
                }
            }
        }
    }
    if (rows.empty()) {
        return;
    }
    for (auto& row : state.candidateRows) {
        place(std::move(row));
    }
    state.candidateRows = std::move(rows);
}

constexpr std::int64_t discoveryMostRowsByMoves = 16;

// When the name read finds no card bearing it, or neither the number nor a name was read, the cards whose moves were
// read come first; the rows found by the number or by letters of the misread name stay behind them, within the
// limit. A number read beside a name no card bears is as doubtful as the name.
void discoveryRowsByMovesAhead(EnrichmentState& state, RecognitionCatalogRepository& catalog)
{
    const auto& metadata = state.workingMetadata;
    const auto& name = metadata.probableName;
    if (metadata.attackNames.empty() || (name && discoveryRowsBearTheName(state.candidateRows, *name)) ||
        (metadata.collectorNumber && !name)) {
        return;
    }
    // Beside a number read they take at most half the room: the number may be right where the name is not.
    const auto room =
        metadata.collectorNumber ? std::max<std::int64_t>(state.candidateLimit / 2, 1) : state.candidateLimit;
    auto rows = catalog.recognitionRowsSharingMoves(metadata.attackNames, std::min(discoveryMostRowsByMoves, room));
    if (rows.empty()) {
        return;
    }
    state.rowsFoundByMoves = rows.size();
    state.rowsAhead = rows.size();
    std::unordered_set<std::string> placed;
    for (const auto& row : rows) {
        placed.insert(row.id.rawValue());
    }
    for (auto& row : state.candidateRows) {
        if (static_cast<std::int64_t>(rows.size()) >= state.candidateLimit) {
            break;
        }
        if (!placed.contains(row.id.rawValue())) {
            rows.push_back(std::move(row));
        }
    }
    state.candidateRows = std::move(rows);
}

using DiscoveryRowTest = std::function<bool(const RecognitionCatalogRow&)>;

// The name read without a logo misread after it ("Charmeleon YIZ£5E", "SprigatitoYSTAJR"): the logo's marks match no
// name.
std::string discoveryNameAsPrinted(const std::string& name)
{
    return CardNameSuffixLogo::stemOfLogoMisread(name).value_or(name);
}

// Every row of those found that the read fits. A search cut at `asked` rows may have left others out that fit as
// well: then none.
std::vector<RecognitionCatalogRow> discoveryEveryOneFitting(std::vector<RecognitionCatalogRow> found,
                                                            std::int64_t asked, const DiscoveryRowTest& fits)
{
    if (static_cast<std::int64_t>(found.size()) >= asked) {
        return {};
    }
    std::erase_if(found, [&](const RecognitionCatalogRow& row) { return !fits(row); });
    return found;
}

// The one row of those found that the read fits, none when none or several do.
std::optional<RecognitionCatalogRow> discoveryTheOneFitting(std::vector<RecognitionCatalogRow> found,
                                                            std::int64_t asked, const DiscoveryRowTest& fits)
{
    auto fitting = discoveryEveryOneFitting(std::move(found), asked, fits);
    return fitting.size() == 1 ? std::optional(std::move(fitting.front())) : std::nullopt;
}

// The one printing bearing the name read, or a name a letter or two from it, with the number and total read. Cards
// of a dozen sets share a number and total (the trainer kits' "4/30"), and a common name has more printings than the
// search keeps: the printing bearing both is found whatever either brings besides.
std::optional<RecognitionCatalogRow> discoveryNamedAndNumbered(const ExtractedCardMetadata& metadata,
                                                               RecognitionCatalogRepository& catalog)
{
    const auto& name = metadata.probableName;
    if (!name || CardClassificationLexicon::isGenericTitle(*name) || !metadata.collectorNumber || !metadata.setTotal) {
        return std::nullopt;
    }
    const auto key = TextNormalizer::titleKey(*name);
    constexpr auto asked = CandidateDiscoveryRules::mostNumberedWithTotal;
    return discoveryTheOneFitting(
        catalog.recognitionRowsNumberedWithTotal(*metadata.collectorNumber, *metadata.setTotal, asked), asked,
        [&](const RecognitionCatalogRow& row) { return discoveryRowBearsTheName(row, *name, key); });
}

bool discoveryCarriesEveryMove(const RecognitionCatalogRow& row, const std::vector<std::string>& moves)
{
    return std::ranges::all_of(moves, [&](const std::string& move) { return moveNameFound(move, row); });
}

// The cards carrying the moves (of the name and hit points when given), asked of the catalog; none when more than a
// few do.
std::vector<RecognitionCatalogRow> discoveryEveryOneCarrying(RecognitionCatalogRepository& catalog,
                                                             const std::vector<std::string>& moves,
                                                             const std::optional<std::string>& name,
                                                             std::optional<std::int64_t> hp)
{
    constexpr auto asked = CandidateDiscoveryRules::rowsTellingOneApart;
    return discoveryEveryOneFitting(
        catalog.recognitionRowsCarryingMoves(moves, name, hp, asked), asked,
        [&](const RecognitionCatalogRow& row) { return discoveryCarriesEveryMove(row, moves); });
}

// The catalog's names a move misread is asked as, the most alike first.
constexpr std::size_t discoveryNearestMoves = 2;

struct DiscoveryMoveCarriers {
    // The move as the catalog prints it, or as read where a card carries it so.
    std::string move;
    std::vector<RecognitionCatalogRow> rows;
};

// The cards carrying the move read, found by the move as read or, where no card carries that, by the catalog's move
// name nearest it: the ranking counts "Peybeam" as Psybeam, which the catalog asked word for word finds no card for.
// None when neither finds a card carrying it; a few rows only, enough to tell whether one card alone does.
std::optional<DiscoveryMoveCarriers> discoveryCarriersOfTheMove(const std::string& read,
                                                                RecognitionCatalogRepository& catalog)
{
    const auto carriers = [&](const std::string& move) -> std::optional<DiscoveryMoveCarriers> {
        const std::vector moves{move};
        auto rows = catalog.recognitionRowsCarryingMoves(moves, std::nullopt, std::nullopt,
                                                         CandidateDiscoveryRules::rowsTellingOneApart);
        if (std::ranges::none_of(rows, [&](const auto& row) { return discoveryCarriesEveryMove(row, moves); })) {
            return std::nullopt;
        }
        return DiscoveryMoveCarriers{move, std::move(rows)};
    };
    if (auto asRead = carriers(read)) {
        return asRead;
    }
    for (const auto& spelled : catalogMovesNamedBy(read, *catalog.catalogMoveNames(), discoveryNearestMoves)) {
        if (auto found = carriers(spelled)) {
            return found;
        }
    }
    return std::nullopt;
}

// The one or two printings of the name read carrying the moves with the hit points read, or of any name where no card
// bears the name read.
std::vector<RecognitionCatalogRow> discoveryPrintingsCarrying(const ExtractedCardMetadata& metadata,
                                                              const std::vector<std::string>& carried,
                                                              RecognitionCatalogRepository& catalog)
{
    if (carried.empty()) {
        return {};
    }
    const auto& name = metadata.probableName;
    const auto hp = usesHP(metadata.resolvedFamily()) ? metadata.hp : std::nullopt;
    std::vector<RecognitionCatalogRow> named;
    bool nameBorneByNone = !name || CardClassificationLexicon::isGenericTitle(*name);
    if (!nameBorneByNone) {
        // Printings of the name carrying the same moves come together: what else was read or their pictures tell
        // them apart, which neither can for a printing never fetched. A name misread past every card's ("Quaxly2x")
        // stands for the catalog's names nearest it.
        named = discoveryEveryOneCarrying(catalog, carried, discoveryNameAsPrinted(*name), hp);
        if (named.empty() && catalog.recognitionRowsNamed(*name, 1).empty()) {
            nameBorneByNone = true;
            for (const auto& nearest : discoveryNamesNearest(*name, catalog)) {
                for (auto& row : discoveryEveryOneCarrying(catalog, carried, nearest, hp)) {
                    named.push_back(std::move(row));
                }
            }
        }
    }
    if (named.empty() && nameBorneByNone && hp) {
        // With no name to go by, the one or two cards of any name carrying the moves with the hit points read.
        named = discoveryEveryOneCarrying(catalog, carried, std::nullopt, hp);
    }
    return named;
}

// The printings the moves read single out: one carrying a move no other card carries in the catalog, one carrying
// every move read that some card carries when no other does, and the one or two printings of the name read carrying
// those moves with the hit points read, or of any name where no card bears the name read. An ability read is a move as
// an attack is, its badge misread or not. A move misread by a letter stands for the catalog's move nearest it; one
// misread past that carries no weight either way.
std::vector<RecognitionCatalogRow> discoveryCarryingTheMoves(const ExtractedCardMetadata& metadata,
                                                             RecognitionCatalogRepository& catalog)
{
    std::vector<RecognitionCatalogRow> singled;
    const auto keep = [&](std::optional<RecognitionCatalogRow> row) {
        if (row) {
            singled.push_back(std::move(*row));
        }
    };
    std::vector<std::string> carried;
    const auto read = movesReadPastTheirBadges(metadata);
    const auto asked = std::min(read.size(), CandidateDiscoveryRules::mostMovesAsked);
    for (std::size_t index = 0; index < asked; ++index) {
        auto carriers = discoveryCarriersOfTheMove(read[index], catalog);
        if (!carriers) {
            continue;
        }
        const std::vector moves{carriers->move};
        if (std::ranges::find(carried, carriers->move) == carried.end()) {
            carried.push_back(carriers->move);
        }
        keep(discoveryTheOneFitting(std::move(carriers->rows), CandidateDiscoveryRules::rowsTellingOneApart,
                                    [&](const auto& row) { return discoveryCarriesEveryMove(row, moves); }));
    }
    if (carried.size() > 1) {
        if (auto every = discoveryEveryOneCarrying(catalog, carried, std::nullopt, std::nullopt); every.size() == 1) {
            keep(std::move(every.front()));
        }
    }
    for (auto& row : discoveryPrintingsCarrying(metadata, carried, catalog)) {
        keep(std::move(row));
    }
    return singled;
}

// The one printing of the name read printing the hit points read, where the number read points to none: a name's
// printings mostly differ in them, and the search by name keeps only some of a common name's.
std::optional<RecognitionCatalogRow> discoveryNamedWithTheHP(const ExtractedCardMetadata& metadata,
                                                             RecognitionCatalogRepository& catalog)
{
    const auto& name = metadata.probableName;
    if (!name || CardClassificationLexicon::isGenericTitle(*name) || !metadata.hp ||
        !usesHP(metadata.resolvedFamily())) {
        return std::nullopt;
    }
    constexpr auto asked = CandidateDiscoveryRules::rowsTellingOneApart;
    auto found = catalog.recognitionRowsNamedWithHP(discoveryNameAsPrinted(*name), *metadata.hp, asked);
    return discoveryTheOneFitting(std::move(found), asked, [](const RecognitionCatalogRow&) { return true; });
}

// The one card bearing the name read, as read, with a logo glued to it set apart ("Galarian SlowbroV") or with a
// logo misread after it mended ("PikachuY").
std::vector<RecognitionCatalogRow> discoveryOnlyBearerOfTheName(const ExtractedCardMetadata& metadata,
                                                                RecognitionCatalogRepository& catalog)
{
    const auto& name = metadata.probableName;
    if (!name || CardClassificationLexicon::isGenericTitle(*name)) {
        return {};
    }
    std::vector<RecognitionCatalogRow> singled;
    for (const auto& spelling : {std::optional(*name), CardNameSuffixLogo::withGluedLogoApart(*name),
                                 CardNameSuffixLogo::withMisreadLogoMended(*name)}) {
        if (auto bearers = spelling ? catalog.recognitionRowsNamed(*spelling, 2) : std::vector<RecognitionCatalogRow>{};
            bearers.size() == 1) {
            singled.push_back(std::move(bearers.front()));
        }
    }
    return singled;
}

// The one printing of the name read that the number read a digit off with its total, a number read with its slash
// lost, or the footer lines no number was read from point to among every printing of the name. The mend before the
// ranking looks only at the rows kept, and a common name has more printings than the search keeps.
std::optional<RecognitionCatalogRow> discoveryNumberMendedAmongTheName(const ExtractedCardMetadata& metadata,
                                                                       const std::vector<std::string>& footerLines,
                                                                       RecognitionCatalogRepository& catalog)
{
    const auto& name = metadata.probableName;
    if (!name || CardClassificationLexicon::isGenericTitle(*name) ||
        !CollectorNumberMisread::mayBeMended(metadata, footerLines)) {
        return std::nullopt;
    }
    constexpr auto asked = CandidateDiscoveryRules::mostPrintingsOfAName;
    auto printings = catalog.recognitionRowsNamed(*name, asked);
    if (static_cast<std::int64_t>(printings.size()) >= asked) {
        return std::nullopt;
    }
    const auto mended = CollectorNumberMisread::mended(metadata, printings, footerLines);
    if (!mended.collectorNumber || mended.collectorNumber == metadata.collectorNumber) {
        return std::nullopt;
    }
    return discoveryTheOneFitting(std::move(printings), asked, [&](const RecognitionCatalogRow& row) {
        return row.collectorNumber == mended.collectorNumber &&
               (!mended.setTotal ||
                (row.setTotal && CollectorNumberParser::totalsMatch(*mended.setTotal, *row.setTotal)));
    });
}

// The printings the reads single out come first, whatever else the name or number read is borne by: the one bearing
// the name and the number with its total, the one carrying the moves read, with the hit points beside the name, or
// the one card bearing the name. With the number read a digit off, or not read, the one printing of the name its digits
// point to, or else the one printing of the name with the hit points read. Where several printings fit a read alike, it
// singles none out, but for two of the name fitting its moves alike: what else was read and the pictures tell them
// apart. They stay ahead of the visual neighbours too, which a printing without a picture has none of. The rows found
// before follow, within the limit.
void discoveryRowsSingledOutAhead(EnrichmentState& state, RecognitionCatalogRepository& catalog,
                                  const std::vector<std::string>& footerLines)
{
    const auto& metadata = state.workingMetadata;
    RecognitionRowAccumulator singled;
    if (auto row = discoveryNamedAndNumbered(metadata, catalog)) {
        singled.add({std::move(*row)});
    } else if (auto mended = discoveryNumberMendedAmongTheName(metadata, footerLines, catalog)) {
        singled.add({std::move(*mended)});
    } else if (auto named = discoveryNamedWithTheHP(metadata, catalog)) {
        singled.add({std::move(*named)});
    }
    singled.add(discoveryCarryingTheMoves(metadata, catalog));
    singled.add(discoveryOnlyBearerOfTheName(metadata, catalog));
    auto rows = std::move(singled).take(CandidateDiscoveryRules::mostSingledOut);
    if (rows.empty()) {
        return;
    }
    std::unordered_set<std::string> placed;
    for (const auto& row : rows) {
        placed.insert(row.id.rawValue());
    }
    const auto singledOut = rows.size();
    auto ahead = singledOut;
    const auto room = singledOut + static_cast<std::size_t>(std::max<std::int64_t>(state.candidateLimit, 0));
    for (std::size_t index = 0; index < state.candidateRows.size() && rows.size() < room; ++index) {
        auto& row = state.candidateRows[index];
        if (placed.insert(row.id.rawValue()).second) {
            ahead += index < state.rowsAhead ? 1 : 0;
            rows.push_back(std::move(row));
        }
    }
    state.candidateRows = std::move(rows);
    state.rowsAhead = ahead;
}

} // namespace

void MetadataCardRecognitionService::discoverCandidates(EnrichmentState& state, const OCRCardResult& ocr) const
{
    state.catalogCounts = m_catalogStatus->catalogCounts();
    discoveryStartWarnings(state, ocr);
    state.searchStart = EnrichmentState::Clock::now();
    const auto switches = m_catalogStatus->recognitionSwitches();
    state.useVisualMatching = switches.useVisualCardMatching;
    state.useMetadataMatching = switches.useOCRMetadataMatching;
    state.candidateLimit = CandidateDiscoveryRules::candidateLimit(state.workingMetadata);
    state.matchBreakdown = {};
    state.candidatePool.reset();
    state.candidateRows.clear();
    state.rowsFoundByMoves = 0;
    state.rowsAhead = 0;
    state.discoverySources.clear();
    state.neighborSimilarity.clear();
    if (state.catalogCounts.cards < 1 || !state.useMetadataMatching) {
        return;
    }

    discoveryWithoutGluedLetters(state.workingMetadata, *m_catalog);
    const auto footerLines = CollectorNumberMisread::footerLinesRead(ocr);
    state.collectorNumberMended = discoveryNumberReadAgain(state.workingMetadata, *m_catalog) ||
                                  discoveryNumberFromTheLines(state.workingMetadata, *m_catalog, footerLines);
    const auto& metadata = state.workingMetadata;
    try {
        state.matchBreakdown = m_catalog->recognitionMatchBreakdown(metadata);
    } catch (const std::exception& error) {
        discoveryLogQueryFailure(m_log, error);
        state.matchBreakdown = {};
        state.addWarning(RecognitionWarning::noCatalogMatch);
        return;
    }
    try {
        state.candidatePool = m_searcher.candidatePool(metadata, state.candidateLimit);
        const auto setID = metadata.energyFooter ? metadata.energyFooter->mappedSetID : std::nullopt;
        state.candidateRows =
            m_catalog->mergeSameNameSiblings(metadata, state.candidatePool->rows, setID, state.candidateLimit);
        discoveryRowsOfTheNearestNames(state, *m_catalog, m_searcher);
        discoveryRowsByMovesAhead(state, *m_catalog);
        discoveryRowsSingledOutAhead(state, *m_catalog, footerLines);
    } catch (const std::exception& error) {
        discoveryLogQueryFailure(m_log, error);
        state.candidateRows.clear();
        state.addWarning(RecognitionWarning::noCatalogMatch);
        return;
    }
    const auto sources = CandidateDiscoveryRules::discoverySources(metadata, state.candidatePool, state.matchBreakdown);
    for (const auto& row : state.candidateRows) {
        state.discoverySources[row.id.rawValue()] = sources;
    }
}

} // namespace tessavane
