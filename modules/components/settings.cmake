# Engine value types: setting values, descriptors, catalogue and groups;
# configuration types.
rfc_engine_component(settings
  FOLDER instruments/settings
    settingState.cpp
    setting.cpp
    settingConstants.cpp
    settingGroup.cpp
  FOLDER instruments/config
    instrumentAddress.cpp
    instrumentClass.cpp
    instrumentConfigurationImpl.cpp
    instrumentConfiguration.cpp
  DEPS mc_base)
