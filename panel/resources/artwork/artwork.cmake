# Builds the compiled artwork resource "artwork": the Breeze control icons named in
# breeze-icons.txt (copied from the installed icon theme when the program is built),
# our own control icons (own/, drawn with a theme colour placeholder), the pictures,
# the program icon, the busy indicator and the two style sheets.
#
# Every program and test that links panel_all gets the compiled resource's object file,
# whose static initialiser registers the tree before main runs; a test that links only
# the libraries of lower layers links the object library panel_artwork for it.

set(RFC_BREEZE_LIGHT "/usr/share/icons/breeze" CACHE PATH "Breeze icon theme (light)")
set(RFC_BREEZE_DARK "/usr/share/icons/breeze-dark" CACHE PATH "Breeze icon theme (dark)")

set(art_src ${CMAKE_CURRENT_LIST_DIR})
set(res_src ${art_src}/..)
set(art_bin ${CMAKE_CURRENT_BINARY_DIR}/artwork)
set(art_table ${art_src}/breeze-icons.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${art_table})

# Foreground colours of our own control icons, as Breeze uses them per theme.
set(art_fg_light "#232629")
set(art_fg_dark "#eff0f1")

set(art_outputs "")
set(art_inputs "")
set(art_qrc_lines "")

file(STRINGS ${art_table} table_lines REGEX "^[^#]")
foreach(line IN LISTS table_lines)
  string(REGEX MATCHALL "[^ \t]+" fields "${line}")
  list(LENGTH fields field_count)
  if(NOT field_count EQUAL 2)
    message(FATAL_ERROR "breeze-icons.txt: bad line '${line}'")
  endif()
  list(GET fields 0 name)
  list(GET fields 1 picture)
  if(name MATCHES "^:/")
    string(SUBSTRING "${name}" 2 -1 path)
    set(pairs "${RFC_BREEZE_LIGHT}/${picture}.svg|${path}")
  else()
    set(pairs "${RFC_BREEZE_LIGHT}/${picture}.svg|icons/light/control/${name}.svg"
              "${RFC_BREEZE_DARK}/${picture}.svg|icons/dark/control/${name}.svg")
  endif()
  foreach(pair IN LISTS pairs)
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    if(NOT EXISTS ${from})
      message(FATAL_ERROR "Breeze picture ${from} is missing: install breeze-icon-theme")
    endif()
    add_custom_command(OUTPUT ${art_bin}/${to}
      COMMAND ${CMAKE_COMMAND} -E copy ${from} ${art_bin}/${to}
      DEPENDS ${from} ${art_table} VERBATIM)
    list(APPEND art_outputs ${art_bin}/${to})
    string(APPEND art_qrc_lines "    <file>${to}</file>\n")
  endforeach()
endforeach()

# Our own control icons: one template, coloured per theme.
file(GLOB own_icons CONFIGURE_DEPENDS ${art_src}/own/*.svg)
foreach(template IN LISTS own_icons)
  get_filename_component(file_name ${template} NAME)
  foreach(theme light dark)
    set(to icons/${theme}/control/${file_name})
    add_custom_command(OUTPUT ${art_bin}/${to}
      COMMAND ${CMAKE_COMMAND} -DIN=${template} -DOUT=${art_bin}/${to}
              -DCOLOUR=${art_fg_${theme}} -P ${art_src}/colour-icon.cmake
      DEPENDS ${template} ${art_src}/colour-icon.cmake VERBATIM)
    list(APPEND art_outputs ${art_bin}/${to})
    string(APPEND art_qrc_lines "    <file>${to}</file>\n")
  endforeach()
endforeach()

# Committed pictures and style sheets, referenced in place.
file(GLOB committed CONFIGURE_DEPENDS
  ${res_src}/images/*.svg ${res_src}/images/*.png
  ${res_src}/icons/*.gif ${res_src}/icons/*.ico ${res_src}/icons/*.svg
  ${res_src}/stylesheets/*.theme)
foreach(file IN LISTS committed)
  file(RELATIVE_PATH to ${res_src} ${file})
  string(APPEND art_qrc_lines "    <file alias=\"${to}\">${file}</file>\n")
  list(APPEND art_inputs ${file})
endforeach()

set(art_qrc ${art_bin}/artwork.qrc)
file(CONFIGURE OUTPUT ${art_qrc} CONTENT
"<!DOCTYPE RCC>
<RCC version=\"1.0\">
  <qresource prefix=\"/\">
${art_qrc_lines}  </qresource>
</RCC>
" @ONLY)

set(art_cpp ${art_bin}/qrc_artwork.cpp)
add_custom_command(OUTPUT ${art_cpp}
  COMMAND Qt5::rcc --name artwork --output ${art_cpp} ${art_qrc}
  DEPENDS ${art_qrc} ${art_outputs} ${art_inputs}
  WORKING_DIRECTORY ${art_bin} VERBATIM)
set_source_files_properties(${art_cpp} PROPERTIES SKIP_AUTOGEN ON)

add_library(panel_artwork OBJECT ${art_cpp})
target_link_libraries(panel_artwork PRIVATE Qt5::Core)
set_target_properties(panel_artwork PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
target_sources(panel_all INTERFACE $<TARGET_OBJECTS:panel_artwork>)
add_dependencies(panel_all panel_artwork)
