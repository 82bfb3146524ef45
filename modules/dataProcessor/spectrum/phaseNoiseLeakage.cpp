#include "dataProcessor/spectrum/phaseNoiseLeakage.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "dataProcessor/processing/window/scaledWindow.h"

namespace signalAnalyzer {
namespace details {

namespace {

constexpr unsigned smallestSize = 64;
constexpr unsigned largestSize = 16384; // larger records follow the shape of this one
constexpr unsigned oversampling = 16;   // spectrum points per bin at least

// In-place radix-2 transform of a power-of-two length.
void transform(std::vector<std::complex<double>> &x)
{
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * 3.141592653589793 / static_cast<double>(len);
        for (std::size_t k = 0; k < len / 2; ++k) {
            const std::complex<double> w = std::polar(1.0, angle * static_cast<double>(k));
            for (std::size_t i = 0; i < n; i += len) {
                const std::complex<double> u = x[i + k];
                const std::complex<double> v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
            }
        }
    }
}

// Leakage per bin of offset, 0 .. size / 2 - 1, of one window applied to size samples. The
// weights come from the window functions themselves: their side lobes at a given size are
// what the measurement meets.
std::vector<double> leakageTable(int window, unsigned size)
{
    std::vector<float> weights(size, 1.0f);
    ScaledWindowInfo<float>().at(window).apply(size, weights.data());
    std::size_t points = 1;
    while (points < std::size_t(size) * oversampling)
        points <<= 1;
    std::vector<std::complex<double>> spectrum(points);
    for (unsigned i = 0; i < size; ++i)
        spectrum[i] = weights[i];
    transform(spectrum);
    const double peak = std::norm(spectrum[0]);
    const long n = static_cast<long>(points);
    // The window is real: its power spectrum is even.
    auto power = [&spectrum, peak, n](long j) {
        return std::norm(spectrum[static_cast<std::size_t>(((j % n) + n) % n)]) / peak;
    };
    const double perBin = double(points) / double(size);
    std::vector<double> table(size / 2);
    for (std::size_t m = 0; m < table.size(); ++m) {
        const long lo = static_cast<long>(std::floor((double(m) - 0.5) * perBin));
        const long hi = static_cast<long>(std::ceil((double(m) + 0.5) * perBin));
        double worst = 0.0;
        for (long j = lo; j <= hi; ++j)
            worst = std::max(worst, power(j));
        table[m] = worst;
    }
    return table;
}

// The windows' table. Never destroyed: an engine kept in a static object still measures while
// the static objects are destroyed at exit.
const ScaledWindowInfo<float> &windows()
{
    static const ScaledWindowInfo<float> &table = *new ScaledWindowInfo<float>();
    return table;
}

// The window setting as an index into the table; anything else counts as the rectangle.
int tableIndex(int window)
{
    return window >= 0 && window < scaledWindowCount ? window : static_cast<int>(Rectangle);
}

// The table of a window at a size, worked out on first use and kept.
const std::vector<double> &cachedTable(int window, unsigned size)
{
    // Never destroyed: an engine kept in a static object still measures while the static
    // objects are destroyed at exit.
    static std::mutex &mutex = *new std::mutex;
    static auto &tables = *new std::map<std::pair<int, unsigned>, std::vector<double>>;
    const std::lock_guard<std::mutex> lock(mutex);
    auto it = tables.find({window, size});
    if (it == tables.end())
        it = tables.emplace(std::make_pair(window, size), leakageTable(window, size)).first;
    return it->second;
}

} // namespace

double windowLeakage(int window, long m, unsigned size)
{
    const int w = tableIndex(window);
    const std::vector<double> &table = cachedTable(w, std::min(std::max(size, smallestSize), largestSize));
    m = std::labs(m);
    const long last = static_cast<long>(table.size()) - 1;
    if (m <= last)
        return table[static_cast<std::size_t>(m)];
    // Beyond the table's reach the lobes keep falling at least as 1 / m^2.
    const double ratio = static_cast<double>(last) / static_cast<double>(m);
    return table.back() * ratio * ratio;
}

int leakageFreeOffset(const float *P, long carrierBin, int first, int last, double carrierPower, int window,
                      unsigned size)
{
    if (last - first < 2)
        return first;
    std::vector<float> levels(P + carrierBin + first, P + carrierBin + last);
    auto middle = levels.begin() + static_cast<long>(levels.size() / 2);
    std::nth_element(levels.begin(), middle, levels.end());
    const double floor = *middle;
    if (!(floor > 0.0))
        return first;
    // The curve starts past the last offset where the leakage reaches the noise (the lobes do
    // not fall evenly), or earlier at a line standing 20 dB above the leakage: a sideband or
    // phase noise of the carrier itself.
    const int limit = first + (last - first) / 2;
    int start = first;
    for (int k = limit - 1; k >= first; --k) {
        if (carrierPower * windowLeakage(window, k, size) >= floor) {
            start = k + 1;
            break;
        }
    }
    for (int k = first; k < start; ++k) {
        if (double(P[carrierBin + k]) > 100.0 * carrierPower * windowLeakage(window, k, size))
            return k;
    }
    return start;
}

double carrierLobePower(const float *P, long carrierBin, long size, int window)
{
    const double width = windows().at(tableIndex(window)).mainLobeBins;
    const long half = static_cast<long>(std::ceil(width / 2.0));
    const long lo = std::max(carrierBin - half, 0L);
    const long hi = std::min(carrierBin + half, size - 1);
    double sum = 0.0;
    for (long k = lo; k <= hi; ++k)
        sum += double(P[k]);
    return sum;
}

double windowNoiseBandwidth(int window)
{
    return windows().at(tableIndex(window)).enbwBins;
}

} // namespace details
} // namespace signalAnalyzer
