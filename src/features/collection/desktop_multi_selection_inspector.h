#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace tessavane {

class DesktopCollectionViewModel;
struct DesktopSelectionSummary;

// The inspector's content while two or more copies are selected: what the selection holds and shares (cards,
// copies, estimated value in the user's preferred currency, set, condition, storage) and the batch actions on it;
// move and export only while a selected copy is on the page, export only while the page offers it.
// Rebuilt from the model's selected records whenever the selection, the records or the preferred currency change;
// the content scrolls only when it does not fit the pane's height.
class DesktopMultiSelectionInspector : public QWidget {
    Q_OBJECT

public:
    explicit DesktopMultiSelectionInspector(DesktopCollectionViewModel& model, QWidget* parent = nullptr);

private:
    void rebuild();
    void addRow(const char* labelKey, const QString& value, const char* objectName);
    QPushButton* addButton(const QString& title, const char* objectName,
                           std::function<void(DesktopCollectionViewModel&)> action);
    void addFavoriteButtons(const DesktopSelectionSummary& summary);
    void addTradeButtons(const DesktopSelectionSummary& summary);

    QPointer<DesktopCollectionViewModel> m_model;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
};

} // namespace tessavane
