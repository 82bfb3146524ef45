#pragma once

#include <QString>

// Kind of trace a graph shows.
enum GraphTraceType {
    OscillogramTrace = 0,
    AmTrace = 1,
    FmTrace = 2,
    PmTrace = 3,
    IqTrace = 4,
    SParametersTrace = 5,
};

// Fixed name of the kind; empty for any other value.
QString ModulationTypeName(GraphTraceType type);
