# Engine value types: numeric helpers, exceptions, engine log, result and
# parameter types, the acquired block.
rfc_engine_component(base
  FOLDER common
    exceptions.cpp
    mathHelpers.cpp
    engineLogger.cpp
    storedText.cpp
    measuringThreads.cpp
    usableCores.cpp
    workPause.cpp
  FOLDER dataProcessor/parameters
    parameters.cpp
    parameterInfo.cpp
  FOLDER dataProcessor/processing/blocks
    blockAside.cpp
    madeAside.cpp
    blockCache.cpp
    fftwBuffer.cpp
  FOLDER instruments
    measResult.cpp
  DEPS Threads::Threads storedroad)
