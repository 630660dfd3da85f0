# Fails when a source includes a header of a layer above its own, when a source below the Qt line includes a Qt
# header, or when an include climbs out of its source's folder ("../../services/..."). Every library has all of src/ on
# its include path, so the compiler lets such an include through; one that climbs would reach any layer unseen, so
# every include is written from src/. A source under <layer>/ may include its own layer and the layers below it; the
# catalog builder is a tool over the data layer that nothing else links.
# Run as `cmake -DSOURCE_DIR=<src> -P check_layer_includes.cmake`.
cmake_minimum_required(VERSION 3.25)
set(layers foundation models data services ui features desktop app)
set(below_qt foundation models data services catalog_builder)
set(reaches_foundation foundation)
set(reaches_models foundation models)
set(reaches_data foundation models data)
set(reaches_services foundation models data services)
set(reaches_ui foundation models data services ui)
set(reaches_features foundation models data services ui features)
set(reaches_desktop foundation models data services ui features desktop)
set(reaches_app foundation models data services ui features desktop app)
set(reaches_catalog_builder foundation models data catalog_builder)
set(known_folders ${layers} catalog_builder)

# QtCore/..., QString, QCoro/..., QCoroTask, and the lowercase forms (qstring.h, qcoro/...).
set(qt_include "^(Q|qt[0-9]*/|qcoro|q[a-z0-9_]*\\.h$)")
set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(offenders)
foreach(relative IN LISTS sources)
    string(REGEX REPLACE "/.*" "" layer "${relative}")
    if(NOT relative MATCHES "/" OR NOT layer IN_LIST known_folders)
        list(APPEND offenders "  ${relative}: in a folder of no layer")
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${relative} includes REGEX "${include_line}")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "${include_line}.*" "\\1" included "${line}")
        string(REGEX REPLACE "/.*" "" target "${included}")
        if(included MATCHES "(^|/)\\.\\.(/|$)")
            list(APPEND offenders "  ${relative}: ${included} (climbs out of its folder: name it from src/)")
        elseif(included MATCHES "/" AND target IN_LIST known_folders AND NOT target IN_LIST reaches_${layer})
            list(APPEND offenders "  ${relative}: ${included} (${target} is not below ${layer})")
        elseif(layer IN_LIST below_qt AND included MATCHES "${qt_include}")
            list(APPEND offenders "  ${relative}: ${included} (Qt below the Qt line)")
        endif()
    endforeach()
endforeach()
if(offenders)
    list(JOIN offenders "\n" listed)
    message(FATAL_ERROR "Includes that point up a layer, across the Qt line or out of their folder:\n${listed}")
endif()
