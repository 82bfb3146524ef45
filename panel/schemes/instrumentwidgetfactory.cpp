/*
 * Builds the widgets that draw schemes and keeps a process-wide list of them, so that a signal
 * carrying only a number can be traced back to its widget. create() picks a builder by kind, the
 * builder stamps a fresh number on the widget as a dynamic property, and the result joins the
 * list. Lookups scan that list and compare the property. The clearing functions drop widgets from
 * the list and pass them to destroyWidget(), which refuses those with a parent. The list and the
 * counter are file-level state without locking, so calls belong on the GUI thread, as with Qt
 * widgets in general.
 */
#include "schemes/instrumentwidgetfactory.h"

#include "schemes/instrument_scheme_creator_widget.h"
#include "schemes/instrumentplaceholderwidget.h"
#include "schemes/instrumentschemedisplaywidget.h"
#include "schemes/instrumentselector.h"
#include "schemes/primaryinstrumentchannelwidget.h"

#include <QPointer>
#include <QWidget>

#include <logger.h>
#include <panelsettingsutils.h>

namespace {

// Key of the dynamic property that carries the number. makeWidget() writes it and both lookups
// read it, so they must share this one string.
const QString _widgetIdPropertyName = QStringLiteral("InstrumentWidget_id");
int _widgetCounter = 0;
// Guarded pointers: a widget deleted with its Qt parent drops out by itself.
QList<QPointer<QWidget>> _widgets;

// Counts up before returning, so the first widget gets 1 and the next 2. A number is not reused
// when its widget goes, so a late request with an old number cannot hit a newer widget.
int nextWidgetId()
{
    return ++_widgetCounter;
}

// Needs a widget class whose constructor takes the number and a parent. The number also goes into
// the object name and the property: a placeholder tile made third is named
// InstrumentPlaceholderWidget__3 and is found by getWidgetById(3) once create() has listed it.
template <typename Widget> Widget *makeWidget(const QString &className)
{
    const int id = nextWidgetId();
    auto *widget = new Widget(id, nullptr);
    widget->setObjectName(QStringLiteral("%1__%2").arg(className).arg(id));
    widget->setProperty(_widgetIdPropertyName.toLatin1().constData(), id);
    return widget;
}

bool isRegistered(QWidget *widget)
{
    for (const QPointer<QWidget> &known : qAsConst(_widgets))
        if (known == widget)
            return true;
    return false;
}

void unregister(QWidget *widget)
{
    _widgets.removeAll(QPointer<QWidget>(widget));
}

// A guarded pointer turns null when its widget is deleted, so removing the entries equal to a null
// pointer prunes the dead ones. create() does this on each successful call, which keeps the list
// from filling up with them.
void dropDeleted()
{
    _widgets.removeAll(QPointer<QWidget>());
}

} // namespace

QWidget *InstrumentWidgetFactory::create(InstrumentWidgetType type, const QHash<QString, QVariant> &params)
{
    QWidget *widget = nullptr;
    // There is no default branch: a value outside the enum leaves the widget null and ends in the
    // warning below.
    switch (type) {
    case InstrumentWidgetType::InstrumentPlaceholder:
        widget = createPlaceholderWidget(params);
        break;
    case InstrumentWidgetType::PrimaryInstrumentChannel:
        widget = createPrimaryInstrChanWidget(params);
        break;
    case InstrumentWidgetType::InstrumentSchemeDisplay:
        widget = createSchemeWidget(params);
        break;
    case InstrumentWidgetType::InstrumentSchemeCreator:
        widget = createInstrSchemeCreatorWidget(params);
        break;
    }
    if (!widget) {
        Logger::instance().warning(
            QStringLiteral("Can't create widget for type: %1").arg(static_cast<int>(type)), LOGGER_LOCATION);
        return nullptr;
    }
    dropDeleted();
    if (isRegistered(widget))
        Logger::instance().info(
            QStringLiteral("Widget: %1 - wasn't created but used again").arg(widget->objectName()),
            LOGGER_LOCATION);
    else
        _widgets.append(widget);
    return widget;
}

InstrumentPlaceholderWidget *
InstrumentWidgetFactory::createPlaceholderWidget(const QHash<QString, QVariant> &params)
{
    auto *tile = makeWidget<InstrumentPlaceholderWidget>(QStringLiteral("InstrumentPlaceholderWidget"));
    tile->setAccessibleName(QStringLiteral("InstrumentPlaceholderWidget"));
    PanelSettingsUtils::setPropertyToChildren(tile, QStringLiteral("is_widget_selected_prop"), false, false);
    // Without the key the tile still gets the placeholder look, but setPlaceholder() further down
    // runs only when the key is present.
    const bool placeholderLook = params.value(QStringLiteral("IsPlaceholder"), true).toBool();
    PanelSettingsUtils::setPropertyToChildren(tile, QStringLiteral("is_instrument_placeholder_prop"),
                                              placeholderLook, false);
    // Order matters: the primary look decides the channel selector's visibility, which the
    // channel count then corrects and fills for the channel choice; the address comes last
    // so that the address line shows its final text.
    if (params.contains(QStringLiteral("InstrumentId")))
        tile->setInstrumentId(params.value(QStringLiteral("InstrumentId")).toInt());
    if (params.contains(QStringLiteral("InstrumentTitle")))
        tile->setInstrumentTitle(params.value(QStringLiteral("InstrumentTitle")).toString());
    if (params.contains(QStringLiteral("IconPath")))
        tile->setIconPath(params.value(QStringLiteral("IconPath")).toString());
    if (params.contains(QStringLiteral("IsPrimary")))
        tile->setPrimary(params.value(QStringLiteral("IsPrimary")).toBool());
    if (params.contains(QStringLiteral("MaxChans")))
        tile->setMaxChans(params.value(QStringLiteral("MaxChans")).toInt());
    if (params.contains(QStringLiteral("SelectedChannel")))
        tile->setChannel(params.value(QStringLiteral("SelectedChannel")).toInt());
    if (params.contains(QStringLiteral("IsPlaceholder")))
        tile->setPlaceholder(params.value(QStringLiteral("IsPlaceholder")).toBool());
    if (params.contains(QStringLiteral("InstrumentAddress")))
        tile->setInstrumentAddress(params.value(QStringLiteral("InstrumentAddress")).toString());

    // Connected after the setters, so nothing they might emit reaches the selector while the tile
    // is still being filled.
    InstrumentSelector *selector = InstrumentSelector::instance();
    QObject::connect(tile, &InstrumentPlaceholderWidget::widgetSelectionChanged, selector,
                     &InstrumentSelector::onInstrumentWidgetSelectionChanged);
    QObject::connect(tile, &InstrumentPlaceholderWidget::widgetDeletionRequested, selector,
                     &InstrumentSelector::onInstrumentWidgetDeletionRequested);
    return tile;
}

PrimaryInstrumentChannelWidget *
InstrumentWidgetFactory::createPrimaryInstrChanWidget(const QHash<QString, QVariant> &params)
{
    auto *frame =
        makeWidget<PrimaryInstrumentChannelWidget>(QStringLiteral("PrimaryInstrumentChannelWidget"));
    if (params.contains(QStringLiteral("ChannelId")))
        frame->setChannelId(params.value(QStringLiteral("ChannelId")).toInt());
    return frame;
}

InstrumentSchemeDisplayWidget *InstrumentWidgetFactory::createSchemeWidget(const QHash<QString, QVariant> &)
{
    return makeWidget<InstrumentSchemeDisplayWidget>(QStringLiteral("InstrumentSchemeDisplayWidget"));
}

InstrumentSchemeCreatorWidget *
InstrumentWidgetFactory::createInstrSchemeCreatorWidget(const QHash<QString, QVariant> &)
{
    return makeWidget<InstrumentSchemeCreatorWidget>(QStringLiteral("InstrumentSchemeCreatorWidget"));
}

// Answers null for a negative id, which is what getWidgetId() gives when there is no number, and
// for a widget that was deleted or taken off the list.
QWidget *InstrumentWidgetFactory::getWidgetById(int id)
{
    if (id < 0)
        return nullptr;
    for (const QPointer<QWidget> &widget : qAsConst(_widgets)) {
        if (!widget)
            continue;
        // A missing property reads as an invalid variant, whose toInt() would be 0, so validity is
        // checked before the number is compared.
        const QVariant value = widget->property(_widgetIdPropertyName.toLatin1().constData());
        if (value.isValid() && value.toInt() == id)
            return widget;
    }
    return nullptr;
}

// The plain pointers handed out do not turn null on deletion, so they should not be kept beyond
// the current call.
QList<QWidget *> InstrumentWidgetFactory::getWidgets()
{
    QList<QWidget *> widgets;
    for (const QPointer<QWidget> &widget : qAsConst(_widgets))
        if (widget)
            widgets.append(widget);
    return widgets;
}

QString InstrumentWidgetFactory::widgetIdPropertyName()
{
    return _widgetIdPropertyName;
}

int InstrumentWidgetFactory::getWidgetId(QWidget *widget)
{
    if (!widget) {
        Logger::instance().critical(QStringLiteral("widget is nullptr!"), LOGGER_LOCATION);
        return -1;
    }
    const QVariant value = widget->property(_widgetIdPropertyName.toLatin1().constData());
    return value.isValid() ? value.toInt() : -1;
}

// A widget with a parent is refused because Qt deletes it together with that parent. True means
// the deletion is scheduled, not done. The list is not touched here, so callers drop the entry
// themselves.
bool InstrumentWidgetFactory::destroyWidget(QWidget *widget)
{
    if (!widget)
        return false;
    if (widget->parent()) {
        Logger::instance().info(
            QStringLiteral("Won't delete widget: %1 - it has a parent!").arg(widget->objectName()),
            LOGGER_LOCATION);
        return false;
    }
    Logger::instance().info(QStringLiteral("Destroying widget: %1").arg(widget->objectName()),
                            LOGGER_LOCATION);
    // The widget lives on until the event loop runs the deferred deletion. Cutting its outgoing
    // signal connections now keeps it from notifying the selector in between.
    widget->disconnect();
    widget->deleteLater();
    return true;
}

// The entry is dropped before the widget is destroyed, so a widget with a parent ends up unlisted
// yet alive, and the answer is false. An unlisted widget causes a warning but is still passed on
// for destruction.
bool InstrumentWidgetFactory::clearWidget(QWidget *widget)
{
    if (!widget) {
        Logger::instance().critical(QStringLiteral("Can't clear an empty widget!"), LOGGER_LOCATION);
        return false;
    }
    if (isRegistered(widget))
        unregister(widget);
    else
        Logger::instance().warning(
            QStringLiteral("Widget with name %1 - is not present in the widget collection!")
                .arg(widget->objectName()),
            LOGGER_LOCATION);
    return destroyWidget(widget);
}

bool InstrumentWidgetFactory::clearWidgetById(int id)
{
    QWidget *widget = getWidgetById(id);
    if (!widget) {
        Logger::instance().critical(QStringLiteral("Can't find widget by id: %1").arg(id), LOGGER_LOCATION);
        return false;
    }
    return clearWidget(widget);
}

// Widgets with a parent survive this call, but the list is emptied all the same, so
// getWidgetById() no longer finds them. The counter keeps running, which keeps later numbers
// unique.
void InstrumentWidgetFactory::clearWidgets()
{
    const QList<QWidget *> widgets = getWidgets();
    for (QWidget *widget : widgets)
        destroyWidget(widget);
    _widgets.clear();
}

// Numbers without a listed widget are skipped silently. That covers repeats: for {4, 4} the first
// pass unregisters the widget, so the second lookup gives null.
void InstrumentWidgetFactory::clearWidgets(const QList<int> &ids)
{
    for (int id : ids) {
        QWidget *widget = getWidgetById(id);
        if (!widget)
            continue;
        unregister(widget);
        destroyWidget(widget);
    }
}

void InstrumentWidgetFactory::clearWidgets(const QList<QWidget *> &widgets)
{
    // A null entry is only logged, since destroyWidget() returns early for it. Other entries are
    // dereferenced, so they must point to widgets that still exist.
    for (QWidget *widget : widgets) {
        if (widget && isRegistered(widget))
            unregister(widget);
        else
            Logger::instance().warning(QStringLiteral("Widget %1 - not found in widget collection!")
                                           .arg(widget ? widget->objectName() : QStringLiteral("nullptr")),
                                       LOGGER_LOCATION);
        destroyWidget(widget);
    }
}
