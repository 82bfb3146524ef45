#pragma once

#include "base/contentwidgettype.h"

#include <QMap>

class IContentWidget;
class QWidget;

// Registry of page creators by page kind. Creators are registered by static registrar
// objects before main runs; the start page (kind 1) is created directly and never
// registered here.
class ScreenFactory
{
public:
    using Creator = IContentWidget *(*)(QWidget *parent);

    class registerScreenType
    {
    public:
        registerScreenType(ContentWidgetType type, Creator creator);
    };

    // The registered creator's page for `parent`; nullptr for an unregistered kind.
    static IContentWidget *createScreen(ContentWidgetType type, QWidget *parent);
    static bool isRegistered(ContentWidgetType type);

    // Pulls the program's own registrations (screenregistrations.cpp) into the link.
    // Test programs do not call it and register their own pages instead.
    static void registerProgramScreens();

private:
    static QMap<ContentWidgetType, Creator> &_screentypeCollection();
};
