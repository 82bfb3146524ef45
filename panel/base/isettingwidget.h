#pragma once

#include "measureCore.h"

// An editor bound to one engine setting. The instrument model keeps the binding
// (editor -> setting name) and pushes every changed state of that setting here.
// Editors are owned and destroyed as widgets, never through this interface, so the
// destructor is protected and not virtual.
class ISettingWidget
{
public:
    virtual void setState(signalAnalyzer::SettingState state) = 0;

protected:
    ISettingWidget() = default;
    ISettingWidget(const ISettingWidget &) = default;
    ISettingWidget &operator=(const ISettingWidget &) = default;
    ~ISettingWidget() = default;
};
