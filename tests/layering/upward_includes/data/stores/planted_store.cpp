// What the layer check must refuse; read by a test, never compiled.
#include "../../services/pricing/price_refresh_service.h"
#include "models/catalog/card.h"

#include <QtCore/QByteArray>
#include <qcoro/qcorotask.h>
