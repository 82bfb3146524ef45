#pragma once

// The table of the eleven FFT windows: names shown to the operator, reference
// figures (coherent gain, equivalent noise bandwidth, main-lobe width) and the
// functions that apply each window in place to real or complex samples (a thread whose work is
// called off leaves a long one between stretches: WorkCalledOff, workPause.h).
// Users build a table where they need one, read it and drop it.

#include "checkedEnum.h"

#include <complex>
#include <functional>
#include <string>
#include <vector>

namespace signalAnalyzer {

// Index into the window table, the value of the "window" setting.
enum ScaledWindow : int {
    Hamming = 0,
    Rectangle = 1,
    Lanczos = 2,
    Barlett = 3,
    Hann = 4,
    BarlettHann = 5,
    Blackman = 6,
    BlackmanHarris = 7,
    Nuttall = 8,
    BlackmanNuttall = 9,
    Flattop = 10,
    // No window chosen yet (spectrum path); never looked up in the table.
    NoWindow = 11,
};

// Number of windows in the table.
constexpr int scaledWindowCount = 11;

template <typename T> class ScaledWindowInfo
{
public:
    using ApplyFunction = std::function<void(unsigned int, T *)>;

    struct element
    {
        element(std::string name, double coherentGainDb, double enbwBins, double mainLobeBins,
                ApplyFunction apply);
        element(const element &other);
        ~element();

        std::string name;
        double coherentGainDb; // reference coherent gain, dB
        double enbwBins;       // reference equivalent noise bandwidth, bins
        double mainLobeBins;   // main-lobe width, bins
        ApplyFunction apply;   // multiplies n samples in place by the window
    };

    ScaledWindowInfo();
    ~ScaledWindowInfo();

    // The eleven names in index order (labels of the "window" setting).
    static std::vector<std::string> names();

    // Main-lobe width of window w in bins; std::out_of_range outside 0..10.
    double mainLobeWidth(ScaledWindow w) const;
    // Row w; std::out_of_range outside 0..10.
    const element &at(int w) const { return _elements.at(static_cast<std::size_t>(w)); }
    const std::vector<element> &elements() const { return _elements; }

    // Window functions: multiply the n samples in place by the window.
    // The weights are symmetric about n/2 with the period n - 1; the sample at
    // n/2 keeps weight 1. Complex samples have both parts scaled alike.
    static void applyWindowHamming(unsigned int n, T *data);
    static void applyWindowRectangle(unsigned int n, T *data);
    static void applyWindowLanczos(unsigned int n, T *data);
    static void applyWindowBarlett(unsigned int n, T *data);
    static void applyWindowHann(unsigned int n, T *data);
    static void applyWindowBarlettHann(unsigned int n, T *data);
    static void applyWindowBlackman(unsigned int n, T *data);
    static void applyWindowBlackmanHarris(unsigned int n, T *data);
    static void applyWindowNuttall(unsigned int n, T *data);
    static void applyWindowBlackmanNuttal(unsigned int n, T *data);
    static void applyWindowFlattop(unsigned int n, T *data);

private:
    std::vector<element> _elements;
};

extern template class ScaledWindowInfo<float>;
extern template class ScaledWindowInfo<std::complex<float>>;

namespace details {

// Resolution bandwidth whose main lobe spans the bin spacing dF: dF times the
// main-lobe width of the Blackman window (6), whatever window is selected.
double deltaF2rbw(double dF);

} // namespace details
} // namespace signalAnalyzer

template <> struct EnumValues<signalAnalyzer::ScaledWindow>
{
    static constexpr signalAnalyzer::ScaledWindow all[] = {
        signalAnalyzer::Hamming,         signalAnalyzer::Rectangle,      signalAnalyzer::Lanczos,
        signalAnalyzer::Barlett,         signalAnalyzer::Hann,           signalAnalyzer::BarlettHann,
        signalAnalyzer::Blackman,        signalAnalyzer::BlackmanHarris, signalAnalyzer::Nuttall,
        signalAnalyzer::BlackmanNuttall, signalAnalyzer::Flattop,        signalAnalyzer::NoWindow};
};
