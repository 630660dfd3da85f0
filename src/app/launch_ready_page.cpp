/*
 * Lays out the product name above a form of four value labels, and reads nothing from the database
 * itself. The labels start as placeholders, and the owner later calls showOverview or
 * showOverviewUnavailable. Both overwrite the same labels in place, so they can be called
 * repeatedly and the last call decides what is shown.
 */
#include "app/launch_ready_page.h"

#include "foundation/localization/l10n.h"
#include "tessavane/build_config.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessavane {
namespace {

QString text(const char* key, const char* english)
{
    return QString::fromStdString(L10n::resolved(key, english, {}));
}

QLabel* valueLabel(const char* objectName, QWidget* parent)
{
    // The ellipsis stands until the first result arrives. The text can be selected with the mouse,
    // so a path or a count can be copied.
    auto* label = new QLabel(QStringLiteral("…"), parent);
    label->setObjectName(objectName);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

LaunchReadyPage::LaunchReadyPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("launch.ready");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(16);

    auto* title = new QLabel(QString::fromUtf8(build::productName), this);
    title->setObjectName("launch.ready.title");
    QFont font = title->font();
    font.setPointSize(28);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);

    // The form has no parent yet; addLayout below hands it to the page's layout, while the labels
    // already belong to the page.
    auto* facts = new QFormLayout();
    m_path = valueLabel("launch.ready.databasePath", this);
    m_schemaVersion = valueLabel("launch.ready.schemaVersion", this);
    m_cardCount = valueLabel("launch.ready.cardCount", this);
    m_itemCount = valueLabel("launch.ready.itemCount", this);
    facts->addRow(text("launch.database_path", "Database"), m_path);
    facts->addRow(text("launch.schema_version", "Schema version"), m_schemaVersion);
    facts->addRow(text("launch.card_count", "Catalog cards"), m_cardCount);
    facts->addRow(text("launch.item_count", "Collection items"), m_itemCount);
    layout->addLayout(facts);
}

void LaunchReadyPage::showOverview(const DatabaseOverview& overview)
{
    m_path->setText(QString::fromStdString(overview.filePath.string()));
    // QString::number adds no group separators, so 12345 cards read as 12345 in every locale.
    m_schemaVersion->setText(QString::number(overview.schemaVersion));
    m_cardCount->setText(QString::number(overview.cardCount));
    m_itemCount->setText(QString::number(overview.collectionItemCount));
}

void LaunchReadyPage::showOverviewUnavailable()
{
    const QString unavailable = text("launch.overview_unavailable", "Unavailable");
    // All four change together, so no value from an earlier overview stays beside the notice.
    for (QLabel* label : {m_path, m_schemaVersion, m_cardCount, m_itemCount}) {
        label->setText(unavailable);
    }
}

} // namespace tessavane
