#pragma once

// The small catalog fixture lives with the data tests; this name is kept for tests that include it from here.
#include "data/support/catalog_fixture.h"
