#pragma once

#include <QMetaType>
#include <QString>

#include <vector>

// A named set of calibration standards, each described by a Touchstone file.
struct CalibrationKit
{
    struct ConnectionInfo
    {
        QString connector; // "open", "short", "match" or "through", untranslated
        QString file;      // full path; empty while none is chosen
    };

    QString name;
    std::vector<ConnectionInfo> connections;
};

Q_DECLARE_METATYPE(CalibrationKit)
