# Warning and sanitizer flags shared by every target of the project.
add_library(zefa_options INTERFACE)
target_compile_options(zefa_options INTERFACE -Wall -Wextra -Wpedantic)
if(ZEFA_WERROR)
    target_compile_options(zefa_options INTERFACE -Werror)
endif()
target_compile_definitions(zefa_options INTERFACE
    QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)

if(ZEFA_SANITIZE)
    set(_zefa_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_compile_options(${_zefa_san})
    add_link_options(${_zefa_san})
endif()

# zefa_library(<name> <folder sources...> LIBS <deps...>)
function(zefa_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE zefa_options)
endfunction()
