// What the layer check must let through: Qt and every layer below the page's own.
#pragma once

#include "features/decks/deck_builder_view_model.h"
#include "services/decks/deck_validation.h"
#include "ui/components/planted_button.h"

#include <QCoro/QCoroTask>
#include <QWidget>
