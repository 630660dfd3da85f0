#pragma once

#include "data/providers/tcgdex/records/tcgdex_decoding_error.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tessavane {

// One JSON value and the keys and list positions that lead to it from the top of its document. Every read is
// strict: a value of another JSON type than asked for, a missing required key or a null where a value is required
// throws TCGdexDecodingError with a description naming the kind and the path ("keyNotFound path=.name",
// "typeMismatch Int path=hp", "valueNotFound String path=types.1").
//
// A reader refers to its parent reader and to the JSON value, both of which must outlive it; readers are made on
// the stack while one document is decoded, and the path is put into words only when a read fails.
class TCGdexJSONReader {
public:
    explicit TCGdexJSONReader(const nlohmann::json& root)
        : m_value(&root)
    {
    }

    const nlohmann::json& value() const { return *m_value; }

    // Reads of this value itself. Integers accept whole JSON numbers within 64 bits; any JSON number reads as a
    // float.
    std::string text() const;
    std::int64_t integer() const;
    double number() const;
    bool boolean() const;
    // The integer when this value is a JSON number that fits one; no value for any other number or type.
    std::optional<std::int64_t> integerIfWhole() const;

    // The member under `key` of this object: fails with keyNotFound when missing and with valueNotFound of
    // `typeName` when null.
    TCGdexJSONReader member(std::string_view key, std::string_view typeName) const;
    // The member under `key`, or no value when the key is missing or null.
    std::optional<TCGdexJSONReader> optionalMember(std::string_view key) const;
    // The first of `keys` that is present and not null.
    std::optional<TCGdexJSONReader> firstMember(std::initializer_list<std::string_view> keys) const;

    template <typename Read> auto required(std::string_view key, std::string_view typeName, Read&& read) const
    {
        return read(member(key, typeName));
    }

    template <typename Read>
    auto optional(std::string_view key, Read&& read) const
        -> std::optional<std::invoke_result_t<Read, TCGdexJSONReader>>
    {
        const auto child = optionalMember(key);
        if (!child) {
            return std::nullopt;
        }
        return read(*child);
    }

    std::string requiredText(std::string_view key) const { return member(key, "String").text(); }
    std::optional<std::string> optionalText(std::string_view key) const;
    std::optional<std::int64_t> optionalInteger(std::string_view key) const;
    std::optional<double> optionalNumber(std::string_view key) const;
    std::optional<bool> optionalBoolean(std::string_view key) const;

    // The elements of this array, each read by `read`; a null element fails with valueNotFound of `elementTypeName`.
    template <typename Read> auto list(std::string_view elementTypeName, Read&& read) const
    {
        using Element = std::invoke_result_t<Read, TCGdexJSONReader>;
        requireArray();
        std::vector<Element> elements;
        elements.reserve(m_value->size());
        std::size_t index = 0;
        for (const auto& element : *m_value) {
            const TCGdexJSONReader child(element, this, index);
            if (element.is_null()) {
                child.failValueNotFound(elementTypeName);
            }
            elements.push_back(read(child));
            ++index;
        }
        return elements;
    }

    template <typename Read>
    auto optionalList(std::string_view key, std::string_view elementTypeName, Read&& read) const
        -> std::optional<std::vector<std::invoke_result_t<Read, TCGdexJSONReader>>>
    {
        const auto child = optionalMember(key);
        if (!child) {
            return std::nullopt;
        }
        return child->list(elementTypeName, std::forward<Read>(read));
    }

    // The record type's `decode` over the member under `key`; no record when the key is missing or null.
    template <typename Record> std::optional<Record> optionalRecord(std::string_view key) const
    {
        return optional(key, [](const TCGdexJSONReader& child) { return Record::decode(child); });
    }

    template <typename Record> std::optional<std::vector<Record>> optionalRecords(std::string_view key) const
    {
        return optionalList(key, Record::typeName,
                            [](const TCGdexJSONReader& element) { return Record::decode(element); });
    }

    // Every member of this object in key order, each as a reader under its key.
    template <typename Visit> void forEachMember(Visit&& visit) const
    {
        requireObject();
        for (auto entry = m_value->begin(); entry != m_value->end(); ++entry) {
            const std::string& key = entry.key();
            visit(std::string_view(key), TCGdexJSONReader(entry.value(), this, key));
        }
    }

    // The joined path of this value: keys and list positions separated by ".", empty at the top.
    std::string path() const;

    [[noreturn]] void failTypeMismatch(std::string_view typeName) const;
    [[noreturn]] void failValueNotFound(std::string_view typeName) const;
    [[noreturn]] void failKeyNotFound(std::string_view key) const;
    [[noreturn]] void failDataCorrupted(std::string_view detail) const;

private:
    TCGdexJSONReader(const nlohmann::json& value, const TCGdexJSONReader* parent, std::string_view key)
        : m_value(&value)
        , m_parent(parent)
        , m_key(key)
    {
    }
    TCGdexJSONReader(const nlohmann::json& value, const TCGdexJSONReader* parent, std::size_t index)
        : m_value(&value)
        , m_parent(parent)
        , m_index(index)
        , m_isIndex(true)
    {
    }

    void requireObject() const;
    void requireArray() const;
    const nlohmann::json* find(std::string_view key) const;

    const nlohmann::json* m_value;
    const TCGdexJSONReader* m_parent = nullptr;
    std::string_view m_key;
    std::size_t m_index = 0;
    bool m_isIndex = false;
};

// The module's one way from response bytes to records.
namespace TCGdexJSON {

// The document, or TCGdexDecodingError "dataCorrupted path= The given data was not valid JSON.".
nlohmann::json parse(std::string_view bytes);

template <typename Read> auto decodeWith(std::string_view bytes, Read&& read)
{
    const auto document = parse(bytes);
    return read(TCGdexJSONReader(document));
}

// A record type with `static Record decode(const TCGdexJSONReader&)`.
template <typename Record> Record decode(std::string_view bytes)
{
    return decodeWith(bytes, [](const TCGdexJSONReader& reader) { return Record::decode(reader); });
}

// A top-level list of records; the record type names itself for null elements with `typeName`.
template <typename Record> std::vector<Record> decodeList(std::string_view bytes)
{
    return decodeWith(bytes, [](const TCGdexJSONReader& reader) {
        return reader.list(Record::typeName, [](const TCGdexJSONReader& element) { return Record::decode(element); });
    });
}

} // namespace TCGdexJSON

} // namespace tessavane
