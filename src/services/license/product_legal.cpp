/*
 * Builds the legal page addresses by joining fixed relative paths to one configured origin, and
 * the contact links by percent-encoding fixed mail addresses. The page functions give none when
 * resolve() rejects the origin, so callers must handle a missing address.
 */
#include "services/license/product_legal.h"

#include <fmt/format.h>

namespace tessavane {

namespace ProductLegal {

std::optional<std::string> resolve(std::string_view base, std::string_view relative)
{
    const bool absoluteBase = base.rfind("https://", 0) == 0 || base.rfind("http://", 0) == 0;
    // The prefix test comes first, so back() is not reached with an empty base. Refusing "..", a
    // leading "/" and ":" keeps the result below the base.
    if (!absoluteBase || base.back() != '/' || relative.empty() || relative.front() == '/' ||
        relative.find("..") != std::string_view::npos || relative.find(':') != std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(base) + std::string(relative);
}

std::optional<std::string> privacyPolicyURL()
{
    return resolve(origin, "privacy/");
}

std::optional<std::string> supportURL()
{
    return resolve(origin, "support/");
}

std::optional<std::string> termsURL()
{
    return resolve(origin, "terms/");
}

} // namespace ProductLegal

namespace ProductContact {

std::string mailto(std::string_view address)
{
    std::string encoded = "mailto:";
    for (const char character : address) {
        const auto byte = static_cast<unsigned char>(character);
        const bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                          (byte >= '0' && byte <= '9') || byte == '@' || byte == '.' || byte == '-';
        if (kept) {
            encoded.push_back(character);
        } else {
            // The unsigned byte keeps the output at two digits: "+" becomes "%2B".
            encoded += fmt::format("%{:02X}", byte);
        }
    }
    return encoded;
}

std::string privacyMailto()
{
    return mailto(privacyAddress);
}

std::string supportMailto()
{
    return mailto(supportAddress);
}

} // namespace ProductContact

} // namespace tessavane
