#pragma once

#include "models/catalog/expansion_set.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <string>

class QBoxLayout;
class QLabel;

namespace tessavane {

class CatalogLogoArtwork;

// The top of a set page's summary: the set's logo beside the text column (above it when the row does not fit) with
// the name, the series, the release line, the local-edits mark and the page's resync, status and error lines.
class SetIdentityHeader : public QWidget {
    Q_OBJECT

public:
    explicit SetIdentityHeader(QWidget* parent = nullptr);

    // While resyncing, the resync line takes the status line's place; the error line shows on its own.
    void setState(const std::optional<ExpansionSet>& set, bool isResyncing, const std::optional<std::string>& status,
                  const std::optional<std::string>& error);

    // "Released: " and the abbreviated release date, or the unknown-release text without a set or a date.
    static QString releaseLine(const std::optional<ExpansionSet>& set);

    // Null while no set is loaded.
    CatalogLogoArtwork* logo() const { return m_logo; }
    QLabel* titleLine() const { return m_title; }
    QLabel* seriesLine() const { return m_series; }
    QLabel* localEditsLine() const { return m_localEdits; }
    QLabel* statusLine() const { return m_status; }
    QLabel* errorLine() const { return m_error; }
    // The logo stands above the text.
    bool isStacked() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int width);
    int textNaturalWidth() const;

    QBoxLayout* m_layout = nullptr;
    QWidget* m_text = nullptr;
    CatalogLogoArtwork* m_logo = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_series = nullptr;
    QLabel* m_release = nullptr;
    QLabel* m_localEdits = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace tessavane
