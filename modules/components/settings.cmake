# Engine value types: setting values, descriptors, catalogue and groups;
# configuration types.
rfc_engine_component(settings
  SOURCES
    ${PROJECT_SOURCE_DIR}/modules/instruments/settings/settingState.cpp
    ${PROJECT_SOURCE_DIR}/modules/instruments/settings/setting.cpp
    ${PROJECT_SOURCE_DIR}/modules/instruments/settings/settingConstants.cpp
    ${PROJECT_SOURCE_DIR}/modules/instruments/settings/settingGroup.cpp
    ${PROJECT_SOURCE_DIR}/modules/instruments/config/instrumentAddress.cpp
    ${PROJECT_SOURCE_DIR}/modules/instruments/config/instrumentClass.cpp
    ${PROJECT_SOURCE_DIR}/modules/instruments/config/instrumentConfigurationImpl.cpp
    ${PROJECT_SOURCE_DIR}/modules/instruments/config/instrumentConfiguration.cpp
  DEPS mc_base)
