/*
 * Starts the phone program as a child process and gives tests the steps they share: bring up a
 * browsing desktop, find a phone on it, and pair the two. Commands go to the phone as single lines
 * and its answers are recognised by how their line begins. The constructor waits for the ready
 * line, which carries the fingerprint and TCP port the other helpers rely on. The desktop must
 * come first, because the phone is started with its discovery port.
 */
#pragma once

#include "peer_link_endpoint.h"
#include "support/child_process.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane::testing {

// Limits a single wait, not a whole test: several waits that fail in a row add up.
inline constexpr std::chrono::seconds peerPatience{20};

// The phone role as a second process with storage of its own.
class PhoneProcess {
public:
    // Both XDG folders lie inside the given storage, so phones with different storage share no
    // files, and a restart on the same storage finds what the earlier run saved.
    PhoneProcess(const std::filesystem::path& storage, const std::string& name, std::uint16_t browsePort,
                 std::vector<std::string> extraArguments = {})
        : m_process(
              TESSAVANE_PEER_PHONE_PATH, arguments(storage, name, browsePort, std::move(extraArguments)),
              {{"XDG_DATA_HOME", (storage / "data").string()}, {"XDG_CONFIG_HOME", (storage / "config").string()}})
    {
        // Without a ready line in time nothing is thrown: the fingerprint stays empty and the port
        // 0, and the test has to check. A ready line must carry digits after "tcp=", since
        // std::stoi throws on an empty string.
        const auto ready = m_process.waitForLineStartingWith("ready ", peerPatience);
        if (ready) {
            fingerprint = afterPrefix(*ready, "fingerprint=");
            tcpPort = static_cast<std::uint16_t>(std::stoi(afterPrefix(*ready, "tcp=")));
        }
    }

    std::optional<std::string> waitFor(const std::string& prefix)
    {
        return m_process.waitForLineStartingWith(prefix, peerPatience);
    }
    std::optional<std::string> waitForLine(const std::function<bool(const std::string&)>& matches)
    {
        return m_process.waitForLine(matches, peerPatience);
    }
    void send(const std::string& command) { m_process.writeLine(command); }
    // The phone's trusted keys, asked of its session.
    std::string trustedLine()
    {
        send("trusted");
        // No answer in time gives an empty string, which differs from "trusted 0" and so fails a
        // comparison instead of passing for an empty trust list.
        return waitFor("trusted ").value_or("");
    }
    bool logged(const std::string& text)
    {
        return m_process
            .waitForLine(
                [&](const std::string& line) {
                    // Only lines starting with "log " count, so the same text in an answer to a
                    // command is not taken for a log message.
                    return line.rfind("log ", 0) == 0 && line.find(text) != std::string::npos;
                },
                peerPatience)
            .has_value();
    }
    std::vector<std::string> lines() const { return m_process.lines(); }
    std::string transcript() const
    {
        std::string all;
        for (const auto& line : lines()) {
            all += line + "\n";
        }
        return all;
    }
    void quit()
    {
        send("quit");
        m_process.wait(peerPatience);
    }
    void kill()
    {
        // SIGKILL cannot be caught, so unlike quit() this leaves the phone no moment to close its
        // connection or tidy its files.
        m_process.signal(SIGKILL);
        m_process.wait(peerPatience);
    }

    std::string fingerprint;
    std::uint16_t tcpPort = 0;

private:
    // Static because it runs in the constructor's initializer list, before m_process exists.
    static std::vector<std::string> arguments(const std::filesystem::path& storage, const std::string& name,
                                              std::uint16_t browsePort, std::vector<std::string> extra)
    {
        std::vector<std::string> all{"--storage", storage.string(), "--name",
                                     name,        "--browse-port",  std::to_string(browsePort)};
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    }
    // Returns the text from the prefix to the next space, or an empty string when the prefix is
    // absent. In "ready fingerprint=ab tcp=4000" the prefix "fingerprint=" is found at 6 and is 12
    // long, the next space is at 20, so 20 - 6 - 12 = 2 characters, "ab", are taken. For the last
    // field no space follows; the count becomes huge and substr stops at the end of the line. The
    // prefix itself must contain no space.
    static std::string afterPrefix(const std::string& line, const std::string& prefix)
    {
        const auto found = line.find(prefix);
        return found == std::string::npos
                   ? std::string()
                   : line.substr(found + prefix.size(), line.find(' ', found) - found - prefix.size());
    }

    ChildProcess m_process;
};

inline std::unique_ptr<PeerLinkEndpoint> browsingDesktop(const std::filesystem::path& storage)
{
    auto desktop = std::make_unique<PeerLinkEndpoint>(PeerLinkEndpoint::Options{
        PeerLinkRole::desktop, "Desk", false, PeerLinkEndpoint::loopbackConfiguration(), storage});
    // Started before it is returned, so a caller can ask for the discovery port straight away.
    desktop->call([&] { desktop->session().start(false); });
    return desktop;
}

inline std::uint16_t browsePortOf(PeerLinkEndpoint& desktop)
{
    return desktop.call([&] { return desktop.transport().discoveryPort(); });
}

inline std::optional<PeerLinkDiscoveredPeer> discovered(PeerLinkEndpoint& desktop, const std::string& fingerprint)
{
    std::optional<PeerLinkDiscoveredPeer> found;
    desktop.waitUntil(
        [&] {
            for (const auto& peer : desktop.session().discoveredPeers()) {
                // Matches by fingerprint, as several phones may announce the same name. The peer
                // is copied out, so it stays valid when the session's list changes; none is
                // returned when the wait runs out.
                if (peer.id.rawValue == fingerprint) {
                    found = peer;
                }
            }
            return found.has_value();
        },
        peerPatience);
    return found;
}

// Both users compare the code and accept; the link is up on both sides when this returns.
inline void pairDesktopWithPhone(PeerLinkEndpoint& desktop, PhoneProcess& phone)
{
    const auto peer = discovered(desktop, phone.fingerprint);
    // A failed ASSERT leaves only this helper, which is why it returns void. The calling test
    // carries on, and its own checks then fail too.
    ASSERT_TRUE(peer);
    desktop.call([&] { desktop.session().connect(*peer); });
    const auto code = phone.waitFor("code ");
    ASSERT_TRUE(code);
    // The two sides reach the code at their own pace; waiting here makes sure there is a value to
    // dereference below.
    ASSERT_TRUE(desktop.waitUntil([&] { return desktop.session().pairingCode().has_value(); }, peerPatience));
    EXPECT_EQ("code " + *desktop.call([&] { return desktop.session().pairingCode(); }), *code);

    desktop.call([&] { desktop.session().acceptInvitation(); });
    // The phone's user has not accepted: a round trip to the phone proves no link came up meanwhile.
    EXPECT_EQ(phone.trustedLine(), "trusted 0");
    EXPECT_FALSE(desktop.call([&] { return desktop.session().isConnected(); }));

    phone.send("accept");
    EXPECT_TRUE(phone.waitFor("connected " + desktop.identity().fingerprint));
    EXPECT_TRUE(desktop.waitUntil([&] { return desktop.session().isConnected(); }, peerPatience));
}

} // namespace tessavane::testing
