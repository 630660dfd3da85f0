#pragma once

#include "models/card_details/card_details_snapshot.h"
#include "models/condition/condition_analysis_run.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace tessavane {

// What the user owns of the card and the particulars of the copy in focus ("cardDetails.ownership"), with the
// link to all owned copies ("cardDetails.ownedCopies") from two entries on.
class CardDetailsOwnershipMetadata : public QWidget {
    Q_OBJECT

public:
    // `openOwnedCopies` pushes the list of the card's owned copies (every variant) on the page's stack.
    CardDetailsOwnershipMetadata(const CardDetailsSnapshot& snapshot,
                                 const std::optional<ConditionAnalysisRun>& latestAnalysis,
                                 std::function<void(const CardID&)> openOwnedCopies, QWidget* parent = nullptr);

    // Null below two entries.
    QAbstractButton* ownedCopiesLink() const { return m_ownedCopies; }

private:
    QAbstractButton* m_ownedCopies = nullptr;
};

} // namespace tessavane
