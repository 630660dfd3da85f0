/*
 * Passes the four setters through one helper that compares, stores and then signals.
 */
#include "features/scanner/desktop_scan_import_page_state.h"

namespace tessavane {
namespace {

// Takes the flag by reference and its signal as a member pointer, so one body serves the four
// pairs.
template <class Signal> void storePageFlag(DesktopScanImportPageState* state, bool& flag, bool value, Signal changed)
{
    if (flag == value) {
        return;
    }
    // Stored before the signal: a directly connected slot reads the new value, and one that sets
    // it again stops at the comparison.
    flag = value;
    emit(state->*changed)();
}

} // namespace

DesktopScanImportPageState::DesktopScanImportPageState(QObject* parent)
    : QObject(parent)
{
}

void DesktopScanImportPageState::setShowOthers(bool show)
{
    storePageFlag(this, m_showOthers, show, &DesktopScanImportPageState::showOthersChanged);
}

void DesktopScanImportPageState::setShowLiveCamera(bool show)
{
    storePageFlag(this, m_showLiveCamera, show, &DesktopScanImportPageState::showLiveCameraChanged);
}

void DesktopScanImportPageState::setShowImageCrop(bool show)
{
    storePageFlag(this, m_showImageCrop, show, &DesktopScanImportPageState::showImageCropChanged);
}

void DesktopScanImportPageState::setCatalogSearchFocused(bool focused)
{
    storePageFlag(this, m_catalogSearchFocused, focused, &DesktopScanImportPageState::catalogSearchFocusedChanged);
}

} // namespace tessavane
