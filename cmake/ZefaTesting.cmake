# zefa_add_test(<name> SOURCES <files...> LIBS <deps...> [ENVIRONMENT <VAR=value...>])
# Builds one Qt Test executable and registers it with CTest. GUI tests run offscreen.
function(zefa_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test zefa_options)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=*.debug=false;${ARG_ENVIRONMENT}"
        TIMEOUT 300)
endfunction()
