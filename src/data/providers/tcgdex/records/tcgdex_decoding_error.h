#pragma once

#include <stdexcept>

namespace tessavane {

// Thrown by a decode function for a document of the wrong shape; the text is the one-line description
// ("keyNotFound path=.name", "typeMismatch Int path=hp").
class TCGdexDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tessavane
