/*
 * Passes the public calls on to the parser, and reads a whole std::istream by driving the same
 * feed() and finish() a caller would.
 */
#include "foundation/json/json_array_stream.h"

#include "foundation/json/json_array_stream_parser.h"
#include "foundation/json/json_documents.h"

namespace tessavane::JSONCoding {

JSONArrayStream::JSONArrayStream(Options options, ElementHandler onElement, RefusalHandler onRefusal)
    : m_parser(std::make_unique<Parser>(std::move(options), std::move(onElement), std::move(onRefusal)))
{
}

// Defined here, where Parser is a complete type, as std::unique_ptr needs to delete it.
JSONArrayStream::~JSONArrayStream() = default;

void JSONArrayStream::feed(std::string_view piece)
{
    m_parser->feed(piece);
}

void JSONArrayStream::finish()
{
    m_parser->finish();
}

void JSONArrayStream::readAll(std::istream& input)
{
    std::string block(std::size_t{64} << 10, '\0');
    while (input) {
        input.read(block.data(), static_cast<std::streamsize>(block.size()));
        // The last, short read sets the fail state that ends the loop, but its bytes must still be
        // fed.
        const auto got = input.gcount();
        if (got > 0) {
            feed(std::string_view(block.data(), static_cast<std::size_t>(got)));
        }
    }
    // Tested before finish(), so that a failed read is not reported as a truncated document.
    if (input.bad()) {
        throw DecodingError("JSON input could not be read");
    }
    finish();
}

const nlohmann::json& JSONArrayStream::envelope() const
{
    return m_parser->envelope();
}

bool JSONArrayStream::readArray() const
{
    return m_parser->readArray();
}

std::size_t JSONArrayStream::elementCount() const
{
    return m_parser->elementCount();
}

std::uint64_t JSONArrayStream::bytesRead() const
{
    return m_parser->bytesRead();
}

} // namespace tessavane::JSONCoding
