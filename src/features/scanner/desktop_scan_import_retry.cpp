#include "features/scanner/desktop_scan_import_view_model.h"
