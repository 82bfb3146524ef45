// Widget state: a panel's saved hash (read from JSON) restores onto the panel and never
// leaves a widget outside what it can show.
#include "fuzzfile.h"

#include "collectionfromjsonloader.h"
#include "panelsettingsutils.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "widget_state_fuzz";
    static char *argv[] = {name, nullptr};
    static const bool platform = qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made once and never destroyed: Qt's platform plug-in keeps what it owns until the process ends.
    static QApplication *application = new QApplication(argc, argv);
    (void)application;
    (void)platform;

    const QString file = QString::fromStdString(writeFuzzFile("panel.json", data, size));
    QHash<QString, QVariant> hash;
    CollectionFromJsonLoader loader(file);
    if (!loader.loadCollection(QStringLiteral("panel"), hash))
        return 0;

    QWidget form;
    auto *groupBox = new QGroupBox(&form);
    groupBox->setObjectName("gb");
    groupBox->setCheckable(true);
    auto *spinBox = new QDoubleSpinBox(groupBox);
    spinBox->setObjectName("sp");
    spinBox->setRange(-1000.0, 1000.0);
    auto *comboBox = new QComboBox(&form);
    comboBox->setObjectName("cb");
    comboBox->addItems({"a", "b", "c"});
    PanelSettingsUtils::setSettingsToWidgets(&form, hash);
    if (!std::isfinite(spinBox->value()) || comboBox->currentIndex() < 0)
        std::abort();
    return 0;
}

// Font configuration keeps a cache it never frees; that is the system library's, not ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
