// What the layer check must refuse; read by a test, never compiled.
#pragma once

#include "data/database/sqlite_database.h"
#include "services/pricing/price_refresh_service.h"
