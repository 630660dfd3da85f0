#pragma once

#include <QObject>

namespace tessavane {

class DesktopCollectionViewModel;
class CollectionPageWorkspace;

// The keyboard focus of the collection page's search field as the page's keys and events read and move it.
class DesktopSearchFieldFocus {
public:
    virtual ~DesktopSearchFieldFocus() = default;

    virtual bool isSearchFieldFocused() const = 0;
    virtual void setSearchFieldFocused(bool focused) = 0;
};

// The collection page's Escape chain and delete command over the model, the workspace and the search field's focus.
class DesktopCollectionKeys {
public:
    DesktopCollectionKeys(DesktopCollectionViewModel& model, CollectionPageWorkspace& workspace,
                          DesktopSearchFieldFocus& focus);

    // Clears the applied search or leaves the search field, else closes the filter popover, else hides the
    // inspector (saving the preferences). False when none applies, so the key goes on to the window.
    bool handleEscape();
    // Outside the search field and with a selection, asks for the remove confirmation. True when it asked.
    bool handleDelete();

private:
    DesktopCollectionViewModel& m_model;
    CollectionPageWorkspace& m_workspace;
    DesktopSearchFieldFocus& m_focus;
};

// The page's reactions to changes: the workspace's search-focus request becomes focus in the search field and is
// consumed; a change of the layout, grid size, table columns or inspector visibility saves the view preferences.
// Nothing runs for the values the page starts with.
class DesktopCollectionEvents : public QObject {
    Q_OBJECT

public:
    DesktopCollectionEvents(DesktopCollectionViewModel& model, CollectionPageWorkspace& workspace,
                            DesktopSearchFieldFocus& focus, QObject* parent = nullptr);
};

} // namespace tessavane
