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
    ${PROJECT_SOURCE_DIR}/tests/e2e/core_e2e_readings_test.cpp
  LIBS mc_core)

# The soak test: fewer rounds under the sanitizers, which slow the engine down
# several times.
rfc_add_gtest(core_soak_tests
  SOURCES ${PROJECT_SOURCE_DIR}/tests/e2e/core_soak_test.cpp
  LIBS mc_core)
if(TARGET core_soak_tests AND RFC_SANITIZE)
  target_compile_definitions(core_soak_tests PRIVATE RFC_SOAK_ROUNDS=50)
endif()

rfc_add_benchmark(core_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/core_bench.cpp LIBS mc_core)
