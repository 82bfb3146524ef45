# Calibration tables and store, Touchstone reader, driver plug-in loader,
# down-converter contract and adapter, instrument manager.
rfc_engine_component(instruments
  FOLDER instruments/calibration
    calibrationTable.cpp
    calibrationStore.cpp
  FOLDER instruments/touchstone
    touchstone.cpp
    touchstoneRows.cpp
  FOLDER instruments/plugins
    pluginLoader.cpp
    downConverter.cpp
  FOLDER instruments/manager
    carrierSession.cpp
    instrumentManager.cpp
  DEPS mc_base mc_settings mc_messaging ${CMAKE_DL_LIBS})
target_link_libraries(mc_instruments PRIVATE FastFloat::fast_float)
