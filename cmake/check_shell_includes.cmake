# Fails when a source under src/features/ or src/ui/ includes a header of src/desktop/: the desktop shell composes
# the pages, so nothing below it may reach up into it. Run as `cmake -DSOURCE_DIR=<src> -P check_shell_includes.cmake`.
file(GLOB_RECURSE sources ${SOURCE_DIR}/features/*.h ${SOURCE_DIR}/features/*.cpp ${SOURCE_DIR}/ui/*.h
    ${SOURCE_DIR}/ui/*.cpp)
set(offenders)
foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]desktop/")
    if(includes)
        file(RELATIVE_PATH relative ${SOURCE_DIR} ${source})
        list(APPEND offenders "  ${relative}: ${includes}")
    endif()
endforeach()
if(offenders)
    list(JOIN offenders "\n" listed)
    message(FATAL_ERROR "Sources below the desktop shell include it:\n${listed}")
endif()
