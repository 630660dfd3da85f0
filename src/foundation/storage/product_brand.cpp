/*
 * Assembles the user agent text from fixed parts around a version, and passes the compiled-in
 * version through the same function so that an empty one gets the fallback too.
 */
#include "foundation/storage/product_brand.h"

#include "tessavane/build_config.h"

namespace tessavane::ProductBrand {

std::string userAgent(std::string_view applicationVersion)
{
    const auto version = applicationVersion.empty() ? fallbackApplicationVersion : applicationVersion;
    std::string text = "Tessavane/";
    text += version;
    text += " (";
    text += "Tessavane";
    text += "; ";
    text += "Linux";
    text += "; catalog-sync)";
    return text;
}

std::string httpUserAgent()
{
    return userAgent(build::applicationVersion);
}

} // namespace tessavane::ProductBrand
