/*
 * Builds the widgets of the scheme display, gives each a numeric id and keeps a list through which
 * they are found and destroyed. create() picks a builder by kind; the builder takes the next
 * number, writes it into the object name and the id property, and registerWidget() then lists the
 * result. Entries are QPointers, since a widget may also be destroyed by its Qt parent; lookups
 * skip those that have become null. Instrument tiles are also wired to the InstrumentSelector when
 * they are made.
 */
#include "instrument_selection/scheme_widgets/instrumentwidgetfactory.h"

#include "instrument_selection/instrumentselector.h"
#include "instrument_selection/scheme_widgets/instrumentplaceholderwidget.h"
#include "instrument_selection/scheme_widgets/instrumentschemecreatorwidget.h"
#include "instrument_selection/scheme_widgets/instrumentschemedisplaywidget.h"
#include "instrument_selection/scheme_widgets/primaryinstrumentchannelwidget.h"

#include <logger.h>

namespace {

// Shared by all kinds and raised before use, so the first id is 1. It is never reset, not even by
// clearWidgets(), so an id is not given out twice in one run.
int _widgetCounter = 0;
QList<QPointer<QObject>> _widgets;

// Keeps the list free of duplicates: a widget already listed causes a warning and is not added
// again.
void registerWidget(QObject *widget)
{
    for (const QPointer<QObject> &known : qAsConst(_widgets)) {
        if (known == widget) {
            Logger::instance().warning(
                QStringLiteral("Widget: %1 - wasn't created but used again").arg(widget->objectName()),
                LOGGER_LOCATION);
            return;
        }
    }
    _widgets.append(widget);
}

void setWidgetId(QObject *widget, int id)
{
    widget->setProperty(InstrumentWidgetFactory::widgetIdPropertyName(), id);
}

// Each key in params is optional. A setter runs only when its key is present, so the tile
// otherwise keeps what its constructor gave it. With only InstrumentId = 7, the id is set and
// title, icon and look are left alone.
QObject *createInstrumentTile(const QHash<QString, QVariant> &params)
{
    const int id = ++_widgetCounter;
    auto *tile = new InstrumentPlaceholderWidget(params);
    tile->setObjectName(QStringLiteral("InstrumentPlaceholderWidget__%1").arg(id));
    setWidgetId(tile, id);
    tile->setAccessibleName(QStringLiteral("InstrumentPlaceholderWidget"));
    // A missing key counts as true for the child properties below, while setPlaceholderLook() is
    // called only when the key is really given.
    const bool isPlaceholder = params.value(QStringLiteral("IsPlaceholder"), true).toBool();
    // The search is recursive, but it reaches only children that exist at this point; any child
    // added later would lack both properties.
    for (QObject *child : tile->findChildren<QObject *>()) {
        child->setProperty("is_widget_selected_prop", false);
        child->setProperty("is_instrument_placeholder_prop", isPlaceholder);
    }
    if (params.contains(QStringLiteral("InstrumentId")))
        tile->setInstrumentId(params.value(QStringLiteral("InstrumentId")).toInt());
    if (params.contains(QStringLiteral("InstrumentTitle")))
        tile->setInstrumentTitle(params.value(QStringLiteral("InstrumentTitle")).toString());
    if (params.contains(QStringLiteral("IconPath")))
        tile->setIconPath(params.value(QStringLiteral("IconPath")).toString());
    if (params.contains(QStringLiteral("IsPrimary")))
        tile->setPrimaryLook(params.value(QStringLiteral("IsPrimary")).toBool());
    if (params.contains(QStringLiteral("MaxChans")))
        tile->setMaxChans(params.value(QStringLiteral("MaxChans")).toInt());
    if (params.contains(QStringLiteral("SelectedChannel")))
        tile->setChannel(params.value(QStringLiteral("SelectedChannel")).toInt());
    if (params.contains(QStringLiteral("IsPlaceholder")))
        tile->setPlaceholderLook(isPlaceholder);
    if (params.contains(QStringLiteral("InstrumentAddress")))
        tile->setInstrumentAddress(params.value(QStringLiteral("InstrumentAddress")).toString());

    // Connecting here means that every tile made by the factory reports selection and deletion
    // requests to the one selector. Qt drops the connections when the tile is destroyed.
    InstrumentSelector *selector = InstrumentSelector::instance();
    QObject::connect(tile, &InstrumentPlaceholderWidget::widgetSelectionChanged, selector,
                     &InstrumentSelector::onInstrumentWidgetSelectionChanged);
    QObject::connect(tile, &InstrumentPlaceholderWidget::widgetDeletionRequested, selector,
                     &InstrumentSelector::onInstrumentWidgetDeletionRequested);
    return tile;
}

// Serves the kinds that take no parameters; Widget must be constructible without arguments. With
// name "PrimaryInstrumentChannelWidget" and id 5 the object name becomes
// "PrimaryInstrumentChannelWidget__5".
template <typename Widget>
QObject *createPlainWidget(const QString &name)
{
    const int id = ++_widgetCounter;
    auto *widget = new Widget();
    widget->setObjectName(QStringLiteral("%1__%2").arg(name).arg(id));
    setWidgetId(widget, id);
    return widget;
}

} // namespace

// The builders, the lookup and InstrumentSchemeCreatorWidget::widgetId() all take the name from
// here, so they cannot drift apart.
const char *InstrumentWidgetFactory::widgetIdPropertyName()
{
    return "InstrumentWidget_id";
}

QObject *InstrumentWidgetFactory::create(InstrumentWidgetType type, const QHash<QString, QVariant> &params)
{
    QObject *widget = nullptr;
    switch (type) {
    case InstrumentWidgetType::InstrumentPlaceholder:
        widget = createInstrumentTile(params);
        break;
    case InstrumentWidgetType::PrimaryInstrumentChannel:
        widget = createPlainWidget<PrimaryInstrumentChannelWidget>(QStringLiteral("PrimaryInstrumentChannelWidget"));
        break;
    case InstrumentWidgetType::InstrumentSchemeDisplay:
        widget = createPlainWidget<InstrumentSchemeDisplayWidget>(QStringLiteral("InstrumentSchemeDisplayWidget"));
        break;
    case InstrumentWidgetType::InstrumentSchemeCreator:
        widget = createPlainWidget<InstrumentSchemeCreatorWidget>(QStringLiteral("InstrumentSchemeCreatorWidget"));
        break;
    }
    // The switch has no default, so a number cast to the enum that matches no kind arrives here
    // with widget still null.
    if (!widget) {
        Logger::instance().warning(
            QStringLiteral("Can't create widget for type: %1").arg(static_cast<int>(type)), LOGGER_LOCATION);
        return nullptr;
    }
    registerWidget(widget);
    return widget;
}

bool InstrumentWidgetFactory::clearWidgetById(int widgetId)
{
    QObject *widget = getWidgetById(widgetId);
    if (!widget) {
        Logger::instance().critical(QStringLiteral("Can't find widget by id: %1").arg(widgetId), LOGGER_LOCATION);
        return false;
    }
    // The entry must go before the delete: afterwards the QPointer would be null and no longer
    // match the address. Tiles inside a deleted frame die with it and leave null entries, which
    // the lookups pass over.
    _widgets.removeAll(widget);
    delete widget;
    return true;
}

QObject *InstrumentWidgetFactory::getWidgetById(int widgetId)
{
    // Rejects -1, the value that a widget without an id reports.
    if (widgetId < 0)
        return nullptr;
    for (const QPointer<QObject> &widget : qAsConst(_widgets))
        if (widget && widget->property(widgetIdPropertyName()).toInt() == widgetId)
            return widget;
    return nullptr;
}

QList<QObject *> InstrumentWidgetFactory::getWidgets()
{
    QList<QObject *> widgets;
    for (const QPointer<QObject> &widget : qAsConst(_widgets))
        if (widget)
            widgets.append(widget);
    return widgets;
}

void InstrumentWidgetFactory::clearWidgets()
{
    // A frame deletes the tiles it holds, so each pointer is checked just before its delete.
    const QList<QPointer<QObject>> widgets = _widgets;
    // The list is emptied first and the deletes work on a copy, so nothing that runs during a
    // destructor can find a half-destroyed widget through the factory.
    _widgets.clear();
    for (const QPointer<QObject> &widget : widgets)
        delete widget.data();
}
