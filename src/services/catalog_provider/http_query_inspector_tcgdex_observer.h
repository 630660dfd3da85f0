#pragma once

#include "data/providers/tcgdex/scheduling/tcgdex_request_observer.h"

namespace tessavane {

// The request observer of the HTTP query inspector: accepts every callback and keeps nothing.
class HTTPQueryInspectorTCGdexObserver : public NoOpTCGdexRequestObserver {};

} // namespace tessavane
