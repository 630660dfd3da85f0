# Embeds files into a generated source that exposes them by relative name:
#   std::optional<std::string_view> <FUNCTION>(std::string_view name);
function(tessavane_embed_resources target)
    cmake_parse_arguments(ARG "" "FUNCTION;NAMESPACE;BASE_DIR" "FILES" ${ARGN})
    set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded_${ARG_FUNCTION}.cpp)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND}
            -DOUTPUT=${output}
            -DFUNCTION=${ARG_FUNCTION}
            -DNAMESPACE=${ARG_NAMESPACE}
            -DBASE_DIR=${ARG_BASE_DIR}
            "-DFILES=${ARG_FILES}"
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_resources.cmake
        DEPENDS ${ARG_FILES} ${PROJECT_SOURCE_DIR}/cmake/embed_resources.cmake
        VERBATIM)
    target_sources(${target} PRIVATE ${output})
endfunction()
