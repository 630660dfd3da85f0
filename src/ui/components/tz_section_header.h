#pragma once

#include "foundation/localization/localizable_resource.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace tessavane {

// The title line above a section: the title in its own letter case at the leading edge and an optional muted
// accessory (a count, a date, a hint) at the trailing edge. Accessibility announces it as a heading.
class TzSectionHeader : public QWidget {
    Q_OBJECT

public:
    // Both texts shown as given.
    explicit TzSectionHeader(const QString& titleText, std::optional<QString> accessoryText = std::nullopt,
                             QWidget* parent = nullptr);
    // Title and accessory looked up in the strings table.
    static TzSectionHeader* localized(const LocalizableResource& title,
                                      const std::optional<LocalizableResource>& accessory, QWidget* parent = nullptr);
    // The title looked up, the accessory shown verbatim even when it reads like a key.
    static TzSectionHeader* withVerbatimAccessory(const LocalizableResource& title,
                                                  const std::optional<QString>& accessory, QWidget* parent = nullptr);

    const QString& titleText() const { return m_title; }
    const std::optional<QString>& accessoryText() const { return m_accessory; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    std::optional<QString> m_accessory;
};

} // namespace tessavane
