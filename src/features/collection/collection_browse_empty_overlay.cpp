/*
 * Builds the widget shown in place of an empty card list. A pure mapping first turns the kind into
 * title, detail and symbol; the constructor then stacks the empty state and whichever buttons the
 * configuration asks for. The configuration is read once to decide which buttons exist, so a
 * changed situation needs a new overlay.
 */
#include "features/collection/collection_browse_empty_overlay.h"

#include "foundation/localization/l10n.h"
#include "ui/components/tz_empty_state.h"
#include "ui/localization/localized_text.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

const QString emptyIdentifier = QStringLiteral("collection.empty");

// Makes a default button that runs its own copy of the action, so it does not depend on the
// caller's function object. An empty action leaves the button without effect. The parent is also
// the connection's context, which ends the connection when the parent is destroyed.
QPushButton* collectionBrowseEmptyOverlayProminentButton(std::string_view key, const std::function<void()>& action,
                                                         QWidget* parent)
{
    auto* button = new QPushButton(localizedText(key), parent);
    button->setDefault(true);
    button->setAccessibleName(localizedText(key));
    QObject::connect(button, &QPushButton::clicked, parent, [action] {
        if (action) {
            action();
        }
    });
    return button;
}

} // namespace

CollectionBrowseEmptyPresentation CollectionBrowseEmptyPresentation::make(CollectionBrowseEmptyKind kind,
                                                                          const std::string& collectionTitleKey,
                                                                          const std::string& collectionDetailKey,
                                                                          bool showsRestoreActions)
{
    CollectionBrowseEmptyPresentation presentation;
    // Only collectionEmpty uses the caller's keys; the other kinds ignore them and have fixed
    // texts. There is no default branch, so a value outside the listed kinds would leave all three
    // strings empty.
    switch (kind) {
    case CollectionBrowseEmptyKind::collectionEmpty:
        presentation = {collectionTitleKey, collectionDetailKey, "rectangle.stack"};
        break;
    case CollectionBrowseEmptyKind::noPokemon:
        presentation = {"collection.empty_no_pokemon_title", "collection.empty_no_pokemon_detail", "magnifyingglass"};
        break;
    case CollectionBrowseEmptyKind::noTrainer:
        presentation = {"collection.empty_no_trainer_title", "collection.empty_no_trainer_detail", "magnifyingglass"};
        break;
    case CollectionBrowseEmptyKind::noEnergy:
        presentation = {"collection.empty_no_energy_title", "collection.empty_no_energy_detail", "magnifyingglass"};
        break;
    case CollectionBrowseEmptyKind::noMatches:
        presentation = {"collection.empty_no_matches_title", "collection.empty_no_matches_detail", "magnifyingglass"};
        break;
    }
    // Runs after the switch because it replaces the symbol of whichever kind was chosen; noMatches
    // keeps its own title and detail but swaps "magnifyingglass" for the download symbol.
    if (showsRestoreActions) {
        presentation.systemImage = "icloud.and.arrow.down";
    }
    return presentation;
}

CollectionBrowseEmptyOverlay::CollectionBrowseEmptyOverlay(Configuration configuration, QWidget* parent)
    : QWidget(parent)
    , m_configuration(std::move(configuration))
{
    setObjectName(emptyIdentifier);
    // Reads the member, since the constructor's parameter has already been moved from.
    const auto presentation = CollectionBrowseEmptyPresentation::make(
        m_configuration.kind, m_configuration.collectionTitleKey, m_configuration.collectionDetailKey,
        m_configuration.showsRestoreActions);
    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(12);
    stack->setAlignment(Qt::AlignCenter);

    m_emptyState =
        new TzEmptyState(presentation.titleKey, localizedText(presentation.detailKey), presentation.systemImage, this);
    m_emptyState->setObjectName(emptyIdentifier);
    stack->addWidget(m_emptyState, 0, Qt::AlignHCenter);

    // Retry and settings appear together or not at all; when they are left out, their accessors
    // return null.
    if (m_configuration.showsRestoreActions) {
        m_retry = collectionBrowseEmptyOverlayProminentButton("ui.retry", m_configuration.retry, this);
        stack->addWidget(m_retry, 0, Qt::AlignHCenter);
        m_settings = new QPushButton(localizedText("cloud.title"), this);
        m_settings->setFlat(true);
        m_settings->setAccessibleName(localizedText("cloud.title"));
        // Unlike the retry button, this one looks up its callback in m_configuration at the time
        // of the click.
        connect(m_settings, &QPushButton::clicked, this, [this] {
            if (m_configuration.settings) {
                m_configuration.settings();
            }
        });
        stack->addWidget(m_settings, 0, Qt::AlignHCenter);
    }
    // Independent of the restore actions: noMatches with both restore actions and a reset shows
    // three buttons. For collectionEmpty the reset is left out even when a callback is given, as
    // there are no cards for cleared filters to reveal.
    if (m_configuration.kind != CollectionBrowseEmptyKind::collectionEmpty && m_configuration.onReset) {
        m_reset =
            collectionBrowseEmptyOverlayProminentButton("collection.clear_filters", m_configuration.onReset, this);
        stack->addWidget(m_reset, 0, Qt::AlignHCenter);
    }
}

} // namespace tessavane
