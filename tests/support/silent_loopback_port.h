#pragma once

namespace tessavane::testing {

// A port on 127.0.0.1 that takes connections into its backlog and never answers them: a request or TLS handshake
// sent to it waits until the client gives up.
class SilentLoopbackPort {
public:
    SilentLoopbackPort();
    ~SilentLoopbackPort();
    SilentLoopbackPort(const SilentLoopbackPort&) = delete;
    SilentLoopbackPort& operator=(const SilentLoopbackPort&) = delete;

    int port() const { return m_port; }
    // A client has connected and waits in the backlog.
    bool connectionWaiting() const;
    // Whether the first connection made to the port is closed by its client (its greeting read, then its end); false
    // while it is open or when none was made.
    bool firstConnectionClosed() const;

private:
    int m_socket;
    int m_port = 0;
};

} // namespace tessavane::testing
