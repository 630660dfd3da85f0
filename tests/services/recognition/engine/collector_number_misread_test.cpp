#include "services/recognition/candidates/card_candidate_ranking_service.h"
#include "services/recognition/engine/collector_number_misread.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

RecognitionCatalogRow misreadRow(const std::string& id, const std::string& name, const std::string& number,
                                 std::int64_t total)
{
    return {.id = CardID(id), .name = name, .collectorNumber = number, .setTotal = total, .supertype = "Pokémon"};
}

// Two sets of 146 cards, as in the catalog: the one printing 127 names it Wartortle. Sprigatito 3 and Great Ball 215
// lie in sets of other totals.
const std::vector<RecognitionCatalogRow>& misreadRows()
{
    static const std::vector<RecognitionCatalogRow> rows{
        misreadRow("card.base-127", "Wartortle", "127", 146),  misreadRow("card.plat-127", "Switch", "127", 146),
        misreadRow("card.base-12", "Squirtle", "12", 146),     misreadRow("card.xy-63", "Squirtle", "63", 146),
        misreadRow("card.storm-14", "Ivysaur", "14", 198),     misreadRow("card.promo-614", "Charmander", "614", 0),
        misreadRow("card.tides-17", "Grass Energy", "17", 72), misreadRow("card.tides-27", "Grass Energy", "27", 72),
        misreadRow("card.plat-3", "Sprigatito", "3", 124),     misreadRow("card.tides-83", "Sprigatito", "83", 93),
        misreadRow("card.crown-115", "Mesagoza", "115", 150),  misreadRow("card.rising-215", "Great Ball", "215", 202),
    };
    return rows;
}

TEST(CollectorNumberMisreadTest, TheNameReadPicksTheNumberOneDigitOffOnlyWhenNothingFitsTheWholeReading)
{
    struct Case {
        std::optional<std::string> name;
        std::optional<std::string> number;
        std::optional<std::string> total;
        std::optional<std::string> mended;
    };
    const std::vector<Case> cases{
        {"Squirtle", "127", "146", "12"},
        {"Ivysaur", "614", "198", "14"},
        {"Ivysaur", "0614", "198", "14"},
        // A digit lost, or one read as another: the printing of that name and number in another set does not fit.
        {"Sprigatito", "3", "93", "83"},
        {"Mesagoza", "215", "150", "115"},
        {"Sprigatito", "3", "124", std::nullopt},
        // The number read names a card of the name read: nothing was misread.
        {"Wartortle", "127", "146", std::nullopt},
        {"Squirtle", "12", "146", std::nullopt},
        // Without a total, or with another one, the shorter number is only a guess.
        {"Squirtle", "127", std::nullopt, std::nullopt},
        {"Squirtle", "127", "102", std::nullopt},
        {std::nullopt, "127", "146", std::nullopt},
        // 127 loses a digit to 17 or to 27: two printings of the name fit, so none is chosen.
        {"Grass Energy", "127", "72", std::nullopt},
        {"Energy", "127", "146", std::nullopt},
    };
    for (const auto& reading : cases) {
        const ExtractedCardMetadata metadata{
            .probableName = reading.name, .collectorNumber = reading.number, .setTotal = reading.total};
        EXPECT_EQ(CollectorNumberMisread::numberOfTheNameRead(metadata, misreadRows()), reading.mended)
            << reading.name.value_or("-") << " " << reading.number.value_or("-") << "/" << reading.total.value_or("-");
    }
}

TEST(CollectorNumberMisreadTest, TheMendedNumberRanksTheCardOfTheNameReadFirst)
{
    const ExtractedCardMetadata read{.probableName = "Squirtle",
                                     .cardFamily = CardFamily::pokemon,
                                     .collectorNumber = "127",
                                     .setTotal = "146",
                                     .collectorConfidence = 0.8};
    const CardCandidateRankingService ranking;
    // Wartortle bears the number and total read but not the name: the name read puts its printing ahead already.
    EXPECT_EQ(ranking.rank(misreadRows(), read, 3).front().cardID, CardID("card.base-12"));

    const auto mended = CollectorNumberMisread::mended(read, misreadRows());
    EXPECT_EQ(mended.collectorNumber, "12");
    EXPECT_LE(mended.collectorConfidence.value_or(1), 0.4);
    EXPECT_EQ(ranking.rank(misreadRows(), mended, 3).front().cardID, CardID("card.base-12"));
}

TEST(CollectorNumberMisreadTest, TheNameAndNumberReadPickTheTotalOneDigitOffOnlyWhenOneTotalFits)
{
    const std::vector<RecognitionCatalogRow> rows{
        misreadRow("card.crown-106", "Rescue Board", "106", 151),
        misreadRow("card.tides-106", "Rescue Board", "106", 110),
        misreadRow("card.storm-106", "Nemona", "106", 182),
    };
    struct Case {
        std::optional<std::string> name;
        std::string total;
        std::optional<std::string> mended;
    };
    const std::vector<Case> cases{
        {"Rescue Board", "210", "110"},
        // The total a digit off is another name's; a printing fits the whole reading; the total is two digits from
        // both, or one from both.
        {"Rescue Board", "18", std::nullopt},
        {"Rescue Board", "151", std::nullopt},
        {"Rescue Board", "250", std::nullopt},
        {"Rescue Board", "111", std::nullopt},
        {std::nullopt, "210", std::nullopt},
    };
    for (const auto& reading : cases) {
        const ExtractedCardMetadata metadata{
            .probableName = reading.name, .collectorNumber = "106", .setTotal = reading.total};
        EXPECT_EQ(CollectorNumberMisread::totalOfTheNumberRead(metadata, rows), reading.mended)
            << reading.name.value_or("-") << " 106/" << reading.total;
    }
    const ExtractedCardMetadata read{.probableName = "Rescue Board",
                                     .cardFamily = CardFamily::trainer,
                                     .collectorNumber = "106",
                                     .setTotal = "210",
                                     .collectorConfidence = 0.8};
    const auto mended = CollectorNumberMisread::mended(read, rows);
    EXPECT_EQ(mended.setTotal, "110");
    EXPECT_LE(mended.collectorConfidence.value_or(1), 0.4);
    EXPECT_EQ(CardCandidateRankingService().rank(rows, mended, 3).front().cardID, CardID("card.tides-106"));
}

// Printings of two names across sets, as the catalog holds them: the footer of a blurred card shows only look-alikes of
// its number and total.
const std::vector<RecognitionCatalogRow>& footerLineRows()
{
    static const std::vector<RecognitionCatalogRow> rows{
        misreadRow("card.rising-002", "Nemona", "002", 120),
        misreadRow("card.frontier-170", "Nemona", "170", 196),
        misreadRow("card.crown-TG18", "Nemona", "TG18", 172),
        misreadRow("card.ex-130", "Nemona", "130", 145),
        misreadRow("card.crown-063", "Arven", "063", 172),
        misreadRow("card.legends-051", "Arven", "051", 203),
        misreadRow("card.storm-017", "Arven", "017", 197),
        misreadRow("card.storm-018", "Arven", "018", 197),
        misreadRow("card.base-2", "Switch", "2", 102),
        misreadRow("card.crown-170", "Switch", "170", 196),
        misreadRow("card.promo-SWSH192", "Quaxly", "SWSH192", 0),
        misreadRow("card.plat-37", "Quaxly", "37", 146),
        misreadRow("card.promo-SWSH193", "Sprigatito", "SWSH193", 0),
        misreadRow("card.promo-SWSH194", "Sprigatito", "SWSH194", 0),
    };
    return rows;
}

TEST(CollectorNumberMisreadTest, AnUnreadNumberIsFoundInTheFooterLinesAmongThePrintingsOfTheNameRead)
{
    using Printed = std::pair<std::string, std::string>;
    struct Case {
        std::optional<std::string> name;
        std::optional<std::string> numberRead;
        std::vector<std::string> lines;
        std::optional<Printed> found;
        std::optional<std::string> totalRead = std::nullopt;
    };
    const std::vector<Case> cases{
        // The slash lost, the zeros read as letters, the set code and language run into the number.
        {"Nemona", std::nullopt, {"(T) RSVENOo2I2000=—e"}, Printed{"002", "120"}},
        // One digit misread; the other lines hold nothing of the number.
        {"Arven", std::nullopt, {"*eO", "@AS EM O63/272"}, Printed{"063", "172"}},
        // Printed without its zeros, found padded as newer footers print it.
        {"Switch", std::nullopt, {"Z/IOZ"}, Printed{"002", "102"}},
        // 017/197 and 018/197 are one digit from "01?/197" alike.
        {"Arven", std::nullopt, {"O1?/197"}, std::nullopt},
        // One pass read another printing's number exactly, two read this one's; a pass read twice alike is one.
        {"Arven", std::nullopt, {"O63/I72", "O63/1720", "O51/203"}, Printed{"063", "172"}},
        {"Arven", std::nullopt, {"O63/I72", "O63/I72", "O51/203"}, std::nullopt},
        // Two digits off, too few digits, or a number already read.
        {"Arven", std::nullopt, {"O8R/172"}, std::nullopt},
        {"Nemona", std::nullopt, {"O2"}, std::nullopt},
        {"Nemona", "170", {"RSV EN OO2/I20"}, std::nullopt},
        // A number read with no total that no printing of the name bears: its slash was lost, or it was a stray
        // mark's beside the footer's own number.
        {"Switch", "2102", {"2102"}, Printed{"002", "102"}},
        {"Arven", "063172", {"@"}, Printed{"063", "172"}},
        {"Quaxly", "6", {"E| * SWSH192", "6", "5"}, Printed{"SWSH192", ""}, "5"},
        // A printing of the name bears it, its zeros aside.
        {"Nemona", "0130", {"0130"}, std::nullopt},
        // A lettered number read with its letters in either case and look-alikes for its digits; a promo prints no
        // total.
        {"Quaxly", std::nullopt, {"(E) ® SwsHi92"}, Printed{"SWSH192", ""}},
        {"Nemona", std::nullopt, {"ASR EN TG18"}, Printed{"TG18", "172"}},
        // A short lettered number must be read exactly; a long one one off from two printings names neither.
        {"Nemona", std::nullopt, {"ASR EN TG1B"}, std::nullopt},
        {"Sprigatito", std::nullopt, {"SWSH19?"}, std::nullopt},
        // The series letters read where the digits blurred: the one printing of the name in that series, at the
        // number's length; two such printings name neither.
        {"Quaxly", std::nullopt, {"iD| Swsvoss ©"}, Printed{"SWSH192", ""}},
        {"Quaxly", std::nullopt, {"iD| Swsvos ©"}, std::nullopt},
        {"Sprigatito", std::nullopt, {"iD| Swsvoss ©"}, std::nullopt},
        // No name, or a generic one, points to no printing.
        {std::nullopt, std::nullopt, {"RSV EN OO2/I20"}, std::nullopt},
        {"Energy", std::nullopt, {"RSV EN OO2/I20"}, std::nullopt},
    };
    for (const auto& reading : cases) {
        const ExtractedCardMetadata metadata{
            .probableName = reading.name, .collectorNumber = reading.numberRead, .setTotal = reading.totalRead};
        EXPECT_EQ(CollectorNumberMisread::numberInTheFooterLines(metadata, reading.lines, footerLineRows()),
                  reading.found)
            << reading.name.value_or("-") << " " << reading.lines.back();
    }
}

TEST(CollectorNumberMisreadTest, ALetteredNumberFoundInTheFooterLinesLeavesNoTotalWhereItsPromoPrintsNone)
{
    const ExtractedCardMetadata read{.probableName = "Quaxly", .cardFamily = CardFamily::pokemon};
    const auto mended = CollectorNumberMisread::mended(read, footerLineRows(), {"[e] & swsnis2", "(E) ® SwsHi92"});
    EXPECT_EQ(mended.collectorNumber, "SWSH192");
    EXPECT_EQ(mended.setTotal, std::nullopt);
    const CardCandidateRankingService ranking;
    EXPECT_EQ(ranking.rank(footerLineRows(), mended, 3).front().cardID, CardID("card.promo-SWSH192"));
}

TEST(CollectorNumberMisreadTest, TheNumberFoundInTheFooterLinesRanksItsPrintingFirstAsAGuess)
{
    const ExtractedCardMetadata read{.probableName = "Nemona", .cardFamily = CardFamily::trainer};
    const std::vector<std::string> lines{"[T) RSVENOO2120", "2=e"};
    const auto mended = CollectorNumberMisread::mended(read, footerLineRows(), lines);
    EXPECT_EQ(mended.collectorNumber, "002");
    EXPECT_EQ(mended.setTotal, "120");
    EXPECT_LE(mended.collectorConfidence.value_or(1), 0.4);
    const CardCandidateRankingService ranking;
    EXPECT_EQ(ranking.rank(footerLineRows(), mended, 3).front().cardID, CardID("card.rising-002"));
}

TEST(CollectorNumberMisreadTest, AFooterNumberNamingAPrintingWhoseAttacksContradictTheAttackReadIsNotTaken)
{
    auto growl = misreadRow("card.legends-26", "Fuecoco", "26", 99);
    growl.attackNames = {"Growl"};
    auto tackle = misreadRow("card.shadows-112", "Fuecoco", "112", 162);
    tackle.attackNames = {"Tackle"};
    const std::vector<RecognitionCatalogRow> rows{growl, tackle};
    const std::vector<std::string> lines{"26/99"};

    ExtractedCardMetadata read{.probableName = "Fuecoco", .cardFamily = CardFamily::pokemon};
    EXPECT_EQ(CollectorNumberMisread::mended(read, rows, lines).collectorNumber, "26");

    read.attackNames = {"Tackie", "rem Od"};
    const auto mended = CollectorNumberMisread::mended(read, rows, lines);
    EXPECT_EQ(mended.collectorNumber, std::nullopt);
    const CardCandidateRankingService ranking;
    const auto ranked = ranking.rank(rows, mended, 3);
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked.front().cardID, CardID("card.shadows-112"));
    EXPECT_LT(ranked.back().confidence, 0.75);
}

// An Eevee promo read with both its moves and a number one of the name's other printings bears: those moves are the
// promo's, and the number another card's.
TEST(CollectorNumberMisreadTest, ANumberTheMovesReadContradictIsSetAside)
{
    const auto eevee = [](const std::string& id, const std::string& number, std::vector<std::string> moves) {
        auto row = misreadRow(id, "Eevee", number, 64);
        row.attackNames = std::move(moves);
        return row;
    };
    const std::vector<RecognitionCatalogRow> rows{eevee("card.jungle-51", "51", {"Tail Wag", "Quick Attack"}),
                                                  eevee("card.promo-SWSH087", "SWSH087", {"Call for Family", "Bite"})};
    const struct {
        const char* label;
        std::vector<std::string> moves;
        bool setAside;
    } movesCases[] = {
        {"both of the promo's moves", {"Call for Family", "Bite"}, true},
        {"one of them", {"Bite"}, false},
        {"one of the numbered card's", {"Quick Attack", "Bite"}, false},
        {"moves no printing carries", {"Tackle", "Growl"}, false},
    };
    for (const auto& testCase : movesCases) {
        ExtractedCardMetadata metadata{
            .probableName = "Eevee", .collectorNumber = "51", .setTotal = "64", .collectorConfidence = 0.9};
        metadata.attackNames = testCase.moves;
        const auto mended = CollectorNumberMisread::mended(metadata, rows, {});
        EXPECT_EQ(!mended.collectorNumber && !mended.setTotal, testCase.setAside) << testCase.label;
        if (testCase.setAside) {
            const auto ranked = CardCandidateRankingService().rank(rows, mended, 10);
            ASSERT_FALSE(ranked.empty());
            EXPECT_EQ(ranked.front().cardID, CardID("card.promo-SWSH087"));
        }
    }
}

} // namespace
} // namespace tessavane
