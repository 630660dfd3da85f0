#include "foundation/files/file_uri.h"

namespace tessavane {

std::string fileURI(const std::filesystem::path& path)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const unsigned char character : std::filesystem::absolute(path).string()) {
        const bool unreserved = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
                                (character >= '0' && character <= '9') || character == '/' || character == '-' ||
                                character == '.' || character == '_' || character == '~';
        if (unreserved) {
            uri.push_back(static_cast<char>(character));
        } else {
            uri.push_back('%');
            uri.push_back(hex[character >> 4]);
            uri.push_back(hex[character & 0x0f]);
        }
    }
    return uri;
}

} // namespace tessavane
