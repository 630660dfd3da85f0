#pragma once

#include "foundation/text/utf16_decoding.h"
#include "foundation/text/utf8_validation.h"

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// How an import file's bytes become UTF-8 text, judged on the whole file before any row is read: UTF-16 when it
// begins with that byte-order mark (a spreadsheet's "Unicode text"); UTF-8 when it is, when it begins with the UTF-8
// mark, or when its well-formed sequences beyond ASCII are at least as many as its stray bytes, each stray run then
// read as U+FFFD; otherwise
// Windows-1252, the code page spreadsheets save in. The text handed on begins after any byte-order mark, so the
// first row is cut alike in every encoding.
class ImportTextDecoding {
public:
    // Reads `input` through and rewinds it to where it stood; `pieceBytes` is the size of each read.
    static ImportTextDecoding judged(std::istream& input, std::size_t pieceBytes);

    // "UTF-8", "UTF-16" or "Windows-1252".
    const char* encoding() const;
    std::string decoded(std::string_view piece);
    // What the last piece left unfinished.
    std::string finished();

    // Whether a UTF-16 file ends inside a character, cut short; known once finished.
    bool endedInsideCharacter() const { return m_utf16 && m_utf16->endedInsideCharacter(); }
    // The runs of bytes a UTF-8 file holds that form no character.
    std::size_t strayRuns() const { return m_strayRuns; }

private:
    enum class Kind { utf8, repairedUTF8, windows1252, utf16 };
    explicit ImportTextDecoding(Kind kind)
        : m_kind(kind)
    {
    }
    std::string withoutByteOrderMark(std::string text);

    Kind m_kind;
    std::optional<UTF16::Decoder> m_utf16;
    UTF8::StreamRepair m_repair;
    std::size_t m_strayRuns = 0;
    // Whether text was handed on yet, so the mark is looked for once, at the start.
    bool m_started = false;
};

} // namespace tessavane
