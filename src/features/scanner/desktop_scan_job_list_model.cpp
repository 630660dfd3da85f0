/*
 * Presents the import view model's job vector as a flat Qt list and keeps no copy: row n is
 * element n of `jobs()` at the moment of the call. Each `jobsChanged` becomes a full model reset,
 * so attached views drop their indexes and read the rows again.
 */
#include "features/scanner/desktop_scan_job_list_model.h"

#include "features/scanner/desktop_scan_import_view_model.h"

namespace tessavane {

DesktopScanJobListModel::DesktopScanJobListModel(const DesktopScanImportViewModel& model, QObject* parent)
    : QAbstractListModel(parent)
    , m_model(model)
{
    connect(&model, &DesktopScanImportViewModel::jobsChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int DesktopScanJobListModel::rowCount(const QModelIndex& parent) const
{
    // A list's rows have no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : static_cast<int>(m_model.jobs().size());
}

QVariant DesktopScanJobListModel::data(const QModelIndex& index, int role) const
{
    // Checked against the current list: with 3 jobs, row 3 gives a null value.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const auto& job = m_model.jobs()[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(job.url.filename().string());
    case idRole:
        return QString::fromStdString(job.id.uuidString());
    case statusRole:
        return QString::fromUtf8(toString(job.status));
    case previewRole:
        // Copies the bytes, so the value outlives a change to the job.
        return QByteArray(reinterpret_cast<const char*>(job.previewJPEG.data()),
                          static_cast<qsizetype>(job.previewJPEG.size()));
    case errorMessageRole:
        return job.errorMessage ? QVariant(QString::fromStdString(*job.errorMessage)) : QVariant();
    default:
        return {};
    }
}

QHash<int, QByteArray> DesktopScanJobListModel::roleNames() const
{
    // Starting from the base names keeps Qt's built-in roles reachable by name.
    auto names = QAbstractListModel::roleNames();
    names.insert(idRole, "jobID");
    names.insert(statusRole, "status");
    names.insert(previewRole, "preview");
    names.insert(errorMessageRole, "errorMessage");
    return names;
}

} // namespace tessavane
