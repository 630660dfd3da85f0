// What the layer check must refuse; read by a test, never compiled.
#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/ids/uuid.h"
