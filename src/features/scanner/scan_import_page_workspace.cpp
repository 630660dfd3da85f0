/*
 * Supplies the default answer for shells that do not report catalog installs.
 */
#include "features/scanner/scan_import_page_workspace.h"

namespace tessavane {

ScanImportPageWorkspace::ScanImportPageWorkspace(QObject* parent)
    : QObject(parent)
{
}

ScanImportPageWorkspace::~ScanImportPageWorkspace() = default;

bool ScanImportPageWorkspace::catalogInstalling() const
{
    return false;
}

} // namespace tessavane
