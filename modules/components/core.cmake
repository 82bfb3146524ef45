# Engine core and the exported facade MeasureCore, and the frequency-range
# controller agent.
set(RFC_CORE_DIR ${PROJECT_SOURCE_DIR}/modules/dataProcessor/core)

rfc_engine_component(core
  SOURCES
    ${RFC_CORE_DIR}/measureCore.cpp
    ${RFC_CORE_DIR}/measureCoreImpl.cpp
    ${RFC_CORE_DIR}/measureCoreRun.cpp
    ${RFC_CORE_DIR}/measureCoreCalibration.cpp
    ${RFC_CORE_DIR}/defaultAgentFactory.cpp
    ${PROJECT_SOURCE_DIR}/modules/controller/frangeController.cpp
  DEPS mc_agents mc_dataProcessorAgent mc_sim mc_messaging mc_instruments mc_settingsManager
       mc_spectrum mc_dsp mc_settings mc_base)

rfc_add_gtest(core_tests
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/modules/dataProcessor/core/measureCore_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/modules/dataProcessor/core/measureCoreImpl_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/modules/controller/frangeController_test.cpp
  LIBS mc_core)

# The engine end to end on the simulator, through the exported handle.
rfc_add_gtest(core_e2e_tests
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/e2e/core_e2e_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/e2e/core_e2e_values_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/e2e/core_e2e_calibration_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/e2e/core_e2e_readings_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/e2e/core_e2e_exit_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/e2e/core_e2e_rawcapture_test.cpp
  LIBS measurecore)

# The soak test: fewer rounds under the sanitizers, which slow the engine down
# several times.
rfc_add_gtest(core_soak_tests
  SOURCES ${PROJECT_SOURCE_DIR}/tests/e2e/core_soak_test.cpp
  LIBS measurecore)
if(TARGET core_soak_tests AND RFC_SANITIZE)
  target_compile_definitions(core_soak_tests PRIVATE RFC_SOAK_ROUNDS=50)
endif()
if(TARGET core_e2e_tests AND RFC_SANITIZE)
  target_compile_definitions(core_e2e_tests PRIVATE RFC_SLOW_ENGINE=1)
endif()

rfc_add_benchmark(core_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/core_bench.cpp LIBS mc_core)

# The engine as its users build against it: the public header folder and the
# shared library alone.
rfc_add_gtest(public_api_tests
  SOURCES ${PROJECT_SOURCE_DIR}/tests/modules/publicApi/publicApi_test.cpp
  LIBS measurecore)

# No public header reaches into the engine, and no file outside the engine
# includes an engine-internal header.
if(BUILD_TESTING)
  add_test(NAME engine_header_boundary
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}
            -P ${PROJECT_SOURCE_DIR}/tests/modules/publicApi/checkIncludes.cmake)
endif()
