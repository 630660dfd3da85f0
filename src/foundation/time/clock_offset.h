#pragma once

#include <chrono>

namespace tessavane::ISO8601 {

// Sets this process's clock off true time, as on a machine whose clock is wrong: every stamp of `nowString()` moves
// by the offset. Zero unless set.
void setClockOffset(std::chrono::milliseconds offset);

} // namespace tessavane::ISO8601
