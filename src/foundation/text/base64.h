#pragma once

#include <string>
#include <string_view>

namespace tessavane::Base64 {

// The standard alphabet with "=" padding (RFC 4648).
std::string encoded(std::string_view bytes);

} // namespace tessavane::Base64
