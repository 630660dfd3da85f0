#include "models/portability/import_text_decoding.h"

#include "foundation/text/legacy_encoding.h"

#include <array>
#include <stdexcept>

namespace tessavane {

ImportTextDecoding ImportTextDecoding::judged(std::istream& input, std::size_t pieceBytes)
{
    const auto begin = input.tellg();
    if (begin == std::istream::pos_type(-1)) {
        throw std::logic_error("an import is read from a seekable stream");
    }
    std::array<char, 3> mark{};
    input.read(mark.data(), mark.size());
    const std::string_view start(mark.data(), static_cast<std::size_t>(input.gcount()));
    const auto order = UTF16::markedByteOrder(start);
    const bool markedUTF8 = start == "\xEF\xBB\xBF";
    input.clear();
    input.seekg(begin);
    if (order) {
        ImportTextDecoding decoding(Kind::utf16);
        decoding.m_utf16.emplace(*order);
        return decoding;
    }
    std::string piece(pieceBytes, '\0');
    UTF8::StreamRepair tally(false);
    while (input.read(piece.data(), static_cast<std::streamsize>(piece.size())) || input.gcount() > 0) {
        tally.feed(std::string_view(piece.data(), static_cast<std::size_t>(input.gcount())));
    }
    // Counting only, it hands on no text.
    tally.finish();
    input.clear();
    input.seekg(begin);
    if (tally.strayRuns() == 0) {
        return ImportTextDecoding(Kind::utf8);
    }
    // Text in another code page forms next to no UTF-8 sequence by chance: a file that holds them, or says it is
    // UTF-8 by its mark, is UTF-8 with a few bytes gone astray.
    if (markedUTF8 || (tally.multibyteSequences() > 0 && tally.multibyteSequences() >= tally.strayRuns())) {
        ImportTextDecoding decoding(Kind::repairedUTF8);
        decoding.m_strayRuns = tally.strayRuns();
        return decoding;
    }
    return ImportTextDecoding(Kind::windows1252);
}

const char* ImportTextDecoding::encoding() const
{
    switch (m_kind) {
    case Kind::utf16:
        return "UTF-16";
    case Kind::windows1252:
        return "Windows-1252";
    case Kind::utf8:
    case Kind::repairedUTF8:
        break;
    }
    return "UTF-8";
}

std::string ImportTextDecoding::decoded(std::string_view piece)
{
    switch (m_kind) {
    case Kind::utf16:
        return withoutByteOrderMark(m_utf16->feed(piece));
    case Kind::repairedUTF8:
        return withoutByteOrderMark(m_repair.feed(piece));
    case Kind::windows1252:
        return LegacyEncoding::windows1252ToUTF8(piece);
    case Kind::utf8:
        break;
    }
    return withoutByteOrderMark(std::string(piece));
}

std::string ImportTextDecoding::finished()
{
    switch (m_kind) {
    case Kind::utf16:
        return withoutByteOrderMark(m_utf16->finish());
    case Kind::repairedUTF8:
        return withoutByteOrderMark(m_repair.finish());
    case Kind::utf8:
    case Kind::windows1252:
        break;
    }
    return std::string();
}

std::string ImportTextDecoding::withoutByteOrderMark(std::string text)
{
    if (m_started || text.empty()) {
        return text;
    }
    // The mark's three bytes always arrive whole: a first piece is far longer, and the decoders hand on whole
    // characters.
    m_started = true;
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    if (std::string_view(text).starts_with(mark)) {
        text.erase(0, mark.size());
    }
    return text;
}

} // namespace tessavane
