// What the layer check must refuse; read by a test, never compiled.
#pragma once
