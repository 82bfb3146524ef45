#pragma once

#include "formtools_export.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

class PanelSettings;
class QLayout;
class QWidget;

// Operations over widget trees. Widget state is kept by object name: a group box's checked
// state (bool), a double spin box's value (double), a combo box's current index (int).
namespace PanelSettingsUtils {

// (object name, value) of a supported widget; an empty pair for a null or unsupported one.
FORMTOOLS_EXPORT std::pair<QString, QVariant> getSettingsFromWidget(const QWidget *widget);
// Adds the state of widget and its descendants, depth first; a later equal name wins.
FORMTOOLS_EXPORT void getSettingsFromWidgets(const QWidget *widget, QHash<QString, QVariant> &settings);
// Restores a supported widget from its entry. False for a null or unsupported widget, and,
// with a logged warning, for a supported one without an entry.
FORMTOOLS_EXPORT bool setSettingsToWidget(QWidget *widget, const QHash<QString, QVariant> &settings);
FORMTOOLS_EXPORT void setSettingsToWidgets(QWidget *widget, const QHash<QString, QVariant> &settings);
// A new collection named name, owned by widget, holding the state of widget's tree.
FORMTOOLS_EXPORT PanelSettings *createPanelSettings(QWidget *widget, const QString &name);

// Appends to every combo box below widget the (text, user data) items that items gives for
// the combo box's object name. Combo boxes are not searched for inner widgets, and widget
// itself is never filled.
FORMTOOLS_EXPORT void
fillComboboxesWithData(QWidget *widget,
                       const std::function<QList<std::pair<QString, QVariant>>(const QString &)> &items);

// Empties the layout: nested layouts are emptied and deleted, widgets are hidden but keep
// their parent.
FORMTOOLS_EXPORT void clearLayout(QLayout *layout);
FORMTOOLS_EXPORT void removeWidgetFromLayout(QLayout *layout, QWidget *widget);

// Set the accessible name, or a dynamic property, on the child widgets of widget (not on
// widget itself) and re-apply the application style sheet so that selectors see it.
FORMTOOLS_EXPORT void setAccessibleNameToChildren(const QString &name, QWidget *widget, bool recursive);
FORMTOOLS_EXPORT void setPropertyToChildren(QWidget *widget, const QString &name, const QVariant &value,
                                            bool recursive);

// The SVG file rendered at size, or at its own size when size is QSize(); never
// larger than 4096 pixels a side (a larger size is scaled down, aspect kept).
FORMTOOLS_EXPORT QPixmap renderPixmap(const QString &svgPath, const QSize &size = QSize());

} // namespace PanelSettingsUtils
