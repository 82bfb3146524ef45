/*
 * Holds the reference figures of the FFT windows and multiplies sample blocks by them in place.
 * Each table row pairs a window's figures with a static function, and the window number is the
 * row's index, so row order is part of the contract. Apart from the rectangle, the window
 * functions supply only an edge rule and a weight formula; one shared routine walks the block and
 * mirrors the weights. Cosines come from the shared sine table, and weights are computed anew on
 * every call.
 */
#include "dataProcessor/processing/window/scaledWindow.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "dataProcessor/processing/math/sineTable.h"
#include "workPause.h"

namespace signalAnalyzer {

namespace {

constexpr double twoPi = 6.283185307179586;
constexpr double pi = 3.141592653589793;

// How a window treats the edge sample data[0].
enum class Edge { Keep, Clear, Scale };

// The one scheme of every window: data[0] by the edge rule, then for
// 1 <= k < n/2 the weight w(k), rounded to float, on data[k] and data[n - k];
// data[n/2] keeps weight 1. theta_k = 2 pi k / (n - 1).
template <typename T, typename Weight>
void applySymmetric(unsigned int n, T *data, Edge edge, float edgeWeight, Weight weight)
{
    // An empty block or a null pointer is left alone; the edge rule below would otherwise touch
    // data[0].
    if (n == 0 || !data)
        return;
    switch (edge) {
    case Edge::Keep:
        break;
    case Edge::Clear:
        data[0] = T(0);
        break;
    case Edge::Scale:
        data[0] *= edgeWeight;
        break;
    }
    const unsigned half = n / 2;
    // For n = 1 the period is 0, but half is then 0 too, so nothing is divided by it.
    const double period = static_cast<double>(n) - 1.0;
    // The weights of a long record take a good part of a second: a called-off thread leaves
    // them between stretches (workPause.h).
    forEachStretch(half, [&](std::size_t from, std::size_t to) {
        // The first stretch starts at 0 and is lifted to 1: k = 0 belongs to the edge rule, and
        // its mirror data[n] would lie past the block. As k stays below n/2, k and n - k never
        // meet and no sample is weighted twice. With n = 8, k runs 1 to 3 and covers the pairs
        // 1/7, 2/6 and 3/5. A call-off between stretches leaves the edge and the earlier pairs
        // already weighted, so such a block must not be windowed again.
        for (unsigned k = std::max(static_cast<unsigned>(from), 1u); k < to; ++k) {
            const double theta = twoPi * static_cast<double>(k) / period;
            const float w = static_cast<float>(weight(k, theta, period));
            data[k] *= w;
            data[n - k] *= w;
        }
    });
}

// Cosines of the multiples of theta as the cosine-sum windows use them: formed
// from the single-precision cosine, each rounded to single precision.
struct Cosines
{
    // One table lookup serves all four cosines; the rest follow from the multiple-angle formulas,
    // with c4 doubling the angle of the already rounded c2. For theta = pi/3, c1 = 0.5 gives c2 =
    // -0.5, c3 = (1 - 3) * 0.5 = -1 and c4 = -0.5.
    explicit Cosines(double theta)
    {
        c1 = static_cast<float>(math::SineTable::cos(theta));
        // Widened to double so that the products are rounded once, on the store to float.
        const double u = c1;
        c2 = static_cast<float>(2.0 * u * u - 1.0);
        c3 = static_cast<float>((4.0 * u * u - 3.0) * u);
        const double v = c2;
        c4 = static_cast<float>(2.0 * v * v - 1.0);
    }
    float c1, c2, c3, c4;
};

} // namespace

// ---- element ----

template <typename T>
ScaledWindowInfo<T>::element::element(std::string name_, double coherentGainDb_, double enbwBins_,
                                      double mainLobeBins_, ApplyFunction apply_)
    : name(std::move(name_)), coherentGainDb(coherentGainDb_), enbwBins(enbwBins_),
      mainLobeBins(mainLobeBins_), apply(std::move(apply_))
{
}

// Declaring this copy constructor suppresses the implicit move, so a vector that grows copies each
// row, name and callable included.
template <typename T>
ScaledWindowInfo<T>::element::element(const element &other)
    : name(other.name), coherentGainDb(other.coherentGainDb), enbwBins(other.enbwBins),
      mainLobeBins(other.mainLobeBins), apply(other.apply)
{
}

template <typename T> ScaledWindowInfo<T>::element::~element() = default;

// ---- table ----

template <typename T> ScaledWindowInfo<T>::ScaledWindowInfo()
{
    // Reserving first keeps the rows from being copied while the table fills. The rows must follow
    // the numeric order of ScaledWindow, because lookups use the enum value as the index.
    _elements.reserve(scaledWindowCount);
    _elements.emplace_back("Hamming", -5.37, 1.362826, 4.0, &applyWindowHamming);
    _elements.emplace_back("rectangle", 0.0, 1.0, 2.0, &applyWindowRectangle);
    _elements.emplace_back("Lanczos", -4.6, 1.3, 3.24, &applyWindowLanczos);
    _elements.emplace_back("Barlett", -6.0, 1.33, 4.0, &applyWindowBarlett);
    _elements.emplace_back("Hann", -6.0, 1.5, 4.0, &applyWindowHann);
    _elements.emplace_back("Barlett-Hann", -6.0, 1.45, 4.0, &applyWindowBarlettHann);
    _elements.emplace_back("Blackman", -7.54, 1.726757, 6.0, &applyWindowBlackman);
    _elements.emplace_back("Blackman-Harris", -8.91, 2.008121, 8.0, &applyWindowBlackmanHarris);
    _elements.emplace_back("Nuttall", -9.0, 2.025044, 8.0, &applyWindowNuttall);
    _elements.emplace_back("Blackman-Nuttall", -8.8, 1.9761117, 8.0, &applyWindowBlackmanNuttal);
    _elements.emplace_back("flattop", -13.34, 3.777, 10.0, &applyWindowFlattop);
}

template <typename T> ScaledWindowInfo<T>::~ScaledWindowInfo() = default;

template <typename T> std::vector<std::string> ScaledWindowInfo<T>::names()
{
    // Builds a whole table just for its labels; the names are copied out, so the result outlives
    // it.
    const ScaledWindowInfo table;
    std::vector<std::string> result;
    result.reserve(table._elements.size());
    for (const element &e : table._elements)
        result.push_back(e.name);
    return result;
}

template <typename T> double ScaledWindowInfo<T>::mainLobeWidth(ScaledWindow w) const
{
    // NoWindow (11) lies one past the last row and throws here, so callers must replace it first.
    return _elements.at(static_cast<std::size_t>(static_cast<int>(w))).mainLobeBins;
}

// ---- window functions ----

template <typename T> void ScaledWindowInfo<T>::applyWindowHamming(unsigned int n, T *data)
{
    // The edge weight is the formula at theta = 0: 0.54 - 0.46 = 0.08.
    applySymmetric(n, data, Edge::Scale, 0.08f,
                   [](unsigned, double theta, double) { return 0.54 - 0.46 * math::SineTable::cos(theta); });
}

// All weights are 1, so the samples stay as they are; the empty function gives the table row
// something to call.
template <typename T> void ScaledWindowInfo<T>::applyWindowRectangle(unsigned int, T *) {}

template <typename T> void ScaledWindowInfo<T>::applyWindowLanczos(unsigned int n, T *data)
{
    // The weight is sin(t)/t with t rising from near -pi towards 0. For n = 8 and k = 1, t is
    // about -2.244 and the weight about 0.348.
    applySymmetric(n, data, Edge::Clear, 0.0f, [](unsigned, double theta, double) {
        const double t = theta - pi;
        // t is 0 only at the centre of an odd-length block, where sinc is 1.
        return t == 0.0 ? 1.0 : math::SineTable::sin(t) / t;
    });
}

template <typename T> void ScaledWindowInfo<T>::applyWindowBarlett(unsigned int n, T *data)
{
    // Only the rising half of the triangle is needed, since k stays below n/2 and the mirror gives
    // the fall. For n = 8 the weights are 2/7, 4/7 and 6/7.
    applySymmetric(n, data, Edge::Clear, 0.0f,
                   [](unsigned k, double, double period) { return 2.0 * static_cast<double>(k) / period; });
}

template <typename T> void ScaledWindowInfo<T>::applyWindowHann(unsigned int n, T *data)
{
    // For n = 8 and k = 1, theta is 2 pi / 7, its cosine about 0.623 and the weight about 0.188.
    applySymmetric(n, data, Edge::Clear, 0.0f,
                   [](unsigned, double theta, double) { return 0.5 - 0.5 * math::SineTable::cos(theta); });
}

template <typename T> void ScaledWindowInfo<T>::applyWindowBarlettHann(unsigned int n, T *data)
{
    applySymmetric(n, data, Edge::Scale, 0.0f, [](unsigned k, double theta, double period) {
        // The linear term holds for the rising half only; towards the middle the sum nears 0.38 +
        // 0.24 + 0.38 = 1.
        return 0.38 + 0.48 * static_cast<double>(k) / period - 0.38 * math::SineTable::cos(theta);
    });
}

template <typename T> void ScaledWindowInfo<T>::applyWindowBlackman(unsigned int n, T *data)
{
    // On paper the edge weight 0.42 - 0.5 + 0.08 is zero; the constant is a rounding-sized
    // remainder, so data[0] becomes tiny rather than exactly zero.
    applySymmetric(n, data, Edge::Scale, -1.3877788e-17f, [](unsigned, double theta, double) {
        const Cosines c(theta);
        return 0.42f - 0.5f * static_cast<double>(c.c1) + 0.08f * static_cast<double>(c.c2);
    });
}

template <typename T> void ScaledWindowInfo<T>::applyWindowBlackmanHarris(unsigned int n, T *data)
{
    // The coefficients leave about 6e-5 at the edge, where all cosines are 1, and add up to 1 in
    // the middle, where c1 and c3 are -1. A changed coefficient needs a new edge weight.
    applySymmetric(n, data, Edge::Scale, 5.9968792e-5f, [](unsigned, double theta, double) {
        const Cosines c(theta);
        return 0.35875f - 0.48829f * static_cast<double>(c.c1) + 0.14128f * static_cast<double>(c.c2) -
               0.01168f * static_cast<double>(c.c3);
    });
}

template <typename T> void ScaledWindowInfo<T>::applyWindowNuttall(unsigned int n, T *data)
{
    applySymmetric(n, data, Edge::Scale, -2.4286129e-17f, [](unsigned, double theta, double) {
        const Cosines c(theta);
        return 0.355768f - 0.487396f * static_cast<double>(c.c1) + 0.144232f * static_cast<double>(c.c2) -
               0.012604f * static_cast<double>(c.c3);
    });
}

template <typename T> void ScaledWindowInfo<T>::applyWindowBlackmanNuttal(unsigned int n, T *data)
{
    applySymmetric(n, data, Edge::Scale, 0.0003627967f, [](unsigned, double theta, double) {
        const Cosines c(theta);
        return 0.3635819f - 0.4891775f * static_cast<double>(c.c1) + 0.1365995f * static_cast<double>(c.c2) -
               0.0106411f * static_cast<double>(c.c3);
    });
}

template <typename T> void ScaledWindowInfo<T>::applyWindowFlattop(unsigned int n, T *data)
{
    // The alternating sum is slightly negative at the edge, about -0.00042, so this window flips
    // the sign of data[0].
    applySymmetric(n, data, Edge::Scale, -0.000421051f, [](unsigned, double theta, double) {
        const Cosines c(theta);
        return 0.21557894f - 0.41663158f * static_cast<double>(c.c1) +
               0.27726316f * static_cast<double>(c.c2) - 0.083578944f * static_cast<double>(c.c3) +
               0.006947368f * static_cast<double>(c.c4);
    });
}

// The member templates are defined in this source file and the header declares these two instances
// extern, so a further sample type needs its own line here to link.
template class ScaledWindowInfo<float>;
template class ScaledWindowInfo<std::complex<float>>;

namespace details {

double deltaF2rbw(double dF)
{
    // The widths do not depend on the sample type, so the float table serves; a spacing of 1000 Hz
    // gives 6000 Hz.
    return dF * ScaledWindowInfo<float>().mainLobeWidth(Blackman);
}

} // namespace details
} // namespace signalAnalyzer
