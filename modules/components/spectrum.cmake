# Spectrum path: calculator registry, calculator base and measured-parameter calculators,
# FFT calculation and the frequency-domain processor.
set(RFC_SPECTRUM_DIR ${PROJECT_SOURCE_DIR}/modules/dataProcessor/spectrum)
rfc_engine_component(spectrum
  FOLDER dataProcessor/spectrum
    phaseNoiseSettings.cpp
    phaseNoiseLeakage.cpp
    parameterCalculator.cpp
    scalarCalculators.cpp
    arrayCalculators.cpp
    windowWeights.cpp
    complexAsReal.cpp
    spectrumPeaks.cpp
    fftCalculation.cpp
    frequencyDomainProcessor.cpp
    spectrumBranchFactory.cpp
  FOLDER dataProcessor/spectrum/kernels
    decibels.cpp
    halfSpectra.cpp
    heldSpectrum.cpp
    phaseNoiseCurve.cpp
    powerPass.cpp
    spectrumSearch.cpp
    squareSum.cpp
    strongestBin.cpp
    units.cpp
    windowing.cpp
  DEPS mc_dsp mc_base mc_messaging mc_instruments mc_settings)
# The kernels' per-bin loops (window, power, hold, units) are written to vectorize; no contraction
# into fused multiply-add, so that every clone of a loop rounds alike.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  file(GLOB rfc_spectrum_kernels CONFIGURE_DEPENDS ${RFC_SPECTRUM_DIR}/kernels/*.cpp)
  set_source_files_properties(${RFC_SPECTRUM_DIR}/fftCalculation.cpp ${rfc_spectrum_kernels}
    PROPERTIES COMPILE_OPTIONS "-ftree-vectorize;-fvect-cost-model=dynamic;-fno-math-errno;-fno-trapping-math;-ffp-contract=off")
  set_source_files_properties(${RFC_SPECTRUM_DIR}/parameterCalculator.cpp PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")
endif()
