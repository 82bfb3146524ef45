# Include check of the engine's header boundary, run by CTest:
#   cmake -DROOT=<source dir> -P checkIncludes.cmake
# 1. Public headers (include/) include only other public headers and the
#    standard library: no engine-internal, actor-layer or Asio header.
# 2. No file outside the engine includes an engine-internal header (one that
#    lives under modules/), whatever include path it would be found by.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(internal_roots "${ROOT}/modules" "${ROOT}/modules/common")
set(outside_dirs panel benchkit chartpane formtools logger
                 tests/panel tests/support tests/benchkit tests/chartpane tests/formtools tests/logger)

set(violations "")

# The names an internal header can be included by.
set(internal_names "")
foreach(base IN LISTS internal_roots)
  file(GLOB_RECURSE headers RELATIVE "${base}" "${base}/*.h" "${base}/*.hpp")
  list(APPEND internal_names ${headers})
endforeach()
list(REMOVE_DUPLICATES internal_names)

# Every include target of a file, one list element each.
function(includes_of file out)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

file(GLOB public_headers "${ROOT}/include/*.h")
foreach(header IN LISTS public_headers)
  includes_of("${header}" names)
  foreach(name IN LISTS names)
    if(name MATCHES "^asio" OR name MATCHES "^actor/")
      list(APPEND violations "${header}: includes ${name} (actor layer or Asio)")
    elseif(name MATCHES "[.]h(pp)?$" AND NOT EXISTS "${ROOT}/include/${name}")
      list(APPEND violations "${header}: includes ${name}, which is not a public header")
    endif()
  endforeach()
endforeach()

foreach(dir IN LISTS outside_dirs)
  if(NOT IS_DIRECTORY "${ROOT}/${dir}")
    continue()
  endif()
  string(REGEX REPLACE "/.*$" "" library_root "${dir}")
  file(GLOB_RECURSE sources "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.hpp" "${ROOT}/${dir}/*.cpp")
  foreach(source IN LISTS sources)
    get_filename_component(source_dir "${source}" DIRECTORY)
    includes_of("${source}" names)
    foreach(name IN LISTS names)
      get_filename_component(resolved "${source_dir}/${name}" ABSOLUTE)
      if(resolved MATCHES "^${ROOT}/modules/" OR name MATCHES "(^|/)modules/")
        list(APPEND violations "${source}: includes ${name} from the engine's modules/")
      elseif(EXISTS "${ROOT}/include/${name}" OR EXISTS "${resolved}"
             OR EXISTS "${ROOT}/${library_root}/${name}" OR EXISTS "${ROOT}/${dir}/${name}")
        # a public header, or a file of the including library
      elseif(name IN_LIST internal_names)
        list(APPEND violations "${source}: includes the engine-internal header ${name}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n" text)
  message(FATAL_ERROR "Engine header boundary crossed:\n${text}")
endif()
message(STATUS "Engine header boundary kept")
