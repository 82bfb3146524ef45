/*
 * Saves and restores the state of editors in a widget tree, and offers helpers to fill combo
 * boxes, empty layouts, restyle children and render SVG files. Saving walks the tree into one flat
 * hash that createPanelSettings wraps in a PanelSettings; restoring walks the tree again and
 * passes each stored value to a restore function for the widget's type, which checks it first.
 * Object names are the only link between the two, so a renamed widget finds no entry and widgets
 * of equal name share one.
 */
#include "panelsettingsutils.h"

#include "panelsettings.h"

#include <logger.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>

#include <cmath>

namespace PanelSettingsUtils {

namespace {

// The cast gives null without an application object or under a plain QCoreApplication; the sheet
// is then empty.
QString applicationStyleSheet()
{
    const auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    return application ? application->styleSheet() : QString();
}

// Applies change to the child widgets of widget, then re-applies the application style
// sheet on each so that selectors on what changed are evaluated again.
void forEachChildWidget(QWidget *widget, bool recursive, const std::function<void(QWidget *)> &change)
{
    if (!widget)
        return;
    const QString styleSheet = applicationStyleSheet();
    // This loops over the live child list, so change must not add or remove children of widget.
    for (QObject *object : widget->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child)
            continue;
        // The change has to precede setStyleSheet, which is what makes the selectors look at the
        // new value. The sheet set here takes the place of the child's own.
        change(child);
        child->setStyleSheet(styleSheet);
        if (recursive && !child->children().isEmpty())
            forEachChildWidget(child, recursive, change);
    }
}

} // namespace

std::pair<QString, QVariant> getSettingsFromWidget(const QWidget *widget)
{
    if (!widget)
        return {};
    if (const auto *groupBox = qobject_cast<const QGroupBox *>(widget))
        return {groupBox->objectName(), groupBox->isChecked()};
    if (const auto *spinBox = qobject_cast<const QDoubleSpinBox *>(widget))
        return {spinBox->objectName(), spinBox->value()};
    if (const auto *comboBox = qobject_cast<const QComboBox *>(widget))
        return {comboBox->objectName(), comboBox->currentIndex()};
    return {};
}

void getSettingsFromWidgets(const QWidget *widget, QHash<QString, QVariant> &settings)
{
    if (!widget)
        return;
    const auto entry = getSettingsFromWidget(widget);
    // A widget without a name or of another type adds no entry, but its children are still
    // visited.
    if (!entry.first.isEmpty())
        settings.insert(entry.first, entry.second);
    // Children that are not widgets, such as layouts, become null in the cast and end at the check
    // above.
    for (const QObject *child : widget->children())
        getSettingsFromWidgets(qobject_cast<const QWidget *>(child), settings);
}

namespace {

// Largest side of a rendered SVG picture, in pixels (64 MB at most as ARGB32).
constexpr int kMaxRenderedSide = 4096;

// The line is a parameter because __LINE__ has to expand at the caller to name the place of the
// refusal.
QString restoreLocation(const char *function, int line)
{
    return QStringLiteral("%1 %2 %3")
        .arg(QStringLiteral(__FILE__), QLatin1String(function), QString::number(line));
}

void logRefusedValue(const QWidget *widget, const QVariant &value, const char *why, const char *function,
                     int line)
{
    // All three texts go into one arg() call, so a "%2" inside the stored value is not taken for a
    // placeholder. The value is cut to 64 characters to keep the log line short.
    Logger::instance().warning(QStringLiteral("setSettingsToWidget: value \"%1\" for widget %2 %3")
                                   .arg(value.toString().left(64), widget->objectName(), QLatin1String(why)),
                               restoreLocation(function, line));
}

// A stored state is true only as a true bool, a non-zero number or the text "true"
// or "1": "no" or "off" must not leave a group box checked.
bool readStoredBool(const QVariant &value, bool &recognised)
{
    recognised = true;
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString: {
        // Case and outer blanks do not count: " True " is true. "0" and empty text are a
        // recognised false, while "no" is also false but reported as not recognised.
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        recognised = text == QLatin1String("false") || text == QLatin1String("0") || text.isEmpty();
        return false;
    }
    default: {
        bool isNumber = false;
        const double number = value.toDouble(&isNumber);
        recognised = isNumber;
        return isNumber && number != 0.0;
    }
    }
}

// Unlike the spin and combo boxes, a group box does not keep its state on a bad value: it is
// unchecked.
void restoreGroupBox(QGroupBox *groupBox, const QVariant &value)
{
    bool recognised = false;
    const bool checked = readStoredBool(value, recognised);
    if (!recognised)
        logRefusedValue(groupBox, value, "is not a yes/no state; unchecked", "restoreGroupBox", __LINE__);
    groupBox->setChecked(checked);
}

// A number that is not finite or lies outside the box's range was never written by
// this box: the box keeps its value instead of jumping to a limit.
void restoreSpinBox(QDoubleSpinBox *spinBox, const QVariant &value)
{
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    // The finite check is needed beside the range check, as NaN compares false with both limits
    // and would pass.
    if (!isNumber || !std::isfinite(number) || number < spinBox->minimum() || number > spinBox->maximum()) {
        logRefusedValue(spinBox, value, "is not a number within the range; value kept", "restoreSpinBox",
                        __LINE__);
        return;
    }
    spinBox->setValue(number);
}

void restoreComboBox(QComboBox *comboBox, const QVariant &value)
{
    bool isNumber = false;
    const int index = value.toInt(&isNumber);
    // The items must be in place before restoring: an empty combo box refuses every index, and one
    // with three items accepts 0 to 2.
    if (!isNumber || index < 0 || index >= comboBox->count()) {
        logRefusedValue(comboBox, value, "is not an index of the items; selection kept", "restoreComboBox",
                        __LINE__);
        return;
    }
    comboBox->setCurrentIndex(index);
}

} // namespace

bool setSettingsToWidget(QWidget *widget, const QHash<QString, QVariant> &settings)
{
    // At most one of these casts succeeds, and a null widget fails all three, so widget can be
    // used freely after the check.
    auto *groupBox = qobject_cast<QGroupBox *>(widget);
    auto *spinBox = qobject_cast<QDoubleSpinBox *>(widget);
    auto *comboBox = qobject_cast<QComboBox *>(widget);
    if (!groupBox && !spinBox && !comboBox)
        return false;

    const auto found = settings.constFind(widget->objectName());
    if (found == settings.constEnd()) {
        Logger::instance().critical(
            QStringLiteral("setSettingsToWidget WARNING: couldn't find settings for widget: %1")
                .arg(widget->objectName()),
            QStringLiteral("%1 %2 %3")
                .arg(QStringLiteral(__FILE__), QStringLiteral("setSettingsToWidget"),
                     QString::number(__LINE__)));
        return false;
    }
    if (groupBox)
        restoreGroupBox(groupBox, *found);
    else if (spinBox)
        restoreSpinBox(spinBox, *found);
    else
        restoreComboBox(comboBox, *found);
    // True means that an entry was found, even if its value was refused and logged.
    return true;
}

void setSettingsToWidgets(QWidget *widget, const QHash<QString, QVariant> &settings)
{
    if (!widget)
        return;
    // The result is ignored so that a widget without an entry does not stop the rest of the tree.
    setSettingsToWidget(widget, settings);
    for (QObject *child : widget->children())
        setSettingsToWidgets(qobject_cast<QWidget *>(child), settings);
}

// Each call adds another child object to widget, which lives until widget is destroyed or someone
// deletes it earlier.
PanelSettings *createPanelSettings(QWidget *widget, const QString &name)
{
    auto *panelSettings = new PanelSettings(name, widget);
    QHash<QString, QVariant> settings;
    getSettingsFromWidgets(widget, settings);
    panelSettings->setSettings(settings);
    return panelSettings;
}

void fillComboboxesWithData(QWidget *widget,
                            const std::function<QList<std::pair<QString, QVariant>>(const QString &)> &items)
{
    if (!widget)
        return;
    for (QObject *child : widget->children()) {
        if (auto *comboBox = qobject_cast<QComboBox *>(child)) {
            const QList<std::pair<QString, QVariant>> entries = items(comboBox->objectName());
            // Items are appended and nothing is cleared, so a second call on the same tree doubles
            // them.
            for (const auto &entry : entries)
                comboBox->addItem(entry.first, entry.second);
        } else if (!child->children().isEmpty()) {
            fillComboboxesWithData(qobject_cast<QWidget *>(child), items);
        }
    }
}

void clearLayout(QLayout *layout)
{
    if (!layout)
        return;
    // Taking an item moves the rest up, so index 0 is the next one until takeAt returns null.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QLayout *childLayout = item->layout()) {
            // The item is the nested layout itself.
            clearLayout(childLayout);
            delete childLayout;
            // Going on to delete item would free the nested layout a second time.
            continue;
        }
        // Out of its layout the widget would otherwise stay visible at its last position.
        if (QWidget *widget = item->widget())
            widget->hide();
        // The wrapper of a widget or a spacer is ours once taken out.
        delete item;
    }
}

void removeWidgetFromLayout(QLayout *layout, QWidget *widget)
{
    if (!layout || !widget)
        return;
    widget->hide();
    layout->removeWidget(widget);
}

void setAccessibleNameToChildren(const QString &name, QWidget *widget, bool recursive)
{
    forEachChildWidget(widget, recursive, [&name](QWidget *child) { child->setAccessibleName(name); });
}

void setPropertyToChildren(QWidget *widget, const QString &name, const QVariant &value, bool recursive)
{
    // Held in a variable because the lambda uses its raw characters for every child.
    const QByteArray propertyName = name.toLocal8Bit();
    forEachChildWidget(widget, recursive,
                       [&](QWidget *child) { child->setProperty(propertyName.constData(), value); });
}

QPixmap renderPixmap(const QString &svgPath, const QSize &size)
{
    QSvgRenderer renderer(svgPath);
    // QSize() is invalid rather than null: both stand for "the SVG's own size".
    QSize target = size.isValid() && !size.isNull() ? size : renderer.defaultSize();
    // Also reached when the file cannot be read and no size was given, as the renderer then has no
    // default size.
    if (target.isEmpty())
        return QPixmap();
    // A few bytes of SVG may declare any size; a picture is never drawn larger than
    // this, so a declared size past it is scaled down with its aspect ratio.
    if (target.width() > kMaxRenderedSide || target.height() > kMaxRenderedSide) {
        Logger::instance().warning(
            QStringLiteral("renderPixmap: %1 declares %2 x %3 pixels, rendered at most %4 wide or high")
                .arg(svgPath)
                .arg(target.width())
                .arg(target.height())
                .arg(kMaxRenderedSide),
            restoreLocation("renderPixmap", __LINE__));
        // For example, 8192 x 2048 becomes 4096 x 1024.
        target.scale(kMaxRenderedSide, kMaxRenderedSide, Qt::KeepAspectRatio);
        // Extreme shapes can lose a side to rounding: 10000 x 1 scales to a height of 4096 /
        // 10000, which is 0.
        if (target.isEmpty())
            return QPixmap();
    }

    QImage image(target, QImage::Format_ARGB32);
    QPainter painter(&image);
    // A new QImage holds undefined pixels. Source mode overwrites them with transparency, whereas
    // blending a transparent colour over them would change nothing; the drawing itself then needs
    // SourceOver again.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(image.rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    renderer.render(&painter);
    // The painter must let go of the image before it is converted.
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace PanelSettingsUtils
