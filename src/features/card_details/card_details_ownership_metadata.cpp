#include "features/card_details/card_details_ownership_metadata.h"

#include "features/card_details/card_metadata_row.h"
#include "models/card_details/card_details_section_rows.h"
#include "ui/layout/card_detail_containers.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/condition_analysis_entry_link.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {

CardDetailsOwnershipMetadata::CardDetailsOwnershipMetadata(const CardDetailsSnapshot& snapshot,
                                                           const std::optional<ConditionAnalysisRun>& latestAnalysis,
                                                           std::function<void(const CardID&)> openOwnedCopies,
                                                           QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cardDetails.ownership"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* group = new CardDetailMetadataGroup(localizedText("collection.ownership"), this);
    layout->addWidget(group);
    QVBoxLayout* content = group->contentLayout();
    using Line = CardDetailsOwnershipRules::Line;
    for (const Line& line : CardDetailsOwnershipRules::lines(snapshot, latestAnalysis)) {
        switch (line.kind) {
        case Line::Kind::row:
            content->addWidget(new CardMetadataRow(line.row.titleKey, line.row.value, cardDetailsLabelWidth, group));
            break;
        case Line::Kind::analysisHint:
            if (snapshot.focusedCopy) {
                auto* hint = new ConditionAnalysisEntryLink(snapshot.focusedCopy->item.id, group);
                hint->setObjectName(QStringLiteral("cardDetails.conditionAnalysis"));
                content->addWidget(hint);
            }
            break;
        case Line::Kind::ownedCopiesLink: {
            auto* link = new QPushButton(QString::fromStdString(*line.row.value), group);
            link->setObjectName(QStringLiteral("cardDetails.ownedCopies"));
            link->setFlat(true);
            link->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            link->setStyleSheet(QStringLiteral("text-align: left;"));
            connect(link, &QPushButton::clicked, this,
                    [openOwnedCopies = std::move(openOwnedCopies), cardID = snapshot.catalog.card.id] {
                        if (openOwnedCopies) {
                            openOwnedCopies(cardID);
                        }
                    });
            content->addWidget(link);
            m_ownedCopies = link;
            break;
        }
        }
    }
}

} // namespace tessavane
