/*
 * Turns the parsed fixture into pairs of API endpoint and JSON text, and can write them out as
 * cache files. Cards are first grouped under their sets, then each set's document is emitted with
 * its cards' documents behind it, the series list leading and the set list closing. The grouping
 * holds pointers into the fixture, which must therefore stay alive and unchanged during the
 * conversion. The finished documents hold their own text and no longer need it.
 */
#include "support/real_catalog/real_catalog_documents.h"

#include "catalog_builder/catalog_document_cache.h"
#include "support/real_catalog_fixture.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace tessavane::testing {
namespace {

using nlohmann::json;

constexpr auto language = CatalogLanguage::english;
constexpr std::string_view assetHost = "https://assets.tcgdex.net/en/";

// The export writes every key of every card, null where the card has no value; the API leaves such keys out.
json withoutNulls(const json& value)
{
    // Recursion reaches objects nested in arrays, but nulls are dropped only as object members:
    // {"a": null, "b": [null, 1]} becomes {"b": [null, 1]}, so array positions do not shift.
    if (value.is_object()) {
        json kept = json::object();
        for (const auto& [key, member] : value.items()) {
            if (!member.is_null()) {
                kept[key] = withoutNulls(member);
            }
        }
        return kept;
    }
    if (value.is_array()) {
        json kept = json::array();
        for (const auto& member : value) {
            kept.push_back(withoutNulls(member));
        }
        return kept;
    }
    return value;
}

// A missing key, a null and a value of another type all read as the empty string, so callers need
// only test for empty. A numeric identifier would read as empty too.
std::string text(const json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The export lists the printings a card exists in; the API sends one flag per printing it knows.
json variantFlags(const json& printings)
{
    // All five flags start as false, so each is present even for an empty list. Names outside the
    // five are ignored: ["holo", "other"] gives holo true, four flags false and no "other".
    json flags = json::object();
    for (const auto* name : {"normal", "reverse", "holo", "firstEdition", "wPromo"}) {
        flags[name] = false;
    }
    for (const auto& printing : printings) {
        if (printing.is_string() && flags.contains(printing.get<std::string>())) {
            flags[printing.get<std::string>()] = true;
        }
    }
    return flags;
}

// A set with the cards that belong to it. The pointers refer to elements of the fixture and own
// nothing.
struct SetFacts {
    const json* set = nullptr;
    std::string seriesID;
    std::vector<const json*> cards;
};

json cardCounts(const SetFacts& facts)
{
    // The total counts the cards grouped under the set, not a figure from the export, so this
    // gives the right number only after fromFixture has handed out all cards.
    json count{{"total", facts.cards.size()}};
    if (const auto official = facts.set->find("cardCount");
        official != facts.set->end() && official->is_object() && official->contains("official")) {
        count["official"] = official->at("official");
    }
    return count;
}

// Series "sv", set "sv01" and localId "001" end the address in "sv/sv01/001", with no file
// extension.
std::string imageURL(const SetFacts& facts, const json& card)
{
    return std::string(assetHost) + facts.seriesID + "/" + text(*facts.set, "id") + "/" + text(card, "localId");
}

json cardDocument(const SetFacts& facts, const json& card)
{
    auto document = withoutNulls(card);
    // The export's list must not remain under a key where flags are expected. A card whose
    // variants are missing or not an array ends up without the key.
    document.erase("variants");
    if (const auto printings = card.find("variants"); printings != card.end() && printings->is_array()) {
        document["variants"] = variantFlags(*printings);
    }
    document["image"] = imageURL(facts, card);
    document["set"] =
        json{{"id", text(*facts.set, "id")}, {"name", text(*facts.set, "name")}, {"cardCount", cardCounts(facts)}};
    return document;
}

json setDocument(const SetFacts& facts)
{
    const auto& set = *facts.set;
    json briefs = json::array();
    for (const auto* card : facts.cards) {
        briefs.push_back(json{{"id", text(*card, "id")},
                              {"localId", text(*card, "localId")},
                              {"name", text(*card, "name")},
                              {"image", imageURL(facts, *card)}});
    }
    json document{{"id", text(set, "id")},
                  {"name", text(set, "name")},
                  {"cardCount", cardCounts(facts)},
                  {"serie", withoutNulls(set.at("serie"))},
                  {"cards", std::move(briefs)}};
    // Empty text means the export had no usable value, so the key is left out rather than sent as
    // "".
    if (const auto date = text(set, "releaseDate"); !date.empty()) {
        document["releaseDate"] = date;
    }
    if (const auto abbreviation = text(set, "abbreviation"); !abbreviation.empty()) {
        document["abbreviation"] = json{{"official", abbreviation}};
    }
    if (const auto code = text(set, "tcgOnline"); !code.empty()) {
        document["tcgOnline"] = code;
    }
    return document;
}

} // namespace

std::optional<RealCatalogDocuments> RealCatalogDocuments::read()
{
    const auto fixture = readRealCatalogFixture();
    if (!fixture) {
        return std::nullopt;
    }
    // Whatever the conversion throws, a missing key included, becomes none here. Call fromFixture
    // directly to learn the reason.
    try {
        return fromFixture(*fixture);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

RealCatalogDocuments RealCatalogDocuments::fromFixture(const json& fixture)
{
    std::vector<SetFacts> sets;
    std::map<std::string, std::size_t, std::less<>> setIndex;
    for (const auto& set : fixture.at("sets")) {
        const auto& series = set.at("serie");
        // The series identifier is part of every artwork address of the set, so a set without one
        // is refused.
        if (!series.is_object() || text(series, "id").empty()) {
            throw std::runtime_error("set " + text(set, "id") + " names no series");
        }
        // The index is the size before the push, which is where the set lands. emplace keeps the
        // first entry if an identifier repeats, so cards go to the first such set.
        setIndex.emplace(text(set, "id"), sets.size());
        sets.push_back(SetFacts{&set, text(series, "id"), {}});
    }
    for (const auto& card : fixture.at("cards")) {
        const auto found = setIndex.find(text(card.at("set"), "id"));
        if (found == setIndex.end()) {
            throw std::runtime_error("card " + text(card, "id") + " names a set the export lacks");
        }
        // The loop variable is a reference, so this is the address of the fixture's own element
        // and stays valid after the loop.
        sets[found->second].cards.push_back(&card);
    }

    RealCatalogDocuments documents;
    auto& out = documents.m_documents;
    json seriesList = json::array();
    for (const auto& series : fixture.at("series")) {
        seriesList.push_back(json{{"id", text(series, "id")}, {"name", text(series, "name")}});
    }
    out.push_back({TCGdexEndpoint::series(language), seriesList.dump()});
    json setList = json::array();
    // This needs the finished grouping: the counts in the list, the set documents and the card
    // documents all come from the cards collected above.
    for (const auto& facts : sets) {
        setList.push_back(
            json{{"id", text(*facts.set, "id")}, {"name", text(*facts.set, "name")}, {"cardCount", cardCounts(facts)}});
        out.push_back({TCGdexEndpoint::set(text(*facts.set, "id"), language), setDocument(facts).dump()});
        for (const auto* card : facts.cards) {
            out.push_back({TCGdexEndpoint::card(text(*card, "id"), language), cardDocument(facts, *card).dump()});
        }
        // The sum equals the number of cards in the fixture, since a card without a known set has
        // already thrown.
        documents.m_cardCount += facts.cards.size();
    }
    out.push_back({TCGdexEndpoint::sets(language), setList.dump()});
    documents.m_setCount = sets.size();
    return documents;
}

std::string RealCatalogDocuments::servedPath(const TCGdexEndpoint& endpoint)
{
    // The prefix must match the one RealCatalogMirror::baseURL ends in, or requests built on that
    // base would miss the routes.
    std::string path = "/v2";
    for (const auto& component : endpoint.pathComponents()) {
        path += "/" + component;
    }
    return path;
}

void RealCatalogDocuments::writeCache(const std::filesystem::path& cacheFolder, std::string_view baseURL) const
{
    // Written straight, not through the cache's atomic replace: the folder is new and nobody reads it yet.
    for (const auto& document : m_documents) {
        // The file's place is derived from the document's full URL, so baseURL should be the one
        // the cache's reader will ask with.
        const auto path = cacheFolder / CatalogDocumentCache::relativePath(document.endpoint.url(baseURL));
        std::filesystem::create_directories(path.parent_path());
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(document.bytes.data(), static_cast<std::streamsize>(document.bytes.size()));
        // A failed open leaves the stream in a failed state and turns the write into a no-op, so
        // this one check covers both.
        if (!file) {
            throw std::runtime_error("cannot write " + path.string());
        }
    }
}

} // namespace tessavane::testing
