// What the layer check must refuse; read by a test, never compiled.
#include "models/catalog/card.h"

#include <QtCore/QByteArray>
#include <qcoro/qcorotask.h>
