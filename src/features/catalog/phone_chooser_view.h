#pragma once

#include "models/peer_link/peer_link_records.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tessavane {

class PeerLinkChooser;

// What the phone chooser shows, worked out from the link's search alone, in the user's language.
struct PhoneChooserContent {
    struct Phone {
        PeerLinkPeerID id;
        // The phone's name and the short form of its key, which the user compares with the phone's own.
        std::string label;

        friend bool operator==(const Phone&, const Phone&) = default;
    };

    bool shown = false;
    std::string title;
    std::optional<std::string> detail;
    // The phones to pick from; none while an invitation waits for its answer.
    std::vector<Phone> phones;

    static PhoneChooserContent of(bool searching, bool connected, const std::vector<PeerLinkDiscoveredPeer>& found,
                                  const std::optional<PeerLinkDiscoveredPeer>& invited);

    friend bool operator==(const PhoneChooserContent&, const PhoneChooserContent&) = default;
};

// The visible wait after Connect Phone: "Searching…" with the phones found, each named with the short form of its
// key, for the user to pick one; then "Connecting to …" until the phone answers. Cancel ends the search. Hidden
// while no search runs or a phone is connected.
class PhoneChooserView : public QWidget {
    Q_OBJECT

public:
    explicit PhoneChooserView(std::shared_ptr<PeerLinkChooser> chooser, QWidget* parent = nullptr);
    ~PhoneChooserView() override;

    const PhoneChooserContent& content() const { return m_content; }

private:
    void refresh();
    void rebuildPhones();

    std::shared_ptr<PeerLinkChooser> m_chooser;
    int m_observer = 0;
    PhoneChooserContent m_content;
    QLabel* m_title;
    QLabel* m_detail;
    QVBoxLayout* m_phones;
    QPushButton* m_cancel;
};

} // namespace tessavane
