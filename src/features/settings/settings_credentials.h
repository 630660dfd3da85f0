#pragma once

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tessavane {

class KeychainCredentialStore;
class SettingsActionFeedback;

// The settings page's provider credentials: which ones the Secret Service holds and the texts typed for them, which
// are never filled from it and are emptied after a save. A save or removal reloads the page. Main thread only.
class SettingsCredentials final : public QObject {
    Q_OBJECT

public:
    static constexpr std::string_view ebayAccount = "ebay.oauth_token";
    static constexpr std::string_view priceChartingAccount = "pricecharting.api_key";

    using Reload = std::function<QCoro::Task<void>()>;

    // Without a credential store nothing is read, stored or removed.
    SettingsCredentials(std::shared_ptr<KeychainCredentialStore> credentials, const SettingsActionFeedback& feedback,
                        Reload reloadPage, QObject* parent = nullptr);

    bool ebayConfigured() const { return m_ebayConfigured; }
    bool priceChartingConfigured() const { return m_priceChartingConfigured; }
    const std::string& ebayToken() const { return m_ebayToken; }
    void setEbayToken(std::string token);
    const std::string& priceChartingKey() const { return m_priceChartingKey; }
    void setPriceChartingKey(std::string key);

    // Reads which credentials are stored; a read error counts as none.
    QCoro::Task<void> loadStoredFlags();
    QCoro::Task<void> saveEbayToken();
    QCoro::Task<void> clearEbayToken();
    QCoro::Task<void> savePriceChartingKey();
    QCoro::Task<void> clearPriceChartingKey();

signals:
    void changed();

private:
    QCoro::Task<void> storeCredential(std::string_view account, std::string& typed, std::string_view operation);
    QCoro::Task<void> removeCredential(std::string_view account, std::string_view operation);

    std::shared_ptr<KeychainCredentialStore> m_credentials;
    const SettingsActionFeedback& m_feedback;
    Reload m_reloadPage;
    bool m_ebayConfigured = false;
    bool m_priceChartingConfigured = false;
    std::string m_ebayToken;
    std::string m_priceChartingKey;
};

} // namespace tessavane
