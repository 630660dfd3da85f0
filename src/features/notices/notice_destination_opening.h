#pragma once

#include "models/notices/app_notice.h"

namespace tessavane {

// Opens the page of a notice's destination; the window's workspace implements it. Main thread.
class NoticeDestinationOpening {
public:
    virtual ~NoticeDestinationOpening() = default;

    virtual void open(AppNoticeDestination destination) = 0;
};

} // namespace tessavane
