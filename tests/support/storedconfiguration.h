#pragma once

// What a configuration's file holds, as the tests read it back.

#include <QJsonObject>

namespace testsupport {

// The settings stored for the spectrum page in a configuration's content (the object under its
// name): the page with settings of its own on the simulator.
inline QJsonObject storedSpectrumSettings(const QJsonObject &content)
{
    return content.value("simulatorSettings")
        .toObject()
        .value("page_1")
        .toObject()
        .value("instrument_1")
        .toObject()
        .value("settings")
        .toObject();
}

} // namespace testsupport
