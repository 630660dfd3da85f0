#pragma once

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace tessavane {

class PhoneCatalogSharingCoordinator;
class PeerPairingPrompt;

// Where this computer confirms a phone that asks to pair: the phone's name and the code both devices show, with allow
// and cancel, for whichever phone coordinator asked for it. Shown only while an invitation with a name waits and no
// phone is connected. A press is handled once; the buttons work again when a press leaves the invitation waiting or a
// new invitation arrives.
class CatalogPairingApprovalView : public QWidget {
    Q_OBJECT

public:
    explicit CatalogPairingApprovalView(std::shared_ptr<PeerPairingPrompt> prompt, QWidget* parent = nullptr);
    explicit CatalogPairingApprovalView(std::shared_ptr<PhoneCatalogSharingCoordinator> coordinator,
                                        QWidget* parent = nullptr);
    ~CatalogPairingApprovalView() override;

    bool isPromptShown() const { return m_promptShown; }

    void acceptPairing();
    void rejectPairing();

private:
    void refresh();
    bool invitationWaits() const;

    std::shared_ptr<PeerPairingPrompt> m_prompt;
    int m_observer = 0;
    bool m_promptShown = false;
    bool m_handling = false;
    std::optional<std::string> m_invitationName;
    QLabel* m_title;
    QLabel* m_message;
    QLabel* m_code;
    QPushButton* m_allow;
    QPushButton* m_cancel;
};

} // namespace tessavane
