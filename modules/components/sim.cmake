# Digitizer contract (modules/common/oscInterface.h), the oscilloscope adapter and the
# built-in simulated digitizer "oscSim" with its signal generators.
rfc_engine_component(sim
  FOLDER instruments/sim
    signalGenerators.cpp
    oscSim.cpp
  FOLDER instruments/oscilloscope
    oscilloscope.cpp
  DEPS mc_base mc_settings mc_dsp mc_instruments mc_messaging)

# The per-sample loops of the signal generators are written to vectorize
# (GCC's vectoriser options).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(${PROJECT_SOURCE_DIR}/modules/instruments/sim/signalGenerators.cpp
    PROPERTIES COMPILE_OPTIONS "-ftree-vectorize;-fvect-cost-model=dynamic;-fno-math-errno;-fno-trapping-math")
endif()
