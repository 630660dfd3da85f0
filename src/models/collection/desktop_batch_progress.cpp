/*
 * Turns a batch kind into its fixed text with a switch that has no default, which lets compilers
 * warn when a new kind lacks a case.
 */
#include "models/collection/desktop_batch_progress.h"

namespace tessavane {

std::string_view toString(DesktopBatchProgress::Kind kind)
{
    switch (kind) {
    case DesktopBatchProgress::Kind::move:
        return "move";
    case DesktopBatchProgress::Kind::favorite:
        return "favorite";
    case DesktopBatchProgress::Kind::trade:
        return "trade";
    case DesktopBatchProgress::Kind::sale:
        return "sale";
    case DesktopBatchProgress::Kind::remove:
        return "remove";
    case DesktopBatchProgress::Kind::exportSelection:
        return "export";
    }
    // Reached only by a value outside the enumerators.
    return "move";
}

} // namespace tessavane
