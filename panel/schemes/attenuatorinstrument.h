#pragma once

#include "schemes/placeholderinstrument.h"

// An attenuator module; its two instrument channels may sit on different primary channels.
class AttenuatorInstrument : public PlaceholderInstrument
{
    Q_OBJECT

public:
    AttenuatorInstrument(const ModuleDescription &description, int id, QObject *parent = nullptr);

    int numChans() const override;
    bool isPlaceholder() const override;
    void detectType() override;

private:
    int m_numChans = 0;
};
