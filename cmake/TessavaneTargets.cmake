# Each library collects the sources of its folders, so adding a file needs no edit here.
function(tessavane_collect_sources out_var)
    set(files)
    foreach(folder IN LISTS ARGN)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
        list(APPEND files ${found})
    endforeach()
    set(${out_var} ${files} PARENT_SCOPE)
endfunction()

function(tessavane_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endfunction()

# Headers most sources parse, compiled once per target instead of once per source.
set(TESSAVANE_PCH_STANDARD <algorithm> <array> <chrono> <cstdint> <filesystem> <functional> <map> <memory> <mutex>
    <optional> <set> <stdexcept> <string> <string_view> <unordered_map> <utility> <vector>)
set(TESSAVANE_PCH_JSON <nlohmann/json.hpp> <fmt/format.h>)
set(TESSAVANE_PCH_QT <QObject> <QString> <QWidget> <QPainter> <QPainterPath> <QLabel> <QBoxLayout> <QPushButton>
    <QPointer> <QEvent>)
set(TESSAVANE_PCH_TESTS <gtest/gtest.h> <gmock/gmock.h>)

# PCH: a list of the sets above (STANDARD, JSON, QT, QCORO, QCORO_TESTS, TESTS, QTEST). UNITY: sources per unity batch,
# 0 for none. QCORO declares QCoro's task [[nodiscard]] before QCoro defines it, and a dropped task fails the build;
# QCORO_TESTS leaves it plain, as tests start tasks they then watch through their effects.
function(tessavane_build_speed target)
    cmake_parse_arguments(ARG "" "UNITY" "PCH" ${ARGN})
    set(headers)
    foreach(set IN LISTS ARG_PCH)
        if(set STREQUAL "QCORO")
            list(APPEND headers ${PROJECT_SOURCE_DIR}/src/ui/concurrency/qcoro_task.h)
            target_compile_options(${target} PRIVATE -Werror=unused-result)
        elseif(set STREQUAL "QCORO_TESTS")
            list(APPEND headers <QCoroTask>)
        elseif(set STREQUAL "QTEST")
            list(APPEND headers <QTest> <QSignalSpy>)
        else()
            list(APPEND headers ${TESSAVANE_PCH_${set}})
        endif()
    endforeach()
    if(headers)
        target_precompile_headers(${target} PRIVATE ${headers})
    endif()
    if(ARG_UNITY GREATER 0)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
            UNITY_BUILD_BATCH_SIZE ${ARG_UNITY})
        # A batch includes its sources, so GCC takes their anonymous-namespace types for a header's and warns about
        # every template instantiated with one.
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()
