/*
 * Keeps one map from page kind to creator function, filled by the constructors of static registrar
 * objects and read by createScreen and isRegistered, which never add an entry.
 */
#include "app/screenfactory.h"

#include <QtGlobal>

QMap<ContentWidgetType, ScreenFactory::Creator> &ScreenFactory::_screentypeCollection()
{
    // Function-local, so registrars in any translation unit find it constructed.
    static QMap<ContentWidgetType, Creator> collection;
    return collection;
}

ScreenFactory::registerScreenType::registerScreenType(ContentWidgetType type, Creator creator)
{
    auto &collection = _screentypeCollection();
    const auto iter = collection.constFind(type);
    // One creator for each kind: a debug build stops at a second one, while a release build lets
    // insert replace the first.
    Q_ASSERT(iter == _screentypeCollection().cend());
    Q_UNUSED(iter)
    collection.insert(type, creator);
}

IContentWidget *ScreenFactory::createScreen(ContentWidgetType type, QWidget *parent)
{
    const auto &collection = _screentypeCollection();
    const auto iter = collection.constFind(type);
    // A kind registered with a null creator gives nullptr too, although isRegistered reports it as
    // present.
    if (iter == collection.cend() || !iter.value())
        return nullptr;
    return iter.value()(parent);
}

bool ScreenFactory::isRegistered(ContentWidgetType type)
{
    return _screentypeCollection().contains(type);
}
