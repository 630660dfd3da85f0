#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessavane {

// What a pairing confirmation reads and answers: the waiting request's phone name and code, whether a phone is
// connected, and the two answers; observers hear of every change. Each phone coordinator on the shared link gives one.
class PeerPairingPrompt {
public:
    virtual ~PeerPairingPrompt() = default;

    virtual std::optional<std::string> invitationName() const = 0;
    virtual std::optional<std::string> pairingCode() const = 0;
    virtual bool isPeerConnected() const = 0;
    virtual void accept() = 0;
    virtual void reject() = 0;
    virtual int addObserver(std::function<void()> observer) = 0;
    virtual void removeObserver(int token) = 0;
};

// The prompt of a coordinator that mirrors the link's pairing request under the usual names.
template <typename Coordinator> class CoordinatorPairingPrompt final : public PeerPairingPrompt {
public:
    explicit CoordinatorPairingPrompt(std::shared_ptr<Coordinator> coordinator)
        : m_coordinator(std::move(coordinator))
    {
    }

    std::optional<std::string> invitationName() const override { return m_coordinator->inboundInvitationName(); }
    std::optional<std::string> pairingCode() const override { return m_coordinator->pairingCode(); }
    bool isPeerConnected() const override { return m_coordinator->isPeerConnected(); }
    void accept() override { m_coordinator->acceptPairingInvitation(); }
    void reject() override { m_coordinator->rejectPairingInvitation(); }
    int addObserver(std::function<void()> observer) override { return m_coordinator->addObserver(std::move(observer)); }
    void removeObserver(int token) override { m_coordinator->removeObserver(token); }

private:
    std::shared_ptr<Coordinator> m_coordinator;
};

template <typename Coordinator>
std::shared_ptr<PeerPairingPrompt> pairingPromptOf(std::shared_ptr<Coordinator> coordinator)
{
    return std::make_shared<CoordinatorPairingPrompt<Coordinator>>(std::move(coordinator));
}

} // namespace tessavane
