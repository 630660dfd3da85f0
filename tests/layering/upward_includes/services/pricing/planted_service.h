// What the layer check must refuse; read by a test, never compiled.
#pragma once

#include "data/stores/pricing/pricing_store.h"

#include <QString>

#include <string>
