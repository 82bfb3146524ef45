#pragma once

#include "schemes/placeholderinstrument.h"

// A down-converter module in front of a primary channel.
class ConverterInstrument : public PlaceholderInstrument
{
    Q_OBJECT

public:
    ConverterInstrument(const ModuleDescription &description, int id, QObject *parent = nullptr);

    int numChans() const override;
    bool isPlaceholder() const override;
    void detectType() override;

private:
    int m_numChans = 0;
};
