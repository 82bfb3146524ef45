/*
 * Declares a PlaceholderInstrument that answers as a real module.
 */
#pragma once

#include "schemes/placeholderinstrument.h"

// A reference-frequency source module with two instrument channels.
class RefFreqSourceInstrument : public PlaceholderInstrument
{
    Q_OBJECT

public:
    RefFreqSourceInstrument(const ModuleDescription &description, int id, QObject *parent = nullptr);

    int numChans() const override;
    bool isPlaceholder() const override;
    void detectType() override;

private:
    // Stays 0 until detectType stores the count that detectRole returns.
    int m_numChans = 0;
};
