# Builds the icon artwork into Qt resources:
# 1. installs the pinned glyph package with `npm ci` into the build tree,
# 2. writes a .qrc naming only the glyphs that icon-map.tsv uses (from the package,
#    or our own drawings in glyphs/),
# 3. compiles it with rcc into a source file of the icons library.
# The installed program therefore needs neither npm nor the package.

find_program(ZEFA_NPM npm REQUIRED)

set(_art_src ${CMAKE_CURRENT_SOURCE_DIR}/artwork)
set(_art_bin ${CMAKE_CURRENT_BINARY_DIR}/artwork)
set(_glyph_dir ${_art_bin}/node_modules/@mdi/svg/svg)
file(MAKE_DIRECTORY ${_art_bin})

add_custom_command(
    OUTPUT ${_art_bin}/npm-ci.stamp
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            ${_art_src}/package.json ${_art_src}/package-lock.json ${_art_bin}
    COMMAND ${ZEFA_NPM} ci --ignore-scripts --no-audit --no-fund --loglevel=error
    COMMAND ${CMAKE_COMMAND} -E touch ${_art_bin}/npm-ci.stamp
    WORKING_DIRECTORY ${_art_bin}
    DEPENDS ${_art_src}/package.json ${_art_src}/package-lock.json
    COMMENT "Installing the icon glyphs (npm ci)"
    VERBATIM)

# The .qrc is written at configure time from the mapping file; reconfigure when it changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_art_src}/icon-map.tsv)
file(GLOB _own_glyphs ${_art_src}/glyphs/*.svg)
file(STRINGS ${_art_src}/icon-map.tsv _map_lines ENCODING UTF-8)
set(_glyphs "")
foreach(_line IN LISTS _map_lines)
    if(_line MATCHES "^#" OR _line STREQUAL "")
        continue()
    endif()
    if(NOT _line MATCHES "^([^\t]+)\t([^\t]+)$")
        message(FATAL_ERROR "icon-map.tsv: malformed line '${_line}'")
    endif()
    if(NOT CMAKE_MATCH_2 STREQUAL "-")
        list(APPEND _glyphs ${CMAKE_MATCH_2})
    endif()
endforeach()
list(REMOVE_DUPLICATES _glyphs)
list(SORT _glyphs)

set(_qrc "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/artwork\">\n")
string(APPEND _qrc "  <file alias=\"icon-map.tsv\">${_art_src}/icon-map.tsv</file>\n")
string(APPEND _qrc "  <file alias=\"LICENSE-glyphs\">${_art_bin}/node_modules/@mdi/svg/LICENSE</file>\n")
foreach(_glyph IN LISTS _glyphs)
    if(_glyph MATCHES "^zefa-")
        set(_file ${_art_src}/glyphs/${_glyph}.svg)
    else()
        set(_file ${_glyph_dir}/${_glyph}.svg)
    endif()
    string(APPEND _qrc "  <file alias=\"glyphs/${_glyph}.svg\">${_file}</file>\n")
endforeach()
string(APPEND _qrc "</qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT ${_art_bin}/artwork.qrc CONTENT "${_qrc}" @ONLY)

add_custom_command(
    OUTPUT ${_art_bin}/qrc_artwork.cpp
    COMMAND Qt6::rcc --name zefa_artwork --output ${_art_bin}/qrc_artwork.cpp ${_art_bin}/artwork.qrc
    DEPENDS ${_art_bin}/artwork.qrc ${_art_bin}/npm-ci.stamp ${_art_src}/icon-map.tsv ${_own_glyphs}
    COMMENT "Compiling the icon artwork into resources"
    VERBATIM)
set_source_files_properties(${_art_bin}/qrc_artwork.cpp PROPERTIES
    GENERATED TRUE SKIP_AUTOMOC TRUE SKIP_AUTOUIC TRUE SKIP_AUTORCC TRUE)
set(ZEFA_ARTWORK_SOURCES ${_art_bin}/qrc_artwork.cpp)
