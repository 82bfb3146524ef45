# Calibration tables and store, Touchstone reader, driver plug-in loader,
# down-converter contract and adapter, instrument manager.
rfc_engine_component(instruments
  SOURCES
    ${PROJECT_SOURCE_DIR}/modules/instruments/calibration/calibrationTable.cpp
    ${PROJECT_SOURCE_DIR}/modules/instruments/calibration/calibrationStore.cpp
    ${PROJECT_SOURCE_DIR}/modules/instruments/touchstone/touchstone.cpp
    ${PROJECT_SOURCE_DIR}/modules/instruments/touchstone/touchstoneRows.cpp
    ${PROJECT_SOURCE_DIR}/modules/instruments/plugins/pluginLoader.cpp
    ${PROJECT_SOURCE_DIR}/modules/instruments/plugins/downConverter.cpp
    ${PROJECT_SOURCE_DIR}/modules/instruments/manager/carrierSession.cpp
    ${PROJECT_SOURCE_DIR}/modules/instruments/manager/instrumentManager.cpp
  DEPS mc_base mc_settings mc_messaging ${CMAKE_DL_LIBS})
target_link_libraries(mc_instruments PRIVATE FastFloat::fast_float)

if(BUILD_TESTING)
  # Small driver libraries for the loader tests, built into the plug-in folder
  # that the tests' working directory holds.
  set(_rfc_fake_plugin_src ${PROJECT_SOURCE_DIR}/tests/modules/instruments/plugins/fakePlugin.cpp)
  set(_rfc_fake_plugins "")
  foreach(_variant good nosymbol nullfactory once)
    string(TOUPPER ${_variant} _define)
    set(_target rfc_fake_plugin_${_variant})
    add_library(${_target} SHARED EXCLUDE_FROM_ALL ${_rfc_fake_plugin_src})
    target_compile_definitions(${_target} PRIVATE FAKE_PLUGIN_${_define})
    target_include_directories(${_target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/modules/instruments/plugins)
    set_target_properties(${_target} PROPERTIES
      PREFIX ""
      OUTPUT_NAME "osc_fake${_variant}"
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/plugin)
    list(APPEND _rfc_fake_plugins ${_target})
  endforeach()
  # A down-converter library (no file-name prefix); it carries its own copy of
  # the setting group code, as a driver linked against the engine would share it.
  add_library(rfc_fake_plugin_dconv SHARED EXCLUDE_FROM_ALL
    ${PROJECT_SOURCE_DIR}/tests/modules/instruments/plugins/fakeDconvPlugin.cpp)
  target_link_libraries(rfc_fake_plugin_dconv PRIVATE mc_settings)
  set_target_properties(rfc_fake_plugin_dconv PROPERTIES
    PREFIX ""
    OUTPUT_NAME "fakedconv"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/plugin)
  list(APPEND _rfc_fake_plugins rfc_fake_plugin_dconv)

  rfc_add_gtest(instruments_tests
    SOURCES
      ${PROJECT_SOURCE_DIR}/tests/modules/instruments/calibration/calibrationTable_test.cpp
      ${PROJECT_SOURCE_DIR}/tests/modules/instruments/calibration/calibrationStore_test.cpp
      ${PROJECT_SOURCE_DIR}/tests/modules/instruments/touchstone/touchstone_test.cpp
      ${PROJECT_SOURCE_DIR}/tests/modules/instruments/touchstone/touchstoneRows_test.cpp
      ${PROJECT_SOURCE_DIR}/tests/modules/instruments/plugins/pluginLoader_test.cpp
      ${PROJECT_SOURCE_DIR}/tests/modules/instruments/plugins/downConverter_test.cpp
      ${PROJECT_SOURCE_DIR}/tests/modules/instruments/manager/carrierSession_test.cpp
      ${PROJECT_SOURCE_DIR}/tests/modules/instruments/manager/instrumentManager_test.cpp
    LIBS mc_instruments)
  target_include_directories(instruments_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/modules/instruments/plugins)
  add_dependencies(instruments_tests ${_rfc_fake_plugins})
endif()

rfc_add_benchmark(touchstone_bench
  SOURCES ${PROJECT_SOURCE_DIR}/bench/touchstone_bench.cpp
  LIBS mc_instruments FastFloat::fast_float)
