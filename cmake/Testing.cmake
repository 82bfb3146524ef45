# Helpers that declare the test programs (tests/) and the benchmarks (bench/).
include(GoogleTest)

# Every C++ source under the folders named by rfc_check_sources_under() is built by a target
# or named by a list this configuration leaves unbuilt (rfc_note_unbuilt_sources), so that a
# test, benchmark or fuzz harness missing from its folder's CMakeLists.txt fails the configure
# instead of never running. The top-level list calls rfc_require_listed_sources() last.

# rfc_append_paths(<property> <paths...>): the paths, relative to the current folder, appended
# to a global property as absolute ones.
function(rfc_append_paths property)
  foreach(path IN LISTS ARGN)
    get_filename_component(absolute ${path} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY ${property} ${absolute})
  endforeach()
endfunction()

# rfc_check_sources_under(<folders...>): folders (relative to the current one) to check.
function(rfc_check_sources_under)
  rfc_append_paths(RFC_CHECKED_SOURCE_FOLDERS ${ARGN})
endfunction()

# rfc_note_unbuilt_sources(<files...>): sources a list names but this configuration does not
# build (the GUI's tests in engine-only builds, the benchmarks and fuzz harnesses left out).
function(rfc_note_unbuilt_sources)
  rfc_append_paths(RFC_UNBUILT_SOURCES ${ARGN})
endfunction()

# rfc_fail_naming(<message> <paths...>): fails the configure with the message and the paths
# (absolute) listed below it relative to the source tree; does nothing without paths.
function(rfc_fail_naming message)
  set(shown "")
  foreach(path IN LISTS ARGN)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    list(APPEND shown ${relative})
  endforeach()
  if(shown)
    list(REMOVE_DUPLICATES shown)
    list(SORT shown)
    string(REPLACE ";" "\n  " listing "${shown}")
    message(FATAL_ERROR "${message}:\n  ${listing}")
  endif()
endfunction()

# The sources of every target of the build, as absolute paths.
function(rfc_built_sources out)
  set(built "")
  set(pending ${PROJECT_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending dir)
    get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\$<")
          get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
          list(APPEND built ${path})
        endif()
      endforeach()
    endforeach()
    get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
  endwhile()
  set(${out} ${built} PARENT_SCOPE)
endfunction()

function(rfc_require_listed_sources)
  rfc_built_sources(built)
  get_property(unbuilt GLOBAL PROPERTY RFC_UNBUILT_SOURCES)
  list(APPEND built ${unbuilt})
  get_property(folders GLOBAL PROPERTY RFC_CHECKED_SOURCE_FOLDERS)
  set(unlisted "")
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE found ${folder}/*.cpp ${folder}/*.cc ${folder}/*.cxx ${folder}/*.c)
    foreach(file IN LISTS found)
      if(NOT file IN_LIST built)
        list(APPEND unlisted ${file})
      endif()
    endforeach()
  endforeach()
  rfc_fail_naming("C++ sources that no target builds and no list names (list each in the \
CMakeLists.txt of its folder; a new folder gets one, added to its parent's list)" ${unlisted})
endfunction()

# rfc_use_sanitizer_defaults(<target>)
# In sanitizer builds the program carries the settings and suppressions of tests/sanitizers/,
# so they hold wherever it runs (test discovery during the build, CTest, by hand).
if(RFC_SANITIZE)
  set(RFC_SANITIZER_DIR ${PROJECT_SOURCE_DIR}/tests/sanitizers)
  configure_file(${RFC_SANITIZER_DIR}/sanitizer_defaults.cpp.in
                 ${PROJECT_BINARY_DIR}/sanitizer_defaults.cpp @ONLY)
endif()
function(rfc_use_sanitizer_defaults target)
  if(RFC_SANITIZE)
    target_sources(${target} PRIVATE ${PROJECT_BINARY_DIR}/sanitizer_defaults.cpp)
  endif()
endfunction()

# rfc_autogen_as_needed(<target> <sources...>): Qt's code generators (on for the whole GUI
# build) run for a test or benchmark program only where its sources ask for them: a Qt
# meta-object in a source or in the header of the same name (AUTOMOC), a form's header
# included (AUTOUIC), a resource file listed (AUTORCC). A generator step scans every source of
# its program and holds the program's compiles back until its libraries are built.
function(rfc_autogen_as_needed target)
  set(moc OFF)
  set(uic OFF)
  set(rcc OFF)
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(path MATCHES "\\.qrc$")
      set(rcc ON)
      continue()
    endif()
    get_filename_component(folder ${path} DIRECTORY)
    get_filename_component(stem ${path} NAME_WE)
    foreach(file IN ITEMS ${path} ${folder}/${stem}.h)
      if(EXISTS ${file})
        file(STRINGS ${file} meta REGEX "^[ \t]*(Q_OBJECT|Q_GADGET|Q_NAMESPACE)")
        file(STRINGS ${file} forms REGEX "#include [<\"]ui_")
        if(meta)
          set(moc ON)
        endif()
        if(forms)
          set(uic ON)
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC ${moc} AUTOUIC ${uic} AUTORCC ${rcc})
endfunction()

# GUI test programs whose tests start worker threads (asynchronous runs, the module search,
# the engine's configuration, calibration runs, the simulator's acquisition) get the label
# "gui_threads": ./test.sh --sanitize thread-gui builds and runs them under ThreadSanitizer.
set(RFC_THREADED_GUI_TESTS
  panel_base_tests              # execAsyncAndCall
  panel_schemes_tests           # module search
  panel_engine_tests            # configuration, self-test, start and stop on the simulator
  panel_calibration_tests       # calibration runs
  panel_calibration_page_tests  # calibration page driving the runs
  panel_pages_tests             # pages on the running simulator
  CACHE INTERNAL "")

# RFC_UNITY_TESTS compiles the sources of each test program in batches of eight, one translation
# unit each, so that the Qt, GoogleTest and engine headers are read once a batch: the test
# programs build in about half the CPU time. Names at file scope (anonymous namespaces too) must
# then differ between the files of one program; a file that keeps such a name is compiled apart
# (SKIP_UNITY_BUILD_INCLUSION in its folder's list). -DRFC_UNITY_TESTS=OFF compiles file by file.
option(RFC_UNITY_TESTS "Compile each test program's sources in batches" ON)
set(RFC_UNITY_TESTS_BATCH 8 CACHE STRING "Sources per batch of RFC_UNITY_TESTS")

# rfc_compile_as_test_program(<target> <sources...>): how a test program's own sources compile:
# in batches (RFC_UNITY_TESTS), at -O0 (assertions, fixtures and scripted fakes need no
# optimisation; a batch compiles in 30 % less CPU time than at -O1 and the suite runs no slower,
# while the code under test, built in its own libraries, keeps the build's optimisation), and
# with Qt's code generators only where needed.
function(rfc_compile_as_test_program target)
  rfc_autogen_as_needed(${target} ${ARGN})
  if(RFC_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${RFC_UNITY_TESTS_BATCH})
    # In a batch every test file is an included file, so GCC takes a test fixture in an
    # anonymous namespace (the tests derive from it) for one shared through a header.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O0>)
endfunction()

# rfc_add_gtest(<name> SOURCES <files...> LIBS <targets...> [QT] [LABELS <labels...>]
#               [PRELOAD <library target>])
# QT tests get the shared Qt test main (offscreen platform, test-mode standard paths)
# and the label "gui" ("gui_threads" for those above); engine-only builds skip them.
function(rfc_add_gtest name)
  cmake_parse_arguments(T "QT" "PRELOAD" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT BUILD_TESTING)
    return()
  endif()
  if(T_QT AND RFC_ENGINE_ONLY)
    rfc_note_unbuilt_sources(${T_SOURCES})
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  rfc_compile_as_test_program(${name} ${T_SOURCES})
  rfc_use_sanitizer_defaults(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  if(T_QT)
    # measurecore_headers: the shared waits grow by the instrumented build's slowdown.
    target_link_libraries(${name} PRIVATE ${T_LIBS} rfc_qt_test_main measurecore_headers GTest::gtest
                                          GTest::gmock)
    # One label each: the discovered tests take no list of labels. ctest -L takes a
    # pattern, so -L gui still selects "gui_threads".
    if(name IN_LIST RFC_THREADED_GUI_TESTS)
      list(APPEND T_LABELS gui_threads)
      set_property(GLOBAL APPEND PROPERTY RFC_THREADED_GUI_TEST_TARGETS ${name})
    else()
      list(APPEND T_LABELS gui)
    endif()
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  endif()
  target_compile_definitions(${name} PRIVATE RFC_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}/tests")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_PRELOAD)
    # PRELOAD <target>: the program starts itself again with that library loaded first
    # (tests/support's file-system shim), however it was started.
    add_dependencies(${name} ${T_PRELOAD})
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/filesystem_shim_loader.cpp)
    target_compile_definitions(${name} PRIVATE RFC_FILESYSTEM_SHIM="$<TARGET_FILE:${T_PRELOAD}>")
  endif()
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ${properties}
    DISCOVERY_TIMEOUT 60)
endfunction()

# rfc_add_benchmark(<name> SOURCES <files...> LIBS <targets...>): declared only (its sources
# noted) without RFC_BUILD_BENCHMARKS.
function(rfc_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT RFC_BUILD_BENCHMARKS)
    rfc_note_unbuilt_sources(${B_SOURCES})
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  rfc_autogen_as_needed(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
