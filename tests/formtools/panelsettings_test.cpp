/*
 * Checks that widget state travels from a form into a PanelSettings hash and back, directly or
 * through an ini file. Entries are keyed by object name and hold a checked flag, a number or a
 * combo index. The restore tests first move the widgets off the stored values, so a restore that
 * did nothing would fail. Messages are observed by connecting to the shared Logger for part of a
 * test and disconnecting before the captured list goes out of scope.
 */
#include "panelsettings.h"
#include "panelsettingsutils.h"

#include <collectionfrominiloader.h>
#include <collectiontoinisaver.h>
#include <logger.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Hash = QHash<QString, QVariant>;

// gb (checked group box) holding sp (2.5) and an unnamed combo box; cb beside it.
class PanelForm : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so widget changes never leak into the next
    // one. The values 2.5 and index 2 differ from what fresh widgets show.
    void SetUp() override
    {
        groupBox = new QGroupBox(&form);
        groupBox->setObjectName("gb");
        groupBox->setCheckable(true);
        groupBox->setChecked(true);
        spinBox = new QDoubleSpinBox(groupBox);
        spinBox->setObjectName("sp");
        spinBox->setValue(2.5);
        // Without an object name this box has no key; the hashes expected below hold no entry for
        // it.
        auto *unnamed = new QComboBox(groupBox);
        unnamed->addItems({"a", "b"});
        comboBox = new QComboBox(&form);
        comboBox->setObjectName("cb");
        comboBox->addItems({"x", "y", "z"});
        comboBox->setCurrentIndex(2);
    }

    // Owns the widgets below through Qt's parent chain, so the raw pointers must not be deleted.
    QWidget form;
    QGroupBox *groupBox = nullptr;
    QDoubleSpinBox *spinBox = nullptr;
    QComboBox *comboBox = nullptr;
};

} // namespace

TEST(PanelSettingsTest, NameCopyAndMove)
{
    EXPECT_EQ(PanelSettings().collectionName(), QStringLiteral("PanelSettings"));
    EXPECT_EQ(PanelSettings("x").collectionName(), QStringLiteral("x"));

    // Declared before its child on purpose: original is destroyed first and detaches itself,
    // whereas an owner dying first would delete a stack object.
    QObject owner;
    PanelSettings original("panel", &owner);
    original.setSettings({{"a", 1}});
    PanelSettings copy(original);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(copy.collectionName(), QStringLiteral("panel"));
    EXPECT_EQ(copy.getSettings(), Hash({{"a", 1}}));

    PanelSettings moved(std::move(copy));
    EXPECT_EQ(moved.getSettings(), Hash({{"a", 1}}));

    // Starts under another name to show that assignment replaces the name along with the values.
    PanelSettings assigned("other");
    assigned = original;
    EXPECT_EQ(assigned.collectionName(), QStringLiteral("panel"));
    EXPECT_EQ(assigned.getValue("a"), QVariant(1));
}

TEST_F(PanelForm, StoresWidgetStateByObjectName)
{
    std::unique_ptr<PanelSettings> settings(PanelSettingsUtils::createPanelSettings(groupBox, "p"));
    EXPECT_EQ(settings->parent(), groupBox);
    // Leaves the unique_ptr as the sole owner; as a parent, groupBox would delete the object too
    // if it went first.
    settings->setParent(nullptr);
    EXPECT_EQ(settings->getSettings(), Hash({{"gb", true}, {"sp", 2.5}}));

    Hash all;
    PanelSettingsUtils::getSettingsFromWidgets(&form, all);
    EXPECT_EQ(all, Hash({{"gb", true}, {"sp", 2.5}, {"cb", 2}}));
    // A plain unnamed QWidget gives the default pair: empty key, invalid variant.
    EXPECT_EQ(PanelSettingsUtils::getSettingsFromWidget(&form), (std::pair<QString, QVariant>()));
}

TEST_F(PanelForm, RestoresWhatItHasAndWarnsAboutTheRest)
{
    // Has no entry for cb, so that box must stay at the index 0 set below.
    const Hash stored{{"gb", true}, {"sp", 2.5}};
    groupBox->setChecked(false);
    spinBox->setValue(7.0);
    comboBox->setCurrentIndex(0);

    QStringList warnings;
    const auto connection = QObject::connect(&Logger::instance(), &Logger::logged,
                                             [&](const QString &message, LoggerMessageType type) {
                                                 // The missing key is expected at Critical level,
                                                 // although its text says WARNING.
                                                 if (type == LoggerMessageType::Critical)
                                                     warnings << message;
                                             });
    PanelSettingsUtils::setSettingsToWidgets(&form, stored);
    QObject::disconnect(connection);

    EXPECT_TRUE(groupBox->isChecked());
    EXPECT_EQ(spinBox->value(), 2.5);
    EXPECT_EQ(comboBox->currentIndex(), 0);
    EXPECT_TRUE(warnings.contains("setSettingsToWidget WARNING: couldn't find settings for widget: cb"));

    EXPECT_FALSE(PanelSettingsUtils::setSettingsToWidget(nullptr, stored));
    EXPECT_FALSE(PanelSettingsUtils::setSettingsToWidget(&form, stored));
    EXPECT_TRUE(PanelSettingsUtils::setSettingsToWidget(spinBox, stored));
}

TEST_F(PanelForm, SurvivesAnIniFileRoundTrip)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("panel.ini");
    std::unique_ptr<PanelSettings> saved(PanelSettingsUtils::createPanelSettings(&form, "panel"));
    saved->setParent(nullptr);
    CollectionToIniSaver saver(file);
    ASSERT_TRUE(saved->saveCollection(&saver));

    // Changed before the second collection is made, so that one starts with false, 0.5 and 1. Only
    // the ini file can then bring back true, 2.5 and 2.
    groupBox->setChecked(false);
    spinBox->setValue(0.5);
    comboBox->setCurrentIndex(1);

    // The loader reads back the keys the collection holds, in the types they hold.
    std::unique_ptr<PanelSettings> loaded(PanelSettingsUtils::createPanelSettings(&form, "panel"));
    loaded->setParent(nullptr);
    CollectionFromIniLoader loader(file);
    ASSERT_TRUE(loaded->loadCollection(&loader));
    PanelSettingsUtils::setSettingsToWidgets(&form, loaded->getSettings());
    EXPECT_TRUE(groupBox->isChecked());
    EXPECT_EQ(spinBox->value(), 2.5);
    EXPECT_EQ(comboBox->currentIndex(), 2);
}

TEST_F(PanelForm, HostileStoredValuesKeepTheWidgetAndAreLogged)
{
    // QVariant::toBool alone would turn the texts "no" and "off" into true, so these rows need the
    // words themselves interpreted.
    const struct
    {
        QVariant checked;
        bool expected;
    } states[] = {
        {QStringLiteral("no"), false},
        {QStringLiteral("off"), false},
        {QStringLiteral("false"), false},
        {QStringLiteral("TRUE"), true},
        {QStringLiteral("1"), true},
        {0, false},
        {true, true},
        {2, true},
    };
    for (const auto &c : states) {
        SCOPED_TRACE(c.checked.toString().toStdString());
        groupBox->setChecked(!c.expected);
        PanelSettingsUtils::setSettingsToWidget(groupBox, {{"gb", c.checked}});
        EXPECT_EQ(groupBox->isChecked(), c.expected);
    }

    QStringList warnings;
    // Connected after the check box loop, so the count at the end covers only the spin box and the
    // combo box.
    const auto connection = QObject::connect(&Logger::instance(), &Logger::logged,
                                             [&](const QString &message, LoggerMessageType type) {
                                                 if (type == LoggerMessageType::Warning)
                                                     warnings << message;
                                             });
    spinBox->setRange(0.0, 100.0);
    spinBox->setValue(2.5);
    // "nan" and "inf" parse as doubles and "abc" does not. 1e308 is finite but above 100; a plain
    // setValue would clamp it to 100, so a remaining 2.5 shows it was refused.
    for (const QVariant &hostile : {QVariant(QStringLiteral("nan")), QVariant(QStringLiteral("inf")),
                                    QVariant(QStringLiteral("1e308")), QVariant(QStringLiteral("abc"))}) {
        PanelSettingsUtils::setSettingsToWidget(spinBox, {{"sp", hostile}});
        EXPECT_EQ(spinBox->value(), 2.5) << hostile.toString().toStdString();
    }
    // Numeric text within the range is still accepted, and must add no warning.
    PanelSettingsUtils::setSettingsToWidget(spinBox, {{"sp", QStringLiteral("42.5")}});
    EXPECT_EQ(spinBox->value(), 42.5);

    comboBox->setCurrentIndex(1);
    // Valid indexes are 0 to 2. A plain setCurrentIndex(-1) would clear the selection, and "x" is
    // an item's text, not an index.
    for (const QVariant &hostile : {QVariant(3), QVariant(-1), QVariant(QStringLiteral("x"))}) {
        PanelSettingsUtils::setSettingsToWidget(comboBox, {{"cb", hostile}});
        EXPECT_EQ(comboBox->currentIndex(), 1) << hostile.toString().toStdString();
    }
    PanelSettingsUtils::setSettingsToWidget(comboBox, {{"cb", 2}});
    EXPECT_EQ(comboBox->currentIndex(), 2);
    QObject::disconnect(connection);

    // Each refused number and index is logged once.
    EXPECT_EQ(warnings.size(), 4 + 3) << warnings.join('\n').toStdString();
    // The filter matches substrings, so the three combo box messages must not contain "sp"
    // anywhere.
    EXPECT_TRUE(warnings.filter("sp").size() == 4);
}
