/*
 * Finds the catalog rows that may be the card a scan read, by set, number, name, moves or hit
 * points. Apart from recognitionRows, which looks cards up by id, the row methods end in
 * queryRecognition, which binds the caller's values and then the limit. recognitionRowsUngated
 * joins many such queries: it holds the connection and pours stage after stage into one
 * accumulator until there is no room or a number and total hit settles the matter. The order of
 * its stages is the order of its rows, so moving a stage changes which rows survive the limit.
 * Full-text queries catch SQLiteError, so a rejected match yields nothing instead of ending the
 * search.
 */
#include "data/database/sqlite_in_list.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/recognition/recognition_candidate_sql.h"
#include "data/stores/recognition/recognition_catalog_row_mapping.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "data/stores/recognition/recognition_row_accumulator.h"
#include "models/catalog/card_name_suffix_logo.h"
#include "models/catalog/collector_number_parser.h"
#include "models/catalog/text_normalizer.h"

#include <algorithm>
#include <ranges>
#include <unordered_map>

namespace tessavane {
namespace {

using CandidateSQL = RecognitionCandidateSQL;

// The smaller of the two, so callers may pass the stage's own cap and the overall limit in either
// order.
std::int64_t stagedSearchCap(std::int64_t stageLimit, std::int64_t limit)
{
    return std::min(stageLimit, limit);
}

// Scalar values: multi-byte characters count once.
std::size_t stagedSearchCharacterCount(std::string_view text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 for them
    // and they are skipped: "é" is two bytes and counts once. The cast keeps the mask on an
    // unsigned value where char is signed.
    return static_cast<std::size_t>(
        std::ranges::count_if(text, [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

bool stagedSearchIsSpace(char character)
{
    // Spelled out instead of calling std::isspace, which depends on the locale and is undefined
    // for negative char values such as the bytes of UTF-8 text.
    return character == ' ' || character == '\t' || character == '\n' || character == '\r' || character == '\v' ||
           character == '\f';
}

// The first six whitespace-separated words of the raw text, joined by single spaces.
std::string stagedSearchRawQuery(std::string_view rawText)
{
    std::string query;
    int words = 0;
    std::size_t position = 0;
    while (position < rawText.size() && words < 6) {
        while (position < rawText.size() && stagedSearchIsSpace(rawText[position])) {
            ++position;
        }
        const auto start = position;
        while (position < rawText.size() && !stagedSearchIsSpace(rawText[position])) {
            ++position;
        }
        // Trailing whitespace leaves start at the end of the text, and without this test it would
        // add an empty word and a dangling space. "  a  b " gives "a b".
        if (position > start) {
            query += (words > 0 ? " " : "") + std::string(rawText.substr(start, position - start));
            ++words;
        }
    }
    return query;
}

// A full-text match built from the raw text, or nothing when the text is too short or too generic
// to tell cards apart. recognitionRowsUngated turns to it when neither a name nor a number was
// read.
std::optional<std::string> stagedSearchRawTextMatch(const ExtractedCardMetadata& metadata)
{
    if (stagedSearchCharacterCount(metadata.rawText) <= 3) {
        return std::nullopt;
    }
    const auto query = stagedSearchRawQuery(metadata.rawText);
    // The length is tested again because joining the words drops whitespace: "a   " passes the
    // first test with four characters but shrinks to "a" and is refused here.
    if (stagedSearchCharacterCount(query) < 3 || CandidateSQL::isGenericTitle(query)) {
        return std::nullopt;
    }
    return CatalogStore::ftsMatch(query);
}

// Bounds the OR expression stagedSearchMovesMatch builds, and equally the words taken from a row
// when the two are compared.
constexpr std::size_t stagedSearchMostMoveWords = 12;
// A card sharing one word with the moves read ("Tail") is one of hundreds.
constexpr std::size_t stagedSearchLeastSharedMoveWords = 2;

// The length is in bytes, which equals letters here because the words come folded to plain ASCII.
// Words with a digit in them are refused whatever their length.
bool stagedSearchIsMoveWord(std::string_view word)
{
    return word.size() >= 3 && std::ranges::none_of(word, [](char c) { return c >= '0' && c <= '9'; });
}

// The distinct words of three letters or more in the move names, folded.
std::vector<std::string> stagedSearchMoveWords(const std::vector<std::string>& moves, std::size_t most)
{
    std::vector<std::string> words;
    for (const auto& move : moves) {
        const auto folded = TextNormalizer::folded(move);
        for (const auto word : std::views::split(std::string_view(folded), ' ')) {
            std::string text(word.begin(), word.end());
            // Two spaces in a row split off an empty word, which the length test rejects. Once
            // `most` words are held the loops run on but add nothing, so the earliest words win.
            if (words.size() < most && stagedSearchIsMoveWord(text) && std::ranges::find(words, text) == words.end()) {
                words.push_back(std::move(text));
            }
        }
    }
    return words;
}

// Any of the words, against the catalog's moves alone.
std::string stagedSearchMovesMatch(const std::vector<std::string>& words)
{
    // Folded words hold only a-z, so no quote can be broken out of.
    std::string match = "attacks : (";
    // The words "tail" and "whip" give attacks : ("tail" OR "whip"). An empty list would leave
    // empty parentheses, so both callers return before reaching here when they have no words.
    for (std::size_t index = 0; index < words.size(); ++index) {
        match += (index > 0 ? " OR \"" : "\"") + words[index] + "\"";
    }
    return match + ")";
}

// Counts how many of the words read also occur in the row's attack names. As stagedSearchMoveWords
// returns distinct words, a word the row prints in two attacks still counts once.
std::size_t stagedSearchSharedMoveWords(const RecognitionCatalogRow& row, const std::vector<std::string>& words)
{
    // The row's words pass through the same folding and filtering as the words read, or equal
    // words could differ in case and fail to compare.
    const auto own = stagedSearchMoveWords(row.attackNames, stagedSearchMostMoveWords);
    return static_cast<std::size_t>(std::ranges::count_if(
        words, [&](const std::string& word) { return std::ranges::find(own, word) != own.end(); }));
}

bool stagedSearchSharesMoveWords(const RecognitionCatalogRow& row, const std::vector<std::string>& words)
{
    return stagedSearchSharedMoveWords(row, words) >= stagedSearchLeastSharedMoveWords;
}

// The moves as phrases of the full-text table's attacks and abilities, all of them: a move name's words in order, as
// its tokens are (apostrophes part words there). None without a word to match.
std::optional<std::string> stagedSearchEveryMoveMatch(const std::vector<std::string>& moves)
{
    // The moves "King's Rock" and "Tail" become {attacks abilities} : "king s rock" AND {attacks
    // abilities} : "tail". Unlike the OR of stagedSearchMovesMatch, a single misread move leaves
    // the whole match without rows.
    std::string match;
    for (const auto& move : moves) {
        std::string spaced = move;
        for (const std::string_view apostrophe : {"'", "\u2019", "`"}) {
            // The curly apostrophe takes three bytes in UTF-8, so its full size is replaced by one
            // space. The search resumes at that space, which is no apostrophe, so the loop moves
            // forward each time.
            for (auto at = spaced.find(apostrophe); at != std::string::npos; at = spaced.find(apostrophe, at)) {
                spaced.replace(at, apostrophe.size(), " ");
            }
        }
        // Folded words hold only a-z and 0-9, so no quote can be broken out of.
        const auto folded = TextNormalizer::folded(spaced);
        // A move that folds to nothing is passed over, since an empty phrase has no word to look
        // for. The remaining moves must still all match.
        if (!folded.empty()) {
            match += (match.empty() ? "" : " AND ") + std::string("{attacks abilities} : \"") + folded + "\"";
        }
    }
    return match.empty() ? std::nullopt : std::optional(match);
}

// How many printings of the name read the moves read may bring forward: a common name has hundreds, and only those
// printing what was read tell them apart.
constexpr std::int64_t stagedSearchNamesakesByMoves = 6;

} // namespace

// Counts full-text matches up to the limit. An expression the engine rejects counts as zero, so a
// caller can't tell it from a match without rows.
std::int64_t RecognitionCatalogStore::fullTextCountOrNone(const std::string& match, std::int64_t limit)
{
    try {
        return countRecognition(
            "cards_fts MATCH ?", true, [&](StatementBinder& bind) { bind(match); }, limit);
    } catch (const SQLiteError&) {
        return 0;
    }
}

// The shared way to candidate rows: whereSQL supplies the condition, and may carry an ORDER BY as
// fullTextRowsOrNone does, while bind supplies one value for each placeholder in it, in order. An
// empty bind is allowed for a condition without placeholders.
std::vector<RecognitionCatalogRow>
RecognitionCatalogStore::queryRecognition(std::string_view whereSQL, bool joinFTS,
                                          const std::function<void(StatementBinder&)>& bind, std::int64_t limit)
{
    // The limit's placeholder follows those of the condition, so its position is their count plus
    // one: with "c.set_id = ?" the value is bound at 1 and the limit at 2. A callback that binds
    // more or fewer values than the condition holds would break this numbering.
    const auto limitPosition = CandidateSQL::scalarPlaceholderCount(whereSQL) + 1;
    return m_db.query(
        RecognitionCatalogRowSQL::candidateStatement(whereSQL, joinFTS),
        [&](SQLiteStatement& statement) {
            StatementBinder binder(statement);
            if (bind) {
                bind(binder);
            }
            statement.bind(limit, limitPosition);
        },
        mapRecognitionCatalogRow);
}

// Counts with the same condition, binding order and limit position as queryRecognition, so a
// predicate can be used for either. scanIndex lets the caller name the index the statement is
// built around.
std::int64_t RecognitionCatalogStore::countRecognition(std::string_view whereSQL, bool joinFTS,
                                                       const std::function<void(StatementBinder&)>& bind,
                                                       std::int64_t limit, std::optional<std::string_view> scanIndex)
{
    const auto limitPosition = CandidateSQL::scalarPlaceholderCount(whereSQL) + 1;
    return m_db.scalarInt(RecognitionCatalogRowSQL::countStatement(whereSQL, joinFTS, scanIndex),
                          [&](SQLiteStatement& statement) {
                              StatementBinder binder(statement);
                              if (bind) {
                                  bind(binder);
                              }
                              statement.bind(limit, limitPosition);
                          });
}

std::vector<RecognitionCatalogRow> RecognitionCatalogStore::queryEnergyRows(PokemonTypeClassification type,
                                                                            std::int64_t limit)
{
    return queryRecognition(
        CandidateSQL::energyTypePredicate(), false, [&](StatementBinder& bind) { bind(toString(type)); }, limit);
}

std::vector<RecognitionCatalogRow>
RecognitionCatalogStore::querySetCollector(std::string_view setID, std::string_view collectorNumber, std::int64_t limit)
{
    const auto number = CollectorNumberParser::normalizeComponent(collectorNumber);
    // The number is bound in two forms, as normalized and with leading zeros stripped, for the two
    // number placeholders that follow the set.
    return queryRecognition(
        CandidateSQL::setCollectorPredicate(), false,
        [&](StatementBinder& bind) { bind(setID, number, CandidateSQL::strippedLeadingZeros(number)); }, limit);
}

// Returns 0, 1 or 2, where 2 means at least two: asking for two rows is enough to tell a unique
// printing from an ambiguous one.
std::int64_t RecognitionCatalogStore::setCollectorPrintings(std::string_view setID, std::string_view collectorNumber)
{
    return static_cast<std::int64_t>(querySetCollector(setID, collectorNumber, 2).size());
}

// At most two names, one for each row found. Two printings of the same name give that name twice,
// so the size tells of rows and not of distinct names.
std::vector<std::string> RecognitionCatalogStore::setCollectorNames(std::string_view setID,
                                                                    std::string_view collectorNumber)
{
    std::vector<std::string> names;
    for (auto& row : querySetCollector(setID, collectorNumber, 2)) {
        names.push_back(std::move(row.name));
    }
    return names;
}

// The counterpart of querySetCollector under the energy predicate. The values are bound in the
// same order.
std::vector<RecognitionCatalogRow> RecognitionCatalogStore::queryEnergySetCollector(std::string_view setID,
                                                                                    std::string_view collectorNumber,
                                                                                    std::int64_t limit)
{
    const auto number = CollectorNumberParser::normalizeComponent(collectorNumber);
    return queryRecognition(
        CandidateSQL::energySetCollectorPredicate(), false,
        [&](StatementBinder& bind) { bind(setID, number, CandidateSQL::strippedLeadingZeros(number)); }, limit);
}

std::vector<RecognitionCatalogRow> RecognitionCatalogStore::queryEnergyCollectorName(std::string_view collectorNumber,
                                                                                     std::string_view name,
                                                                                     std::int64_t limit)
{
    const auto number = CollectorNumberParser::normalizeComponent(collectorNumber);
    const auto pattern = CandidateSQL::namePattern(name);
    // The predicate takes both forms of the number before the name pattern, so the three values
    // can't be reordered here alone.
    return queryRecognition(
        CandidateSQL::energyCollectorNamePredicate(), false,
        [&](StatementBinder& bind) { bind(number, CandidateSQL::strippedLeadingZeros(number), pattern); }, limit);
}

std::vector<RecognitionCatalogRow> RecognitionCatalogStore::queryNumberAndTotal(std::string_view collectorNumber,
                                                                                std::string_view total,
                                                                                std::int64_t limit)
{
    const auto number = CollectorNumberParser::normalizeComponent(collectorNumber);
    // Worked out from the number as read, not from the normalized form above. Both are bound,
    // giving the predicate a text form and an integer form to compare.
    const auto integerNumber = CandidateSQL::integerComparableNumber(collectorNumber);
    const auto cleanedTotal = CollectorNumberParser::normalizeComponent(total);
    // A total without a numeric value is bound as -1, which keeps the placeholder filled while the
    // cleaned text is bound beside it.
    const auto totalValue = CollectorNumberParser::numericValue(cleanedTotal).value_or(-1);
    return queryRecognition(
        CandidateSQL::numberAndTotalPredicate(), false,
        [&](StatementBinder& bind) { bind(number, integerNumber, cleanedTotal, totalValue); }, limit);
}

std::vector<RecognitionCatalogRow>
RecognitionCatalogStore::queryCollectorName(std::string_view collectorNumber, std::string_view name, std::int64_t limit)
{
    const auto number = CollectorNumberParser::normalizeComponent(collectorNumber);
    const auto integerNumber = CandidateSQL::integerComparableNumber(collectorNumber);
    const auto pattern = CandidateSQL::namePattern(name);
    return queryRecognition(
        CandidateSQL::numberAndNamePredicate(), false,
        [&](StatementBinder& bind) { bind(number, integerNumber, pattern); }, limit);
}

std::vector<RecognitionCatalogRow> RecognitionCatalogStore::fullTextRowsOrNone(const std::string& match,
                                                                               std::int64_t limit, bool bestFirst)
{
    try {
        // The full-text rank sorts ascending with the best match first. Ordering inside the
        // statement matters because the limit cuts there: sorted afterwards, the best rows might
        // already be gone.
        return queryRecognition(
            bestFirst ? "cards_fts MATCH ? ORDER BY cards_fts.rank" : "cards_fts MATCH ?", true,
            [&](StatementBinder& bind) { bind(match); }, limit);
    } catch (const SQLiteError&) {
        // A match expression the full-text engine rejects only costs this stage its rows.
        return {};
    }
}

// Cards of whatever name that share at least two move words with those read. The filter runs after
// the limit, so fewer rows than the limit can come back even when more cards would qualify.
std::vector<RecognitionCatalogRow>
RecognitionCatalogStore::recognitionRowsSharingMoves(const std::vector<std::string>& moveNames, std::int64_t limit)
{
    const auto words = stagedSearchMoveWords(moveNames, stagedSearchMostMoveWords);
    // With fewer than two words read no row could share two, so the query is spared.
    if (words.size() < stagedSearchLeastSharedMoveWords) {
        return {};
    }
    auto rows = fullTextRowsOrNone(stagedSearchMovesMatch(words), limit, true);
    // The match is an OR, so it also brings rows with a single word in common. With "tail" and
    // "whip" read, a card printing just "Tail Slap" shares one and is dropped.
    std::erase_if(rows, [&](const RecognitionCatalogRow& row) { return !stagedSearchSharesMoveWords(row, words); });
    return rows;
}

// Printings of one name ordered by how well their moves, then their hit points, agree with the
// reading. One shared word is enough here, unlike in recognitionRowsSharingMoves, because the name
// already narrows the rows.
std::vector<RecognitionCatalogRow> RecognitionCatalogStore::namesakesSharingMoves(const std::string& namePattern,
                                                                                  const std::vector<std::string>& moves,
                                                                                  std::optional<std::int64_t> hp,
                                                                                  std::int64_t limit)
{
    const auto words = stagedSearchMoveWords(moves, stagedSearchMostMoveWords);
    if (words.empty()) {
        return {};
    }
    auto rows = [&]() -> std::vector<RecognitionCatalogRow> {
        try {
            // Four times the limit is fetched, 24 rows for a limit of 6, so the sort below has
            // more to choose from than it returns. The match is bound before the name pattern, as
            // the condition names them.
            return queryRecognition(
                "cards_fts MATCH ? AND " + CandidateSQL::namePredicate() + " ORDER BY cards_fts.rank", true,
                [&](StatementBinder& bind) { bind(stagedSearchMovesMatch(words), namePattern); }, limit * 4);
        } catch (const SQLiteError&) {
            return {};
        }
    }();
    // A common move is printed by many printings of a name: the HP read tells them apart.
    std::ranges::stable_sort(rows, std::ranges::greater{}, [&](const RecognitionCatalogRow& row) {
        // Pairs compare by shared words first and by HP second: two words without the HP come
        // before one word with it. Without an HP read the second part is false for each row, and
        // the stable sort leaves ties in full-text rank order.
        return std::pair(stagedSearchSharedMoveWords(row, words), hp && row.hp == hp);
    });
    if (static_cast<std::int64_t>(rows.size()) > limit) {
        rows.resize(static_cast<std::size_t>(limit));
    }
    return rows;
}

std::vector<RecognitionCatalogRow>
RecognitionCatalogStore::recognitionRowsNumberedWithTotal(std::string_view collectorNumber, std::string_view total,
                                                          std::int64_t limit)
{
    return queryNumberAndTotal(collectorNumber, total, limit);
}

std::vector<RecognitionCatalogRow> RecognitionCatalogStore::recognitionRowsLetteredWithDigits(std::size_t letters,
                                                                                              std::string_view digits,
                                                                                              std::int64_t limit)
{
    // Accepting digits alone also keeps GLOB wildcards such as "*" or "[" out of the pattern built
    // below.
    if (letters == 0 || digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
        return {};
    }
    std::string pattern;
    // One [A-Z] for each letter: 2 letters and "30" give "[A-Z][A-Z]30", which matches "TG30" but
    // not "TG030" or "G30". The column is put in upper case by the query, so "tg30" matches as
    // well.
    for (std::size_t index = 0; index < letters; ++index) {
        pattern += "[A-Z]";
    }
    pattern += digits;
    return queryRecognition(
        "UPPER(c.collector_number) GLOB ?", false, [&](StatementBinder& bind) { bind(pattern); }, limit);
}

std::vector<RecognitionCatalogRow>
RecognitionCatalogStore::recognitionRowsCarryingMoves(const std::vector<std::string>& moveNames,
                                                      const std::optional<std::string>& name,
                                                      std::optional<std::int64_t> hp, std::int64_t limit)
{
    // The moves must yield a phrase even when a name or HP is given, since those two merely narrow
    // the full-text match.
    const auto match = stagedSearchEveryMoveMatch(moveNames);
    if (!match) {
        return {};
    }
    // The condition grows in the order match, name, HP, and the binding callback tests the same
    // optionals in the same order. A part added to one must be added to the other at the same
    // place.
    std::string predicate = "cards_fts MATCH ?";
    if (name) {
        predicate += " AND " + CandidateSQL::namePredicate();
    }
    if (hp) {
        predicate += " AND c.hp = ?";
    }
    try {
        return queryRecognition(
            predicate, true,
            [&](StatementBinder& bind) {
                bind(*match);
                if (name) {
                    bind(CandidateSQL::namePattern(*name));
                }
                if (hp) {
                    bind(*hp);
                }
            },
            limit);
    } catch (const SQLiteError&) {
        // A match expression the full-text engine rejects only costs the moves their rows.
        return {};
    }
}

std::vector<RecognitionCatalogRow>
RecognitionCatalogStore::recognitionRowsNamedWithHP(const std::string& name, std::int64_t hp, std::int64_t limit)
{
    return queryRecognition(
        "c.hp = ? AND " + CandidateSQL::namePredicate(), false,
        [&](StatementBinder& bind) { bind(hp, CandidateSQL::namePattern(name)); }, limit);
}

// NOCASE ignores case for ASCII letters alone, so "É" and "é" remain different. The whole name has
// to be equal, not just contained.
std::vector<RecognitionCatalogRow> RecognitionCatalogStore::recognitionRowsNamed(std::string_view name,
                                                                                 std::int64_t limit)
{
    return queryRecognition(
        "c.name = ? COLLATE NOCASE", false, [&](StatementBinder& bind) { bind(name); }, limit);
}

std::vector<RecognitionCatalogRow>
RecognitionCatalogStore::recognitionRowsUngated(const ExtractedCardMetadata& metadata, std::int64_t limit)
{
    // The stages run as one turn of the connection.
    auto access = m_db.exclusiveAccess();
    // Rows keep the order in which the stages add them, so stages with stronger evidence run
    // first.
    RecognitionRowAccumulator pool;
    const auto name = CandidateSQL::usableName(metadata);
    // Empty when no name is usable. The stages that bind it test the name first, so the empty
    // pattern is not sent to a query.
    const auto pattern = name ? CandidateSQL::namePattern(*name) : std::string();
    const auto& number = metadata.collectorNumber;

    // The printings of the name that print the moves read come first: a name alone is every printing of it, and a
    // misread number would otherwise leave out the one the moves name.
    if (name && !metadata.attackNames.empty()) {
        // The cap is the smaller of 6 and half the limit, but at least 1: a limit of 24 gives 6, a
        // limit of 8 gives 4. This leaves the number stages room. The HP is passed on just for
        // families that use it.
        pool.add(namesakesSharingMoves(
            pattern, metadata.attackNames, usesHP(metadata.resolvedFamily()) ? metadata.hp : std::nullopt,
            stagedSearchCap(stagedSearchNamesakesByMoves, std::max<std::int64_t>(limit / 2, 1))));
    }

    if (number) {
        const auto cleaned = CollectorNumberParser::normalizeComponent(*number);
        const auto integerNumber = CandidateSQL::integerComparableNumber(*number);
        bool numberAndTotalHit = false;
        if (metadata.setTotal) {
            const auto total = CollectorNumberParser::normalizeComponent(*metadata.setTotal);
            const auto totalValue = CollectorNumberParser::numericValue(total).value_or(-1);
            auto rows = queryRecognition(
                CandidateSQL::numberAndTotalPredicate(), false,
                [&](StatementBinder& bind) { bind(cleaned, integerNumber, total, totalValue); },
                stagedSearchCap(limit, 12));
            // Noted before the rows are moved into the pool, since afterwards the vector can't be
            // relied on to tell.
            numberAndTotalHit = !rows.empty();
            pool.add(std::move(rows));
        }
        if (name && pool.hasRoom(limit)) {
            // After a number and total hit 8 rows are enough to add namesakes with the same
            // number; without one the name and number are the best evidence, and up to 25 are
            // taken.
            pool.add(queryRecognition(
                CandidateSQL::numberAndNamePredicate(), false,
                [&](StatementBinder& bind) { bind(cleaned, integerNumber, pattern); },
                stagedSearchCap(numberAndTotalHit ? 8 : 25, limit)));
        }
        // Number and total together settle the search, so the broader number, name, HP and
        // full-text stages are skipped, even if there is room left.
        if (numberAndTotalHit) {
            return std::move(pool).take(limit);
        }
        // Beside a name read, the cards bearing only the number leave room for those bearing the name: a number
        // read alone names cards of every name.
        if (pool.hasRoom(limit)) {
            // For a limit of 24, a name read holds this stage to 12 rows, while a number without a
            // name may bring all 24.
            pool.add(queryRecognition(
                CandidateSQL::numberPredicate(), false, [&](StatementBinder& bind) { bind(cleaned, integerNumber); },
                stagedSearchCap(name ? std::max<std::int64_t>(limit / 2, 1) : limit, 25)));
        }
    }

    if (name && pool.hasRoom(limit)) {
        const auto family = CandidateSQL::familyPredicate(metadata);
        // In both forms the name pattern is bound first and the family's values after it, so the
        // queries below can share this condition. A changed order here would have to be followed
        // in each of their callbacks.
        const auto namedSQL =
            family.energy ? CandidateSQL::namePredicate() + family.sql : CandidateSQL::nameKeyPredicate(family.sql);
        pool.add(queryRecognition(
            namedSQL, false,
            [&](StatementBinder& bind) {
                bind(pattern);
                bind.each(family.values);
            },
            stagedSearchCap(number ? 40 : 24, limit)));
        // A logo misread after the name ("Blacephalon exe", "PikachuY") leaves the name's printings bearing that logo
        // unmatched: they are asked for as the logo mended would find them.
        if (const auto mended = CardNameSuffixLogo::withMisreadLogoMended(*name); mended && pool.hasRoom(limit)) {
            // This repeats the name query with the mended name and the same family values, after
            // the name as read, so a name that was read correctly keeps its precedence.
            pool.add(queryRecognition(
                namedSQL, false,
                [&](StatementBinder& bind) {
                    bind(CandidateSQL::namePattern(*mended));
                    bind.each(family.values);
                },
                stagedSearchCap(limit, 24)));
        }
        // A suffix logo read as marks ("Feraligatr QX'") leaves the stem: the cards of that stem with a suffix come
        // first, as the marks were most likely the logo, then the plain ones; what else was read ranks them.
        if (const auto stem = CardNameSuffixLogo::stemOfLogoMisread(*name); stem && pool.hasRoom(limit)) {
            const auto stemPattern = CandidateSQL::namePattern(*stem);
            // In LIKE "_" takes exactly one character and "%" any run, so the first pattern asks
            // for something after the stem and leaves the bare stem to the second. The loop's
            // pattern hides the outer one, which still holds the name as read.
            for (const auto& [pattern, cap] : {std::pair{stemPattern + "_%", 24}, std::pair{stemPattern, 12}}) {
                if (!pool.hasRoom(limit)) {
                    // The suffixed cards may have filled the pool, in which case the plain ones
                    // are not asked for.
                    break;
                }
                pool.add(queryRecognition(
                    namedSQL, false,
                    [&](StatementBinder& bind) {
                        bind(pattern);
                        bind.each(family.values);
                    },
                    stagedSearchCap(limit, cap)));
            }
        }
        if (pool.hasRoom(limit)) {
            // Full text comes last among the name stages because it compares words instead of the
            // name as a whole, and so brings looser matches.
            if (const auto match = CatalogStore::ftsMatch(*name)) {
                pool.add(fullTextRowsOrNone(*match, stagedSearchCap(limit, 24)));
            }
        }
    }

    if (usesHP(metadata.resolvedFamily()) && name && metadata.hp && pool.hasRoom(limit)) {
        // A logo misread after the name ("SprigatitoYSTAJR") is no part of the name the hit points are printed beside.
        const auto stem = CardNameSuffixLogo::stemOfLogoMisread(*name);
        // When a stem is found its pattern replaces the one for the full name, which still carries
        // the misread marks and might match no printing.
        const auto hpPattern = stem ? CandidateSQL::namePattern(*stem) : pattern;
        // The cap of 25 does not depend on the limit, as the final take applies that.
        pool.add(queryRecognition(
            "c.hp = ? AND " + CandidateSQL::namePredicate(), false,
            [&](StatementBinder& bind) { bind(*metadata.hp, hpPattern); }, 25));
    }

    // Without a number and a name none of the stages above adds anything, so the pool is still
    // empty here. The size test then turns away just a limit of zero or less.
    if (pool.size() < stagedSearchCap(limit, 20) && !number && !name) {
        if (const auto match = stagedSearchRawTextMatch(metadata)) {
            pool.add(fullTextRowsOrNone(*match, stagedSearchCap(limit, 40)));
        }
    }
    return std::move(pool).take(limit);
}

// Rows for the given ids in the order of those ids, which SQL does not promise for an IN list. An
// id without a row is left out, so the result can be shorter than the request.
std::vector<RecognitionCatalogRow> RecognitionCatalogStore::recognitionRows(const std::vector<CardID>& ids)
{
    if (ids.empty()) {
        return {};
    }
    // A repeated id keeps its first position.
    std::unordered_map<std::string, std::size_t> positions;
    SQLiteInList list;
    for (const auto& id : ids) {
        // positions.size() is evaluated before the insertion, so new ids are numbered from 0
        // without gaps: a, b, a gives a=0 and b=1, and the list sent to SQL holds a and b once.
        if (positions.try_emplace(id.rawValue(), positions.size()).second) {
            list.add(id);
        }
    }
    const auto sql = RecognitionCatalogRowSQL::baseRowQuery() + "WHERE c.id IN " + std::string(SQLiteInList::sql) + ";";
    auto found = m_db.query(sql, bindValues(list), mapRecognitionCatalogRow);

    // One slot for each distinct id, filled in whatever order the database answers. Slots left
    // empty mark ids that were not found and are skipped below.
    std::vector<std::optional<RecognitionCatalogRow>> slots(positions.size());
    for (auto& row : found) {
        const auto position = positions.find(row.id.rawValue());
        if (position != positions.end()) {
            slots[position->second] = std::move(row);
        }
    }
    std::vector<RecognitionCatalogRow> rows;
    rows.reserve(found.size());
    for (auto& slot : slots) {
        if (slot) {
            rows.push_back(std::move(*slot));
        }
    }
    return rows;
}

} // namespace tessavane
