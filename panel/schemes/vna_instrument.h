/*
 * Makes a concrete module of the placeholder primary by overriding its placeholder answer, its
 * role detection and both channel steps.
 */
#pragma once

#include "schemes/primaryplaceholderinstrument.h"

// The network-analyser module: a primary without channels.
class VNAinstrument : public PrimaryPlaceholderInstrument
{
    Q_OBJECT

public:
    VNAinstrument(const ModuleDescription &description, int id, QObject *parent = nullptr);

    bool isPlaceholder() const override;
    void detectType() override;
    void createChannels() override;
    void initChannels() override;
};
