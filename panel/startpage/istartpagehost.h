#pragma once

#include "base/contentwidgettype.h"

class InstrumentModel;

// What the start page asks of the screens around it: the instrument model (null until a
// scheme is configured) and the page to show once the scheme is ready. The screen
// collection implements it and tells the page when a scheme has loaded. Not a QObject.
class IStartPageHost
{
public:
    virtual ~IStartPageHost();

    virtual InstrumentModel *model() const = 0;
    virtual ContentWidgetType defaultPage() const = 0;
};
