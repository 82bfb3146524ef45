#pragma once

#include <QString>

// Kinds of hardware module that can stand on a scheme. The model names are the engine's
// module names, so they double as identifiers in instrument addresses.
enum class ModuleTypes : int {
    Unknown = 0,
    VXM7 = 1,
    VSC9 = 2,
    VSC8 = 3,
    VSA3 = 4,
    VSA4 = 5,
    VCARR = 6,
    VP920 = 7,
    ATT = 8,
    VFS6 = 9,
    VXD12 = 10,
    VXD4 = 11,
    VNX8 = 12,
    RSSMB = 13,
    VQG5 = 14,
    N9020 = 15
};

// Model name of the kind; empty outside the table.
QString moduleTypeToString(ModuleTypes type);
// Name shown to the operator; translated except for the down-converters and VNX-8.
QString moduleTypeToDisplayString(ModuleTypes type);
// Base name of the control icon; empty when the kind has none.
QString moduleIconName(ModuleTypes type);
