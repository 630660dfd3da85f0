#pragma once

#include "foundation/json/json_coding.h"
#include "foundation/json/member_selection.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane::JSONCoding {

// Reads one JSON document fed in pieces (HTTP body chunks, a file read in blocks) and hands over the elements of one
// array in it, one at a time, each as a tree of its own, as soon as it is complete; nothing else of the array is
// kept, so memory follows the largest element, not the input. Everything from outside is bounded: the document's
// nesting (before anything of that depth is built), what one element builds, and the whole input.
//
// An element that breaks a bound, or holds a text that is not valid UTF-8 or not a valid string, is refused on its
// own: the refusal handler hears of it, the rest of it is read past and the stream goes on. Any other fault of the
// syntax, or a bound broken outside the elements, ends the stream with a DecodingError. Not thread-safe; a handler
// that throws leaves the stream unusable, its exception coming out of feed() or finish().
class JSONArrayStream {
public:
    static constexpr std::size_t defaultElementBytes = std::size_t{4} << 20;

    struct Options {
        // The members leading from the top-level object to the array, outermost first ({"results"} for a CouchDB
        // change feed); empty when the document is the array itself.
        std::vector<std::string> arrayPath;
        MemberSelection members;
        // Counted from the top of the document, elements' containers included.
        int depthLimit = maximumDepth;
        // What one element may build (text of its strings and keys, and a little per value), and also what the rest
        // of the document around the array may build.
        std::size_t elementBytes = defaultElementBytes;
        std::uint64_t inputBytes = std::numeric_limits<std::uint64_t>::max();
        // Hears the name of each member of an element's own object that `members` leaves out, as it is read past.
        std::function<void(const std::string& name)> skippedMember;
    };

    struct Refusal {
        std::size_t index = 0;
        std::string reason;
        // The members of an object element read whole before the fault (a CouchDB row's "id" and "seq" come
        // first); null for other elements.
        nlohmann::json partial;
    };

    using ElementHandler = std::function<void(nlohmann::json&& element, std::size_t index)>;
    // Without one, a refused element ends the stream with a DecodingError.
    using RefusalHandler = std::function<void(Refusal&& refusal)>;

    JSONArrayStream(Options options, ElementHandler onElement, RefusalHandler onRefusal = {});
    ~JSONArrayStream();
    JSONArrayStream(const JSONArrayStream&) = delete;
    JSONArrayStream& operator=(const JSONArrayStream&) = delete;

    void feed(std::string_view piece);
    // The end of the input; throws DecodingError when the document is not complete.
    void finish();
    // Feeds everything the stream holds, block by block, then finishes.
    void readAll(std::istream& input);

    // The document without the array's elements (the array stands there empty), built as it was read: CouchDB's
    // "last_seq" and "pending", an export's format fields. Members after the array are there once it is read.
    const nlohmann::json& envelope() const;
    // Whether the array was found and read to its end.
    bool readArray() const;
    // Elements handed over or refused so far.
    std::size_t elementCount() const;
    std::uint64_t bytesRead() const;

private:
    class Parser;
    std::unique_ptr<Parser> m_parser;
};

} // namespace tessavane::JSONCoding
