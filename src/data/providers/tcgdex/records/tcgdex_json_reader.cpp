/*
 * Reads typed values out of a parsed JSON document and turns a wrong shape into a
 * TCGdexDecodingError that names where it happened. Member lookups go through one search that
 * first insists on an object, then hand out child readers linked to their parent. The scalar reads
 * check the JSON type before taking the value, so a mismatch is reported with its path. Decoding
 * begins with parse, whose document must stay alive while readers walk it.
 */
#include "data/providers/tcgdex/records/tcgdex_json_reader.h"

#include "foundation/json/json_coding.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace tessavane {
namespace {

constexpr std::string_view objectTypeName = "Dictionary<String, Any>";
constexpr std::string_view arrayTypeName = "Array<Any>";

std::string numberText(const nlohmann::json& value)
{
    return value.dump();
}

} // namespace

// Follows the parent links up to the root, which adds no step of its own, then joins the steps
// from the root down. For the second entry of a top-level "types" list the chain holds 1, then
// types, and the result is "types.1".
std::string TCGdexJSONReader::path() const
{
    std::vector<const TCGdexJSONReader*> chain;
    for (const auto* reader = this; reader->m_parent != nullptr; reader = reader->m_parent) {
        chain.push_back(reader);
    }
    std::string joined;
    for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
        if (!joined.empty()) {
            joined.push_back('.');
        }
        if ((*step)->m_isIndex) {
            joined += std::to_string((*step)->m_index);
        } else {
            joined += (*step)->m_key;
        }
    }
    return joined;
}

void TCGdexJSONReader::failTypeMismatch(std::string_view typeName) const
{
    throw TCGdexDecodingError(fmt::format("typeMismatch {} path={}", typeName, path()));
}

void TCGdexJSONReader::failValueNotFound(std::string_view typeName) const
{
    throw TCGdexDecodingError(fmt::format("valueNotFound {} path={}", typeName, path()));
}

// The path is that of the object searched, with the key added after a dot; at the top that path is
// empty, which gives "path=.name".
void TCGdexJSONReader::failKeyNotFound(std::string_view key) const
{
    throw TCGdexDecodingError(fmt::format("keyNotFound path={}.{}", path(), key));
}

void TCGdexJSONReader::failDataCorrupted(std::string_view detail) const
{
    throw TCGdexDecodingError(fmt::format("dataCorrupted path={} {}", path(), detail));
}

std::string TCGdexJSONReader::text() const
{
    if (!m_value->is_string()) {
        failTypeMismatch("String");
    }
    return m_value->get_ref<const std::string&>();
}

std::optional<std::int64_t> TCGdexJSONReader::integerIfWhole() const
{
    switch (m_value->type()) {
    case nlohmann::json::value_t::number_integer:
        return m_value->get<std::int64_t>();
    // The parser stores non-negative whole numbers as unsigned, so a plain 25 arrives here; above
    // 2^63 - 1 the value has no int64 form.
    case nlohmann::json::value_t::number_unsigned: {
        const auto value = m_value->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(value);
    }
    case nlohmann::json::value_t::number_float: {
        // A whole number written with a fraction or exponent ("25.0", "1e2") still names an integer.
        const auto value = m_value->get<double>();
        // The largest int64, 2^63 - 1, has no exact double, so the range is tested against 2^63
        // with an exclusive upper bound and an inclusive lower one. The test must precede the
        // cast, which is undefined for a value out of range. 1e2 passes as 100; 25.5 fails because
        // its truncation is 25.
        constexpr double limit = 9223372036854775808.0; // 2^63
        if (!std::isfinite(value) || std::trunc(value) != value || value < -limit || value >= limit) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(value);
    }
    default:
        return std::nullopt;
    }
}

std::int64_t TCGdexJSONReader::integer() const
{
    // Separates another JSON type from a number that cannot be held: the text "90" is a
    // typeMismatch, while the number 90.5 is dataCorrupted.
    if (!m_value->is_number()) {
        failTypeMismatch("Int");
    }
    const auto value = integerIfWhole();
    if (!value) {
        failDataCorrupted(fmt::format("Parsed JSON number <{}> does not fit in Int.", numberText(*m_value)));
    }
    return *value;
}

double TCGdexJSONReader::number() const
{
    if (!m_value->is_number()) {
        failTypeMismatch("Double");
    }
    return m_value->get<double>();
}

bool TCGdexJSONReader::boolean() const
{
    if (!m_value->is_boolean()) {
        failTypeMismatch("Bool");
    }
    return m_value->get<bool>();
}

void TCGdexJSONReader::requireObject() const
{
    if (!m_value->is_object()) {
        failTypeMismatch(objectTypeName);
    }
}

void TCGdexJSONReader::requireArray() const
{
    if (!m_value->is_array()) {
        failTypeMismatch(arrayTypeName);
    }
}

const nlohmann::json* TCGdexJSONReader::find(std::string_view key) const
{
    // Makes an optional lookup fail too when this value is a list or scalar, instead of passing it
    // off as a missing key.
    requireObject();
    const auto& object = m_value->get_ref<const nlohmann::json::object_t&>();
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

TCGdexJSONReader TCGdexJSONReader::member(std::string_view key, std::string_view typeName) const
{
    const auto* found = find(key);
    if (found == nullptr) {
        failKeyNotFound(key);
    }
    // The child is made before the null test so that the error path ends in the key; a missing key
    // is reported from the parent.
    const TCGdexJSONReader child(*found, this, key);
    if (found->is_null()) {
        child.failValueNotFound(typeName);
    }
    return child;
}

std::optional<TCGdexJSONReader> TCGdexJSONReader::optionalMember(std::string_view key) const
{
    const auto* found = find(key);
    if (found == nullptr || found->is_null()) {
        return std::nullopt;
    }
    return TCGdexJSONReader(*found, this, key);
}

std::optional<TCGdexJSONReader> TCGdexJSONReader::firstMember(std::initializer_list<std::string_view> keys) const
{
    for (const auto key : keys) {
        if (auto child = optionalMember(key)) {
            return child;
        }
    }
    return std::nullopt;
}

std::optional<std::string> TCGdexJSONReader::optionalText(std::string_view key) const
{
    return optional(key, [](const TCGdexJSONReader& child) { return child.text(); });
}

std::optional<std::int64_t> TCGdexJSONReader::optionalInteger(std::string_view key) const
{
    return optional(key, [](const TCGdexJSONReader& child) { return child.integer(); });
}

std::optional<double> TCGdexJSONReader::optionalNumber(std::string_view key) const
{
    return optional(key, [](const TCGdexJSONReader& child) { return child.number(); });
}

std::optional<bool> TCGdexJSONReader::optionalBoolean(std::string_view key) const
{
    return optional(key, [](const TCGdexJSONReader& child) { return child.boolean(); });
}

namespace TCGdexJSON {

nlohmann::json parse(std::string_view bytes)
{
    auto document = JSONCoding::parseIfValid(bytes);
    if (!document) {
        throw TCGdexDecodingError("dataCorrupted path= The given data was not valid JSON.");
    }
    // The move keeps the whole tree from being copied, as *document is an lvalue.
    return std::move(*document);
}

} // namespace TCGdexJSON

} // namespace tessavane
