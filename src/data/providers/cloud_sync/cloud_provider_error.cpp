/*
 * Composes the what() text once, from members initialised before it: code 4 with description
 * "offline" gives "CKErrorDomain 4: offline".
 */
#include "data/providers/cloud_sync/cloud_provider_error.h"

namespace tessavane {

CloudProviderError::CloudProviderError(std::int64_t code, std::string description, std::string domain)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_description(std::move(description))
    , m_what(m_domain + " " + std::to_string(m_code) + (m_description.empty() ? "" : ": " + m_description))
{
}

} // namespace tessavane
