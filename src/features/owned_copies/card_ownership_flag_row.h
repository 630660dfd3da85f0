#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;

namespace tessavane {

// The favourite, for-trade and for-sale checkboxes of one owned copy, centred and wrapping onto further centred lines
// when narrow. The checkboxes show the states handed in and keep no state of their own: a click calls the matching
// action once and the box keeps its look until the caller builds the row with the changed flag. An empty action
// leaves its box disabled. Identifiers: "cardDetails.flag.favorite", "cardDetails.flag.trade", "cardDetails.flag.sale".
class CardOwnershipFlagRow : public QWidget {
    Q_OBJECT

public:
    struct Flags {
        bool isFavorite = false;
        bool isForTrade = false;
        bool isForSale = false;
    };
    struct Actions {
        std::function<void()> onToggleFavorite;
        std::function<void()> onToggleTrade;
        std::function<void()> onToggleSale;
    };

    CardOwnershipFlagRow(Flags flags, Actions actions, QWidget* parent = nullptr);

    QCheckBox* favorite() const { return m_favorite; }
    QCheckBox* trade() const { return m_trade; }
    QCheckBox* sale() const { return m_sale; }

private:
    QCheckBox* flag(const char* name, const char* titleKey, bool isOn, std::function<void()> action);

    QCheckBox* m_favorite = nullptr;
    QCheckBox* m_trade = nullptr;
    QCheckBox* m_sale = nullptr;
};

} // namespace tessavane
