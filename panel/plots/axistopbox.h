#pragma once

#include "controls/doublespinboxsetting.h"

#include <functional>

// The editor of a plot's y-axis top. Where the top is an engine setting of its own
// (the reference level, kept in another unit than the axis), the setting's new state
// goes to a handler that converts it and moves the axis; without a handler the box
// shows the state as it is.
class AxisTopBox : public DoubleSpinBoxSetting
{
public:
    explicit AxisTopBox(QWidget *parent = nullptr);

    void setStateHandler(std::function<void(double)> handler);
    void setState(signalAnalyzer::SettingState state) override;

private:
    std::function<void(double)> m_stateHandler;
};
