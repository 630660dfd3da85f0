# Script mode: writes OUTPUT with every file of FILES as a byte array keyed by its path below BASE_DIR.
set(body "")
set(entries "")
set(index 0)
foreach(file IN LISTS FILES)
    file(READ ${file} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    file(RELATIVE_PATH name ${BASE_DIR} ${file})
    file(SIZE ${file} size)
    string(APPEND body "const unsigned char data${index}[] = {${bytes}0x00};\n")
    string(APPEND entries "        {\"${name}\", std::string_view(reinterpret_cast<const char*>(data${index}), ${size})},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated at build time from resources/; do not edit.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ${NAMESPACE} {
namespace {
${body}
} // namespace

std::optional<std::string_view> ${FUNCTION}(std::string_view name)
{
    static const std::map<std::string, std::string_view, std::less<>> table{
${entries}    };
    const auto found = table.find(name);
    if (found == table.end()) {
        return std::nullopt;
    }
    return found->second;
}
} // namespace ${NAMESPACE}
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
