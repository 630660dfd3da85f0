#pragma once

#include "models/collection/collection_query.h"

#include <QFrame>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;

namespace tessavane {

class CollectionCardCategoryPicker;
class DesktopCollectionViewModel;

// The filter popover's content: the card category, the owned toggle that is always on, the flag toggles, the set,
// condition and finish pickers and "Clear Filters". Every change is written on the query and reloads the collection
// from the first page; nothing here closes the popover.
class DesktopCollectionFilterPopover : public QFrame {
    Q_OBJECT

public:
    // The popover is this wide unless its content needs more; it is never narrower than its content.
    static constexpr int popoverWidth = 260;

    // A window flag of Qt::Popup makes it the popover; without it, it is plain content.
    DesktopCollectionFilterPopover(DesktopCollectionViewModel& model, QWidget* parent = nullptr,
                                   Qt::WindowFlags flags = {});

    CollectionCardCategoryPicker* categoryPicker() const { return m_category; }
    QCheckBox* ownedToggle() const { return m_owned; }
    QCheckBox* favoritesToggle() const { return m_favorites; }
    QComboBox* foilPicker() const { return m_foil; }
    QAbstractButton* clearButton() const { return m_clear; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void hidden();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void edit(const std::function<void(CollectionQuery&)>& change);
    void refresh();
    void refreshLists();

    DesktopCollectionViewModel& m_model;
    CollectionCardCategoryPicker* m_category = nullptr;
    QCheckBox* m_owned = nullptr;
    QCheckBox* m_favorites = nullptr;
    QCheckBox* m_graded = nullptr;
    QCheckBox* m_forTrade = nullptr;
    QCheckBox* m_forSale = nullptr;
    QComboBox* m_set = nullptr;
    QComboBox* m_condition = nullptr;
    QComboBox* m_foil = nullptr;
    QAbstractButton* m_clear = nullptr;
};

} // namespace tessavane
