#include "app/displaylosswatch.h"

#include <QX11Info>

#include <utility>

namespace {

struct ThreadEndWatch
{
    std::function<void()> onLoss;

    ~ThreadEndWatch()
    {
        if (onLoss && DisplayLossWatch::displayIsLost())
            onLoss();
    }
};

// Made on the first use in a thread; only the GUI thread uses it.
thread_local ThreadEndWatch threadEndWatch;

} // namespace

void DisplayLossWatch::watch(std::function<void()> onLoss)
{
    threadEndWatch.onLoss = std::move(onLoss);
}

void DisplayLossWatch::stop()
{
    threadEndWatch.onLoss = nullptr;
}

bool DisplayLossWatch::displayIsLost()
{
    if (!QX11Info::isPlatformX11())
        return false;
    xcb_connection_t *connection = QX11Info::connection();
    return connection && xcb_connection_has_error(connection) != 0;
}
