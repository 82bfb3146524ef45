#include "base/panelresources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerResourceTree()
{
    Q_INIT_RESOURCE(resources);
}

void initPanelResources()
{
    static std::once_flag once;
    std::call_once(once, registerResourceTree);
}
