/*
 * Decodes a batch by moving one cursor over its text: BatchText finds where a value ends, and the
 * matching reader then parses just that slice. decodeBatch walks the outer object key by key and
 * hands the two arrays to readArray, which passes on one element at a time. The helpers share the
 * same BatchText by reference, and each must leave the cursor right after what it read, because
 * the next comma or bracket is looked for there.
 */
#include "domain/models/collection_sync/local_collection_batch_reader.h"

#include "domain/models/sync/sync_json.h"
#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"

#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace tessavane::LocalCollectionBatchReader {
namespace {

using JSONCoding::DecodingError;

// Holds a view, not a copy, so the source text must outlive this object and the slices it returns.
class BatchText {
public:
    explicit BatchText(std::string_view text)
        : m_text(text)
    {
    }

    void skipBlanks()
    {
        while (m_at < m_text.size() &&
               (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\r' || m_text[m_at] == '\t')) {
            ++m_at;
        }
    }

    // The next non-blank character, consumed when it is `expected`.
    bool take(char expected)
    {
        // Blanks stay consumed even when the match fails, so a following fail reports the position
        // of the offending character.
        skipBlanks();
        if (m_at < m_text.size() && m_text[m_at] == expected) {
            ++m_at;
            return true;
        }
        return false;
    }

    void expect(char expected)
    {
        if (!take(expected)) {
            fail(std::string("Expected '") + expected + "'");
        }
    }

    bool atEnd()
    {
        skipBlanks();
        return m_at == m_text.size();
    }

    // The text of the next value, checked for balance and nesting; its content is read by the caller.
    std::string_view value(int depth)
    {
        skipBlanks();
        // The start is taken after the blanks and the end right after the value, so the slice has
        // no blanks around it.
        const auto start = m_at;
        skipValue(depth);
        return m_text.substr(start, m_at - start);
    }

    std::string key()
    {
        skipBlanks();
        const auto start = m_at;
        skipString();
        return nlohmann::json::parse(m_text.substr(start, m_at - start)).get<std::string>();
    }

    [[noreturn]] void fail(const std::string& what) const
    {
        throw DecodingError(what + " at byte " + std::to_string(m_at));
    }

private:
    // Expects the cursor on the value's first character, as it skips no blanks itself. The depth
    // is checked before descending, which bounds the recursion.
    void skipValue(int depth)
    {
        if (depth > maximumNesting) {
            fail("Nesting deeper than " + std::to_string(maximumNesting));
        }
        if (m_at >= m_text.size()) {
            fail("Unexpected end of data");
        }
        switch (m_text[m_at]) {
        case '"':
            skipString();
            return;
        case '{':
            skipContainer('}', depth, true);
            return;
        case '[':
            skipContainer(']', depth, false);
            return;
        default:
            skipScalar();
            return;
        }
    }

    // Recursion remembers which bracket is open, so "[1}" fails at the closing expect. An element
    // sits one level below its container; a container at depth 16 can therefore only be empty.
    void skipContainer(char close, int depth, bool keyed)
    {
        ++m_at;
        if (take(close)) {
            return;
        }
        do {
            skipBlanks();
            if (keyed) {
                skipString();
                expect(':');
                skipBlanks();
            }
            // After a comma another element is required: in "[1,]" the cursor stands on the
            // bracket, and skipScalar fails there.
            skipValue(depth + 1);
        } while (take(','));
        expect(close);
    }

    void skipString()
    {
        if (m_at >= m_text.size() || m_text[m_at] != '"') {
            fail("Expected a string");
        }
        ++m_at;
        while (m_at < m_text.size()) {
            const char character = m_text[m_at++];
            if (character == '\\') {
                // The character after a backslash is stepped over, so an escaped quote does not
                // end the string. A backslash as the last character ends the loop and fails as
                // unterminated.
                ++m_at;
            } else if (character == '"') {
                return;
            }
        }
        fail("Unterminated string");
    }

    // Numbers and literals; their exact form is checked when the value is read.
    void skipScalar()
    {
        const auto start = m_at;
        while (m_at < m_text.size()) {
            const char character = m_text[m_at];
            // The lowercase letters cover true, false, null and the exponent "e"; the uppercase
            // "E" is added for numbers such as 1E5.
            const bool part = (character >= '0' && character <= '9') || (character >= 'a' && character <= 'z') ||
                              character == '-' || character == '+' || character == '.' || character == 'E';
            if (!part) {
                break;
            }
            ++m_at;
        }
        // A scalar must take at least one character; otherwise a stray symbol would pass as an
        // empty value.
        if (m_at == start) {
            fail("Unexpected character");
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

nlohmann::json parsed(std::string_view text)
{
    return JSONCoding::parse(text);
}

LocalCollectionImageDescriptor imageDescriptor(const nlohmann::json& json)
{
    if (!json.is_object()) {
        throw DecodingError("Expected an object: images");
    }
    return LocalCollectionImageDescriptor{.checksum = JSONFields::requiredText(json, "checksum"),
                                          .relativePath = JSONFields::requiredText(json, "relativePath"),
                                          .byteCount = JSONFields::requiredInteger(json, "byteCount"),
                                          .entityType = JSONFields::requiredText(json, "entityType"),
                                          .entityID = JSONFields::requiredText(json, "entityID"),
                                          .kind = JSONFields::requiredText(json, "kind")};
}

// Calls element with each slice in order; an empty array makes no call. The name serves the error
// message only.
template <typename Element> void readArray(BatchText& text, const char* name, Element&& element)
{
    if (!text.take('[')) {
        text.fail(std::string("Expected an array: ") + name);
    }
    if (text.take(']')) {
        return;
    }
    do {
        // The batch object's members are at depth 1, so the elements of its arrays are at depth 2.
        element(text.value(2));
    } while (text.take(','));
    text.expect(']');
}

void readRecords(BatchText& text, std::vector<PersonalSyncRecord>& records)
{
    readArray(text, "records", [&](std::string_view value) {
        auto record = SyncJSON::decodeRecord(value);
        if (!record) {
            // The record is appended only after decoding, so the size is the index of the failing
            // one: a bad third record reports index 2. This needs the vector to start empty.
            throw DecodingError("Unreadable record at index " + std::to_string(records.size()));
        }
        records.push_back(std::move(*record));
    });
}

void readImages(BatchText& text, std::vector<LocalCollectionImageDescriptor>& images)
{
    readArray(text, "images", [&](std::string_view value) { images.push_back(imageDescriptor(parsed(value))); });
}

std::int64_t integerValue(BatchText& text, const char* key)
{
    return JSONFields::integer(parsed(text.value(1)), key);
}

std::string textValue(BatchText& text, const char* key)
{
    return JSONFields::text(parsed(text.value(1)), key);
}

// Accepts the keys in any order and checks completeness only at the end, so "{}" is well formed
// here but fails with "Missing key: protocolVersion".
LocalCollectionBatch decodeBatch(std::string_view source)
{
    BatchText text(source);
    LocalCollectionBatch batch;
    std::set<std::string> seen;
    text.expect('{');
    if (!text.take('}')) {
        do {
            const auto key = text.key();
            text.expect(':');
            if (key == "protocolVersion") {
                batch.protocolVersion = integerValue(text, "protocolVersion");
            } else if (key == "deviceID") {
                batch.deviceID = textValue(text, "deviceID");
            } else if (key == "collectionRevision") {
                batch.collectionRevision = integerValue(text, "collectionRevision");
            } else if (key == "syncToken") {
                batch.syncToken = textValue(text, "syncToken");
            } else if (key == "records") {
                // A repeated key replaces the earlier list instead of adding to it, as assignment
                // does for the scalar members.
                batch.records.clear();
                readRecords(text, batch.records);
            } else if (key == "images") {
                batch.images.clear();
                readImages(text, batch.images);
            } else {
                // The value must still be walked to move the cursor past it. The continue jumps to
                // the loop condition, so the comma is taken but the key is not marked as seen.
                text.value(1);
                continue;
            }
            seen.insert(key);
        } while (text.take(','));
        text.expect('}');
    }
    if (!text.atEnd()) {
        text.fail("Unexpected text after the batch");
    }
    for (const char* required :
         {"protocolVersion", "deviceID", "collectionRevision", "records", "images", "syncToken"}) {
        if (!seen.contains(required)) {
            throw DecodingError(std::string("Missing key: ") + required);
        }
    }
    return batch;
}

} // namespace

LocalCollectionBatch decode(std::string_view text)
{
    // Key parsing and the readers can throw the JSON library's own exceptions; rewrapping them
    // leaves callers one type to catch.
    try {
        return decodeBatch(text);
    } catch (const nlohmann::json::exception& error) {
        throw DecodingError(error.what());
    }
}

} // namespace tessavane::LocalCollectionBatchReader
