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

rfc_add_gtest(settings_tests
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/modules/instruments/settings/settingState_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/modules/instruments/settings/setting_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/modules/instruments/settings/settingConstants_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/modules/instruments/settings/settingGroup_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/modules/instruments/config/instrumentAddress_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/modules/instruments/config/instrumentConfiguration_test.cpp
  LIBS mc_settings)
