/*
 * Diverts each new setting state to the handler, passing only its doubleValue; setting an empty
 * handler gives the box its own display back.
 */
#include "plots/axistopbox.h"

#include <utility>

AxisTopBox::AxisTopBox(QWidget *parent) : DoubleSpinBoxSetting(parent) {}

void AxisTopBox::setStateHandler(std::function<void(double)> handler)
{
    m_stateHandler = std::move(handler);
}

void AxisTopBox::setState(signalAnalyzer::SettingState state)
{
    if (m_stateHandler)
        m_stateHandler(state.doubleValue);
    else
        DoubleSpinBoxSetting::setState(state);
}
