#pragma once

#include "features/cloud_sync/cloud_sync_page_rules.h"
#include "ui/components/tz_stat_card.h"

#include <QString>
#include <QWidget>

#include <string>
#include <string_view>

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace tessavane {

// A capsule with a short status word, tinted by kind; static text for accessibility. Its title stays on one line
// and is cut when the space is short.
class CloudSyncStatusBadge : public QWidget {
    Q_OBJECT

public:
    explicit CloudSyncStatusBadge(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setKind(CloudSyncBadgeKind kind);
    const QString& title() const { return m_title; }
    CloudSyncBadgeKind kind() const { return m_kind; }
    // The title as drawn at the badge's width: whole whenever it fits, else cut with an ellipsis.
    QString shownTitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    CloudSyncBadgeKind m_kind = CloudSyncBadgeKind::neutral;
};

// One figure of the sync state: the value over its label on the elevated surface.
class CloudSyncMetricCard : public TzStatCard {
    Q_OBJECT

public:
    explicit CloudSyncMetricCard(const CloudSyncMetric& metric, QWidget* parent = nullptr);

    const CloudSyncMetric& metric() const { return m_metric; }

private:
    CloudSyncMetric m_metric;
};

// The titled container every card of the cloud sync page sits in: a symbol and a heading, then the content. The
// danger tone draws the symbol in the error colour and the border in it at 35 %.
class CloudSyncCard : public QWidget {
    Q_OBJECT

public:
    enum class Tone { regular, danger };

    CloudSyncCard(const QString& title, std::string_view systemImage, Tone tone, CloudSyncTint symbolColor,
                  QWidget* parent = nullptr);

    QVBoxLayout* content() const { return m_content; }
    Tone tone() const { return m_tone; }
    void setSymbol(std::string_view systemImage, CloudSyncTint symbolColor);
    const std::string& symbol() const { return m_symbol; }
    // The colour the symbol is drawn in: the tint's, or the error colour for the danger tone.
    QColor symbolColor() const;
    QColor borderColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintSymbol();

    QLabel* m_symbolLabel;
    QVBoxLayout* m_content;
    Tone m_tone;
    std::string m_symbol;
    CloudSyncTint m_tint;
};

// A switch with a title and an optional explanation, as a tile of a grid.
class CloudSyncSettingTile : public QWidget {
    Q_OBJECT

public:
    CloudSyncSettingTile(const QString& title, const QString& detail, QWidget* parent = nullptr);

    QCheckBox* toggle() const { return m_toggle; }
    // Shows the value without telling anyone.
    void setOn(bool on);

signals:
    // The user flipped the switch.
    void toggled(bool on);

private:
    QCheckBox* m_toggle;
};

// A full-width switch with a headline title.
class CloudSyncSettingRow : public QWidget {
    Q_OBJECT

public:
    explicit CloudSyncSettingRow(const QString& title, QWidget* parent = nullptr);

    QCheckBox* toggle() const { return m_toggle; }
    void setOn(bool on);

signals:
    void toggled(bool on);

private:
    QCheckBox* m_toggle;
};

// One label and value line of the diagnostics; the value is shown as given and can be selected.
class CloudSyncDiagnosticRow : public QWidget {
    Q_OBJECT

public:
    CloudSyncDiagnosticRow(const QString& label, const QString& value, QWidget* parent = nullptr);

    QLabel* valueLabel() const { return m_value; }

private:
    QLabel* m_value;
};

// The colour of a tint in the current appearance.
QColor cloudSyncTintColor(CloudSyncTint tint);

} // namespace tessavane
