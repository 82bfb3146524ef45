/*
 * Keeps the names and the icon of each module kind in one table and answers three lookups from it.
 * Each lookup goes through namesOf, which turns the enum value into a row or nullptr. The callers
 * choose the fallback: an empty string for model and icon, a translated word for the display name.
 */
#include "base/moduletypes.h"

#include <QObject>

namespace {

struct ModuleNames
{
    const char *model;
    const char *display;
    // When true, display is a key for QObject::tr on each call, so its row needs QT_TRANSLATE_NOOP
    // for lupdate to find the text.
    bool translated;
    const char *icon;
};

// Indexed by the ModuleTypes value.
const ModuleNames moduleNames[] = {
    {"Unknown", QT_TRANSLATE_NOOP("QObject", "UnknownModule"), true, ""},
    {"VXM7", QT_TRANSLATE_NOOP("QObject", "VXM7"), true, "multimeter"},
    {"VSC9", QT_TRANSLATE_NOOP("QObject", "VSC9"), true, "oscilloscope"},
    {"VSC8", QT_TRANSLATE_NOOP("QObject", "VSC8"), true, "oscilloscope"},
    {"VSA3", QT_TRANSLATE_NOOP("QObject", "VSA3"), true, "oscilloscope"},
    {"VSA4", QT_TRANSLATE_NOOP("QObject", "VSA4"), true, "oscilloscope"},
    {"VCARR", QT_TRANSLATE_NOOP("QObject", "VCARR"), true, "vcarr_icon"},
    {"VP920", QT_TRANSLATE_NOOP("QObject", "VP920"), true, "vp920_icon"},
    {"ATT", QT_TRANSLATE_NOOP("QObject", "ATT"), true, "att_icon"},
    {"VFS6", QT_TRANSLATE_NOOP("QObject", "VFS6"), true, "vfs6_icon"},
    {"VXD12", "DOWNCONVERTER VXD12", false, "downconverter"},
    {"VXD4", "DOWNCONVERTER VXD4", false, "downconverter IR"},
    {"VNX8", "VNX-8", false, ""},
    {"RSSMB", QT_TRANSLATE_NOOP("QObject", "RSSMB"), true, ""},
    {"VQG5", QT_TRANSLATE_NOOP("QObject", "VQG5"), true, ""},
    {"N9020", QT_TRANSLATE_NOOP("QObject", "N9020"), true, ""},
};

const ModuleNames *namesOf(ModuleTypes type)
{
    const int index = static_cast<int>(type);
    // An int-based enum can hold values without an enumerator, such as one read from storage. The
    // 16 rows accept 0 to 15 (N9020); -1 and 16 give nullptr. A new kind needs its row at the
    // matching index.
    if (index < 0 || index >= static_cast<int>(sizeof(moduleNames) / sizeof(moduleNames[0])))
        return nullptr;
    return &moduleNames[index];
}

} // namespace

QString moduleTypeToString(ModuleTypes type)
{
    const ModuleNames *names = namesOf(type);
    return names ? QString::fromLatin1(names->model) : QString();
}

QString moduleTypeToDisplayString(ModuleTypes type)
{
    const ModuleNames *names = namesOf(type);
    if (!names)
        return QObject::tr("unsupported");
    return names->translated ? QObject::tr(names->display) : QString::fromLatin1(names->display);
}

QString moduleIconName(ModuleTypes type)
{
    const ModuleNames *names = namesOf(type);
    return names ? QString::fromLatin1(names->icon) : QString();
}
