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
