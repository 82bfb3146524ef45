#pragma once

// Helpers of the engine's end-to-end tests: reading what a subscription publishes
// the way the GUI polls it, and the levels the simulator's signals should show.

#include "measureCore.h"

#include <chrono>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace signalAnalyzer {
namespace e2e {

using Clock = std::chrono::steady_clock;

// Under the sanitizers the engine runs several times slower, and the long records of a
// fine resolution take the longest; records are paced to a share of a core, so fewer come
// in a second as well: waits for results grow with it.
#ifdef RFC_SLOW_ENGINE
constexpr int kWaitFactor = 10;
#else
constexpr int kWaitFactor = 1;
#endif

constexpr std::chrono::milliseconds wait(std::chrono::milliseconds normal)
{
    return normal * kWaitFactor;
}

// dBm of a sine of amplitude volts into 50 ohm.
inline double dbm(double amplitude)
{
    return 10.0 * std::log10(amplitude * amplitude / 2.0 / 0.05);
}

// The whole content of a file; empty when it cannot be read.
inline std::string bytesOf(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Polls the subscription as the GUI's 200 ms tick does, for at most timeout: up to
// wanted non-empty traces.
inline std::vector<ParameterY> collectSpectra(const SubscriptionOrder &order, std::size_t wanted,
                                              std::chrono::milliseconds timeout)
{
    std::vector<ParameterY> got;
    const auto deadline = Clock::now() + timeout;
    while (got.size() < wanted && Clock::now() < deadline) {
        ParameterY y;
        if (order.receive(y, 200) && y.size() > 0)
            got.push_back(std::move(y));
    }
    return got;
}

// The first non-empty trace of the subscription within timeout.
inline bool receiveTrace(const SubscriptionOrder &order, ParameterY &y, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        if (order.receive(y, 200) && y.size() > 0)
            return true;
    }
    return false;
}

// The value an order publishes once it has settled: the third one, or the latest one
// within the time-out (NaN when none came).
inline float settledValue(const SubscriptionOrder &order, std::chrono::milliseconds timeout)
{
    float value = std::nanf("");
    int count = 0;
    const auto deadline = Clock::now() + timeout;
    while (count < 3 && Clock::now() < deadline) {
        ParameterValFloat v;
        if (order.receive(v, 200)) {
            value = v.value();
            ++count;
        }
    }
    return value;
}

struct Peak
{
    double frequency = 0.0;
    float level = -1e9f;
};

// The highest bin of a spectrum (the first of equal ones).
inline Peak peakOf(const ParameterY &s)
{
    Peak p;
    for (unsigned i = 0; i < s.size(); ++i) {
        if (s.buffer()[i] > p.level) {
            p.level = s.buffer()[i];
            p.frequency = s.x0() + i * s.dx();
        }
    }
    return p;
}

} // namespace e2e
} // namespace signalAnalyzer
