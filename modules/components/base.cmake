# Engine value types: numeric helpers, exceptions, engine log, result and
# parameter types, the acquired block.
rfc_engine_component(base
  SOURCES
    ${PROJECT_SOURCE_DIR}/modules/common/exceptions.cpp
    ${PROJECT_SOURCE_DIR}/modules/common/mathHelpers.cpp
    ${PROJECT_SOURCE_DIR}/modules/common/engineLogger.cpp
    ${PROJECT_SOURCE_DIR}/modules/common/storedText.cpp
    ${PROJECT_SOURCE_DIR}/modules/common/usableCores.cpp
    ${PROJECT_SOURCE_DIR}/modules/dataProcessor/parameters/parameters.cpp
    ${PROJECT_SOURCE_DIR}/modules/dataProcessor/processing/blocks/blockCache.cpp
    ${PROJECT_SOURCE_DIR}/modules/dataProcessor/processing/blocks/fftwBuffer.cpp
    ${PROJECT_SOURCE_DIR}/modules/dataProcessor/parameters/parameterInfo.cpp
    ${PROJECT_SOURCE_DIR}/modules/instruments/measResult.cpp
  DEPS Threads::Threads)
