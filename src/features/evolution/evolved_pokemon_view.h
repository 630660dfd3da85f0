#pragma once

#include "features/evolution/evolution_browser_repository.h"
#include "foundation/ids/typed_id.h"
#include "foundation/notifications/notification_center.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tessavane {

class EvolutionChainEditorView;
class EvolutionFamilyGrid;
class EvolutionFamilyListModel;
class EvolvedPokemonViewModel;
class TzEmptyState;

// The evolution browser: the header with the create-chain button, the search and filter menus, the error line and
// the main area (the load failure with retry, the first load's progress, the empty message, or the family grid with
// its page controls). It makes its model the first time it is shown, loads on every appearance, on a catalog
// classification change and from retry, and drops a load still running when it is hidden. The chain editor opens
// as a window-modal dialog while the model holds a session.
class EvolvedPokemonView : public QWidget {
    Q_OBJECT

public:
    struct Environment {
        // Opens a card's details page with the evolutions origin; no card opens when empty.
        std::function<void(const CardID&)> openCard;
    };

    EvolvedPokemonView(std::optional<EvolutionBrowserDependencies> dependencies, Environment environment,
                       QWidget* parent = nullptr);
    ~EvolvedPokemonView() override;

    EvolvedPokemonViewModel* model() const { return m_model; }
    EvolutionFamilyGrid* familyGrid() const { return m_grid; }
    // The open editor sheet; null while none is open.
    EvolutionChainEditorView* editorView() const;
    // The main area's message view; null while it shows something else.
    TzEmptyState* emptyState() const;
    bool showsFailure() const;
    QToolButton* menu(const std::string& name) const;
    QToolButton* pageMenu() const { return m_pageMenu; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }
    QLabel* pageRange() const { return m_pageRange; }
    QLabel* errorLine() const { return m_errorLine; }
    QLineEdit* searchField() const { return m_search; }
    // The measured width of the page's content.
    double contentWidth() const { return m_contentWidth; }
    // Opens the editor with a fresh session, as the create-chain buttons do.
    void createChain();
    // Loads again, as retry does.
    void retry();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildContent();
    QWidget* buildHeader(QWidget* parent);
    QWidget* buildFilters(QWidget* parent);
    QWidget* buildPageControls(QWidget* parent);
    QToolButton* filterMenu(const std::string& name, const char* titleKey, QWidget* parent);
    void arrangeMenuRow(bool wide);
    QCoro::Task<void> runLoad();
    void applyFilterChange();
    void refreshMenus();
    void refreshMainArea();
    void refreshPage();
    void refreshEditor();
    void showMessage(const std::string& titleKey, const QString& detail, const std::string& symbol, bool retry);

    std::optional<EvolutionBrowserDependencies> m_dependencies;
    Environment m_environment;
    EvolvedPokemonViewModel* m_model = nullptr;
    std::vector<NotificationCenter::Token> m_observers;
    QVBoxLayout* m_outer = nullptr;
    QProgressBar* m_pageLoading = nullptr;
    QWidget* m_content = nullptr;
    QLineEdit* m_search = nullptr;
    std::map<std::string, QToolButton*> m_menus;
    QGridLayout* m_menuGrid = nullptr;
    bool m_wideMenuRow = true;
    QToolButton* m_moreFilters = nullptr;
    QWidget* m_moreFiltersGroup = nullptr;
    QLabel* m_errorLine = nullptr;
    QProgressBar* m_firstLoad = nullptr;
    QWidget* m_message = nullptr;
    TzEmptyState* m_messageState = nullptr;
    QWidget* m_familyArea = nullptr;
    EvolutionFamilyListModel* m_families = nullptr;
    EvolutionFamilyGrid* m_grid = nullptr;
    QLabel* m_pageRange = nullptr;
    QLabel* m_pageStatus = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QToolButton* m_pageSize = nullptr;
    QToolButton* m_pageMenu = nullptr;
    QPointer<EvolutionChainEditorView> m_editorView;
    double m_contentWidth = 0;
};

} // namespace tessavane
