#pragma once

#include "features/storage/audit_export_model.h"

#include <QWidget>

class QPlainTextEdit;

namespace tessavane {

// A location's audit report or checklist as comma-separated text the user can select and copy; loaded once when
// shown. Main thread only.
class AuditExportView : public QWidget {
    Q_OBJECT

public:
    AuditExportView(std::optional<AuditSessionID> sessionID, std::optional<LocationID> locationID,
                    std::optional<StorageServices> services, QWidget* parent = nullptr);

    AuditExportModel& model() const { return *m_model; }
    QPlainTextEdit* text() const { return m_text; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    AuditExportModel* m_model;
    QPlainTextEdit* m_text;
    bool m_loaded = false;
};

} // namespace tessavane
