#pragma once

#include "schemes/primaryplaceholderinstrument.h"

// A digitizer module: a primary with channels 0 and 1 from construction.
class OSCInstrument : public PrimaryPlaceholderInstrument
{
    Q_OBJECT

public:
    static constexpr int chanCount = 2;

    OSCInstrument(const ModuleDescription &description, int id, QObject *parent = nullptr);

    bool isPlaceholder() const override;
    void detectType() override;
    void createChannels() override;
    void initChannels() override;
};
