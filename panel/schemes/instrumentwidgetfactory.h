#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QWidget;
class InstrumentPlaceholderWidget;
class PrimaryInstrumentChannelWidget;
class InstrumentSchemeDisplayWidget;
class InstrumentSchemeCreatorWidget;

// Kinds of widget that draw a hardware scheme on the start page.
enum class InstrumentWidgetType : int {
    InstrumentPlaceholder = 0,
    PrimaryInstrumentChannel = 1,
    InstrumentSchemeDisplay = 2,
    InstrumentSchemeCreator = 3
};

// Creates, numbers, finds and destroys the scheme widgets. Every widget gets an id that is
// unique for the whole run (counted from 1 across all kinds), so signals can carry ids and
// the factory turns them back into widgets. Widgets are made without parent; only
// parentless widgets are ever deleted here, and always later through the event loop.
class InstrumentWidgetFactory
{
public:
    InstrumentWidgetFactory() = delete;

    // Null, with a warning, for an unknown kind.
    static QWidget *create(InstrumentWidgetType type, const QHash<QString, QVariant> &params = {});
    static QWidget *getWidgetById(int id);
    static QList<QWidget *> getWidgets();
    static QString widgetIdPropertyName();
    static int getWidgetId(QWidget *widget);

    static bool destroyWidget(QWidget *widget);
    static bool clearWidget(QWidget *widget);
    static bool clearWidgetById(int id);
    static void clearWidgets();
    static void clearWidgets(const QList<int> &ids);
    static void clearWidgets(const QList<QWidget *> &widgets);

private:
    static InstrumentPlaceholderWidget *createPlaceholderWidget(const QHash<QString, QVariant> &params);
    static PrimaryInstrumentChannelWidget *
    createPrimaryInstrChanWidget(const QHash<QString, QVariant> &params);
    static InstrumentSchemeDisplayWidget *createSchemeWidget(const QHash<QString, QVariant> &params);
    static InstrumentSchemeCreatorWidget *
    createInstrSchemeCreatorWidget(const QHash<QString, QVariant> &params);
};
