// What the layer check must refuse; read by a test, never compiled. A climb is refused even into a layer below.
#pragma once

#include "../../foundation/checksum/checksum.h"
#include "data/database/sqlite_database.h"
#include "foundation/ids/uuid.h"
