#pragma once

#include <string>

namespace tessavane::DatabaseUUID {

// A random (version 4) UUID in its standard text form, upper case; callers that store lower case convert it.
std::string make();
std::string makeLowercase();

} // namespace tessavane::DatabaseUUID
