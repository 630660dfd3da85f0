// What the layer check must refuse; read by a test, never compiled.
#pragma once

#include <QWidget>

#include "desktop/desktop_workspace.h"
