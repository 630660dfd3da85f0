#pragma once

#include "models/catalog_transfer/catalog_sync_records.h"

#include <QStringList>
#include <QWidget>

class QGridLayout;

namespace tessavane {

// For developers: the peer, protocol, transport, this computer's card count, both fingerprints, the snapshot size,
// the state and the last error of catalog sharing, as label and value rows under their title. Shows the value it was
// last given.
class CatalogTransferDiagnosticsView : public QWidget {
    Q_OBJECT

public:
    CatalogTransferDiagnosticsView(CatalogTransferDiagnostics diagnostics, bool localIsDesktop,
                                   QWidget* parent = nullptr);

    void setDiagnostics(CatalogTransferDiagnostics diagnostics);
    const CatalogTransferDiagnostics& diagnostics() const { return m_diagnostics; }
    bool localIsDesktop() const { return m_localIsDesktop; }
    // The values shown, top to bottom.
    QStringList valueTexts() const;

private:
    void rebuild();

    CatalogTransferDiagnostics m_diagnostics;
    bool m_localIsDesktop;
    QGridLayout* m_rows;
};

} // namespace tessavane
