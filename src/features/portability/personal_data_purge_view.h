#pragma once

#include "features/portability/personal_data_purge_view_model.h"
#include "models/feedback/user_action_feedback_kind.h"
#include "models/personal_data/personal_data_purge_records.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace tessavane {

class PersonalDataPurgeCard;
class UserActionFeedbackCenter;
class UserConfirming;

// The page that erases the user's personal data while the downloaded catalog stays: the introduction, what was
// found, the choices, the scope, the review, the warnings and the confirmation; after a successful purge only its
// outcome. Creates its model the first time it is shown and loads it at every showing; everything is disabled while
// a purge or a retry runs. The final question is asked through `confirming`; banners go to `feedback`.
class PersonalDataPurgeView : public QWidget {
    Q_OBJECT

public:
    struct Environment {
        PersonalDataPurgeDependencies dependencies;
        // The window's center; the process's uninjected one when null.
        UserActionFeedbackCenter* feedback = nullptr;
        // A message box when null.
        std::shared_ptr<UserConfirming> confirming;
    };

    struct CompletionFeedback {
        UserActionFeedbackKind kind = UserActionFeedbackKind::success;
        std::string messageKey;
        friend bool operator==(const CompletionFeedback&, const CompletionFeedback&) = default;
    };

    explicit PersonalDataPurgeView(Environment environment, QWidget* parent = nullptr);

    // None until the page was first shown.
    PersonalDataPurgeViewModel* model() const { return m_model; }

    // The keys of the rows that will go: six always, then scan history, wishlist, tracked sets and decks as chosen.
    static std::vector<std::string> willRemoveTitles(const PersonalDataPurgeCategories& categories);
    // The seven rows that stay, whatever the choices.
    static const std::vector<std::string>& willKeepTitles();
    static std::string fileCategoryTitle(PersonalDataPurgeFileCategory category);
    // The banner a new result gives: none for no result or a purge that did not commit; files left behind before a
    // pending cloud deletion before success.
    static std::optional<CompletionFeedback> completionFeedback(const std::optional<PersonalDataPurgeResult>& result);
    // The final confirmation's message: it cannot be undone, backups made elsewhere stay, and for this computer only
    // the collection on the cloud server stays too.
    static QString finalConfirmationMessage(PersonalDataPurgeScope scope);

signals:
    // The model was made, at the first showing.
    void modelCreated();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createModel();
    QWidget* buildColumn();
    QWidget* buildIntro();
    void updateCounts();
    void showSections();
    void askFinalConfirmation();
    void presentCompletionFeedback();
    void presentFailure();

    Environment m_environment;
    UserActionFeedbackCenter* m_feedback;
    PersonalDataPurgeViewModel* m_model = nullptr;
    QStackedLayout* m_stack;
    QWidget* m_frame = nullptr;
    QWidget* m_choosing = nullptr;
    QWidget* m_resultHost = nullptr;
    QVBoxLayout* m_resultLayout = nullptr;
    QWidget* m_result = nullptr;
    PersonalDataPurgeCard* m_counts = nullptr;
    std::vector<QLabel*> m_countValues;
    bool m_detailsExpanded = false;
};

} // namespace tessavane
