// What the layer check must refuse; read by a test, never compiled.
#include <QtCore/QByteArray>
#include <qcoro/qcorotask.h>

#include "models/catalog/card.h"
