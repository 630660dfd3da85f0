/*
 * Turns a path into a file URI, resolving a relative one against the current directory.
 */
#include "foundation/files/file_uri.h"

#include "foundation/text/percent_encoding.h"

namespace tessavane {

std::string fileURI(const std::filesystem::path& path)
{
    return "file://" + PercentEncoding::encoded(std::filesystem::absolute(path).string(), "/-._~");
}

} // namespace tessavane
