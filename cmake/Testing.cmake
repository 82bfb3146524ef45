# Helpers that declare the test programs (tests/) and the benchmarks (bench/).
include(GoogleTest)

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

# rfc_add_gtest(<name> SOURCES <files...> LIBS <targets...> [QT] [LABELS <labels...>])
# QT tests get the shared Qt test main (offscreen platform, test-mode standard paths)
# and the label "gui" ("gui_threads" for those above); engine-only builds skip them.
function(rfc_add_gtest name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT BUILD_TESTING)
    return()
  endif()
  if(T_QT AND RFC_ENGINE_ONLY)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  if(RFC_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${RFC_UNITY_TESTS_BATCH})
  endif()
  rfc_use_sanitizer_defaults(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  if(T_QT)
    target_link_libraries(${name} PRIVATE ${T_LIBS} rfc_qt_test_main GTest::gtest GTest::gmock)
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
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ${properties}
    DISCOVERY_TIMEOUT 60)
endfunction()

# rfc_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
function(rfc_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
