#pragma once

#include <QAbstractListModel>

namespace tessavane {

class DesktopScanImportViewModel;

// The scan import model's jobs as rows of the queue panel, newest first; reset whenever the jobs change. Main
// thread only; the model must outlive it.
class DesktopScanJobListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        // The job's identifier as upper-case UUID text.
        idRole = Qt::UserRole + 1,
        // The status's case name.
        statusRole,
        // The queue row's JPEG thumbnail; empty without one.
        previewRole,
        // The user-facing text of the job's last failure; null without one.
        errorMessageRole,
    };

    explicit DesktopScanJobListModel(const DesktopScanImportViewModel& model, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // The display role is the image's file name.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const DesktopScanImportViewModel& m_model;
};

} // namespace tessavane
