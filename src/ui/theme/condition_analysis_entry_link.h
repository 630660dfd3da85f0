#pragma once

#include "foundation/ids/typed_id.h"

#include <QLabel>

namespace tessavane {

// The ownership row's pointer to condition analysis of an owned copy: on the desktop a plain secondary-coloured
// label without an action, in the font of the row it sits in.
class ConditionAnalysisEntryLink : public QLabel {
    Q_OBJECT

public:
    explicit ConditionAnalysisEntryLink(CollectionItemID itemID, QWidget* parent = nullptr);

    const CollectionItemID& itemID() const { return m_itemID; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CollectionItemID m_itemID;
};

} // namespace tessavane
