#pragma once

#include "foundation/ids/typed_id.h"

#include <QWidget>

#include <functional>

namespace tessavane {

// The pane beside the home page with the details of one owned copy. The window installs the owned-copies area's
// rail; without one (a window without services) `NoOpCardQuickDetailRail` is shown.
namespace HomeQuickLookRail {

struct Actions {
    // Opens the copy's full details.
    std::function<void()> expand;
    std::function<void()> close;
};

using Factory = std::function<QWidget*(const CollectionItemID& itemID, Actions actions, QWidget* parent)>;

// Replaces the rail every home page makes from now on; an empty factory restores the null one.
void install(Factory factory);
QWidget* make(const CollectionItemID& itemID, Actions actions, QWidget* parent);

} // namespace HomeQuickLookRail

// The null quick-look rail, for a window without the owned-copies services: the heading and the expand and close
// controls, without the copy's details.
class NoOpCardQuickDetailRail : public QWidget {
    Q_OBJECT

public:
    NoOpCardQuickDetailRail(const CollectionItemID& itemID, HomeQuickLookRail::Actions actions,
                            QWidget* parent = nullptr);

    const CollectionItemID& itemID() const { return m_itemID; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CollectionItemID m_itemID;
};

} // namespace tessavane
