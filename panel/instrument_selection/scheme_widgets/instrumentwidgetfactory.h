#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

// Kinds of start-page widget that the scheme model asks for.
enum class InstrumentWidgetType : int {
    InstrumentPlaceholder = 0,
    PrimaryInstrumentChannel = 1,
    InstrumentSchemeDisplay = 2,
    InstrumentSchemeCreator = 3
};

// Makes, finds and destroys the widgets of the scheme display by widget id. Widgets are
// made without parent; the factory keeps them listed until it destroys them.
class InstrumentWidgetFactory
{
public:
    InstrumentWidgetFactory() = delete;

    // Dynamic property that carries a widget's id.
    static const char *widgetIdPropertyName();

    // Null, with a warning, for a kind it cannot make.
    static QObject *create(InstrumentWidgetType type, const QHash<QString, QVariant> &params = {});
    static bool clearWidgetById(int widgetId);
    static QObject *getWidgetById(int widgetId);
    static QList<QObject *> getWidgets();
    // Destroys every listed widget (at application close and between tests).
    static void clearWidgets();
};
