#pragma once

#include "models/catalog_distribution/catalog_match_candidate.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class CatalogReconciliationStore;
class SQLiteDatabase;

// The review in which the user's own cards are replaced by their official catalog matches, one by one or all
// exact ones at once, or kept, or put off. Owns no data: every action is a store operation followed by a fresh load.
// Main thread only.
class CatalogReleaseReviewModel final : public QObject {
    Q_OBJECT

public:
    explicit CatalogReleaseReviewModel(std::shared_ptr<SQLiteDatabase> database, QObject* parent = nullptr);
    ~CatalogReleaseReviewModel() override { *m_alive = false; }

    const std::vector<CatalogMatchCandidate>& candidates() const { return m_candidates; }
    std::int64_t exactCount() const;
    // The failure alert's text while one is shown.
    const std::optional<std::string>& message() const { return m_message; }
    void dismissMessage();

    // A failed read shows an empty list.
    QCoro::Task<void> reload();
    // A rejected replacement leaves the list as it was and shows the alert.
    QCoro::Task<void> replace(std::string sourceCardID);
    QCoro::Task<void> replaceAll();
    // "skipped" or "deferred"; a failure is not reported and the list is read again all the same.
    QCoro::Task<void> decide(std::string sourceCardID, std::string decision);

    static std::string failureText();
    // Name, set and number joined by " · ".
    static std::string currentLine(const CatalogMatchCandidate& candidate);
    static std::string officialLine(const CatalogMatchCandidate& candidate);

signals:
    void changed();

private:
    // A failed change leaves the list as it was and shows the alert; a done one reloads it.
    QCoro::Task<void> runReplacement(std::function<void(CatalogReconciliationStore&)> change);
    void setCandidates(std::vector<CatalogMatchCandidate> candidates);
    void setMessage(std::optional<std::string> message);

    std::shared_ptr<SQLiteDatabase> m_database;
    std::vector<CatalogMatchCandidate> m_candidates;
    std::optional<std::string> m_message;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tessavane
