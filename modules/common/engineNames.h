#pragma once

// The engine's well-known mailbox and cooperation names. A mailbox is found by
// its name alone, so a misspelt name silently makes one that nobody listens to:
// every agent takes the names from here.

namespace signalAnalyzer {
namespace names {

// Broadcast mailbox of whole-engine commands (start, stop, options, ...).
constexpr const char *instrumentsRequest = "instruments request";
// The instrument manager, the subscription manager and the instrument agents.
constexpr const char *instrumentsCoop = "instruments";
// The data processors of one measurement; a child of instrumentsCoop.
constexpr const char *dataProcessorCoop = "data processor";
// The frequency-range controller.
constexpr const char *controllerCoop = "controller";

// Names of the engine's threads as top -H and perf show them (15 characters at most).
namespace threads {
constexpr const char *acquisition = "acquisition";
constexpr const char *dataProcessing = "data processing";
// The threads that run the parallel parts of long transforms for the data processors.
constexpr const char *transformHelper = "fft helper";
constexpr const char *subscriptions = "subscriptions";
constexpr const char *controller = "controller";
} // namespace threads

} // namespace names
} // namespace signalAnalyzer
