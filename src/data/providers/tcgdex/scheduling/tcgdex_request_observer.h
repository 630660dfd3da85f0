#pragma once

#include "foundation/ids/uuid.h"

#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Told about every attempt the scheduler makes (the diagnostic request inspector). Called synchronously from the
// request's thread: implementations must be quick, thread-safe and must not throw.
class TCGdexRequestObserver {
public:
    virtual ~TCGdexRequestObserver() = default;

    virtual void beginRequest(const UUID& id, std::string_view method, std::string_view url,
                              const std::map<std::string, std::string>& headers, int attempt, int maximumAttempts,
                              std::string_view requestClass) = 0;
    virtual void completeRequest(const UUID& id, int statusCode,
                                 const std::map<std::string, std::string>& responseHeaders,
                                 const std::optional<std::string>& responseData) = 0;
    virtual void failRequest(const UUID& id, const std::exception& error) = 0;
};

class NoOpTCGdexRequestObserver : public TCGdexRequestObserver {
public:
    void beginRequest(const UUID&, std::string_view, std::string_view, const std::map<std::string, std::string>&, int,
                      int, std::string_view) override
    {
    }
    void completeRequest(const UUID&, int, const std::map<std::string, std::string>&,
                         const std::optional<std::string>&) override
    {
    }
    void failRequest(const UUID&, const std::exception&) override {}
};

// Asked before a background request takes a slot; true holds it back (while an interactive lookup runs).
class TCGdexTrafficGate {
public:
    virtual ~TCGdexTrafficGate() = default;

    virtual bool shouldDeferBackgroundSync() = 0;
};

class NoOpTCGdexTrafficGate : public TCGdexTrafficGate {
public:
    bool shouldDeferBackgroundSync() override { return false; }
};

} // namespace tessavane
