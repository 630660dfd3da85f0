// What the layer check must refuse; read by a test, never compiled.
#pragma once

#include "desktop/desktop_workspace.h"

#include <QWidget>
