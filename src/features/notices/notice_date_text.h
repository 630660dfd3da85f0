#pragma once

#include "foundation/time/iso8601.h"

#include <QString>

namespace tessavane {

// A notice's date in the current locale: the abbreviated date ("Dec 17, 2026") and the short time ("6:55 AM").
QString noticeDateText(Timestamp instant);

} // namespace tessavane
