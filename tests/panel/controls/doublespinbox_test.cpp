#include "controls/doublespinbox.h"

#include "base/translationloader.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string str(const QString &text)
{
    return text.toStdString();
}

// Types the text into the box, commits it with Enter and answers what the box told.
QString toldAfterTyping(DoubleSpinBox &box, const QString &text)
{
    QToolTip::hideText();
    box.selectAll();
    QTest::keyClicks(&box, text);
    QTest::keyClick(&box, Qt::Key_Return);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// A field as the settings panels make it: a unit, 2 decimals, a wide own range.
std::unique_ptr<DoubleSpinBox> field(UnitType unit)
{
    auto box = std::make_unique<DoubleSpinBox>();
    box->setUnitType(unit);
    box->setRange(-1e18, 1e18);
    return box;
}

TEST(DoubleSpinBox, ParsesTypedTextWithAndWithoutSuffixes)
{
    const struct
    {
        UnitType unit;
        const char *typed;
        double value;
        const char *shown;
    } cases[] = {
        {UnitHertz, "2.5 k", 2500, "2.50 kHz"},
        {UnitHertz, "10 mhz", 1e7, "10.00 MHz"},
        {UnitHertz, "7", 7, "7.00 Hz"},
        {UnitHertz, "1500", 1500, "1.50 kHz"},
        {UnitHertz, "1e3 kHz", 1e6, "1000.00 kHz"},
        {UnitHertz, " 3 GHz ", 3e9, "3.00 GHz"},
        {UnitSeconds, "3 M", 3e-3, "3.00 ms"},
        {UnitSeconds, "20 mk", 2e-5, "20.00 mks"},
        {UnitSeconds, "4 ns", 4e-9, "4.00 ns"},
        {UnitVolts, "20 mkV", 2e-5, "20.00 mkV"},
        {UnitVolts, "1.5 kV", 1500, "1.500 kV"},
        {UnitWatts, "5 m", 5e-3, "5.000 mW"},
        {UnitDbm, "-20 dBm", -20, "-20.00 dBm"},
        {UnitPercent, "50 %", 50, "50.00 %"},
        {UnitRadians, "1.5 ra", 1.5, "1.50 rad"},
        {UnitDb, "3 d", 3, "3.00 dB"},
        {UnitHertz, "garbage", 0, "0.00 Hz"},
    };
    for (const auto &c : cases) {
        auto box = field(c.unit);
        const double value = box->valueFromText(QString::fromUtf8(c.typed));
        EXPECT_DOUBLE_EQ(value, c.value) << c.typed;
        EXPECT_EQ(str(box->textFromValue(value)), c.shown) << c.typed;
    }
}

TEST(DoubleSpinBox, ReadsMicroWrittenWithULetterOrMicroSign)
{
    const struct
    {
        UnitType unit;
        const char *typed;
        double value;
        const char *shown;
    } cases[] = {
        {UnitSeconds, "500 us", 5e-4, "500.00 mks"},
        {UnitSeconds, "500 \u00B5s", 5e-4, "500.00 mks"}, // micro sign
        {UnitSeconds, "500 \u03BCs", 5e-4, "500.00 mks"}, // Greek mu
        {UnitSeconds, "500 u", 5e-4, "500.00 mks"},
        {UnitSeconds, "12US", 1.2e-5, "12.00 mks"},
        {UnitSeconds, "500 mks", 5e-4, "500.00 mks"},
        {UnitVolts, "20 uV", 2e-5, "20.00 mkV"},
        {UnitVolts, "20 \u00B5", 2e-5, "20.00 mkV"},
        {UnitWatts, "3 \u00B5W", 3e-6, "3.000 mkW"},
    };
    for (const auto &c : cases) {
        auto box = field(c.unit);
        QString text = QString::fromUtf8(c.typed);
        int pos = 0;
        EXPECT_EQ(box->validate(text, pos), QValidator::Acceptable) << c.typed;
        const double value = box->valueFromText(text);
        EXPECT_NEAR(value, c.value, c.value * 1e-12) << c.typed;
        EXPECT_EQ(str(box->textFromValue(value)), c.shown) << c.typed;
    }
}

TEST(DoubleSpinBox, RefusesASuffixItDoesNotUnderstandAndKeepsTheValue)
{
    const struct
    {
        UnitType unit;
        const char *typed;
    } cases[] = {
        {UnitSeconds, "500 xs"}, {UnitSeconds, "500 sx"}, {UnitSeconds, "500 ps"}, {UnitHertz, "5 xyz"},
        {UnitVolts, "5 q"},      {UnitDb, "3 dBm"},       {UnitHertz, "5 us"},
    };
    for (const auto &c : cases) {
        auto box = field(c.unit);
        box->setRange(0, 10);
        box->fixValue(2.5);
        QString text = QString::fromUtf8(c.typed);
        int pos = 0;
        EXPECT_EQ(box->validate(text, pos), QValidator::Invalid) << c.typed;
        EXPECT_DOUBLE_EQ(box->valueFromText(text), 2.5) << c.typed << ": the number is not read alone";
    }
}

TEST(DoubleSpinBox, TypedSuffixIsNeverDroppedOnTheWayToTheValue)
{
    const struct
    {
        const char *typed;
        double committed; // 0: refused, the value stays
        const char *shown;
    } cases[] = {
        {"500 us", 5e-4, "500.00 mks"}, {"500 \u00B5s", 5e-4, "500.00 mks"},
        {"500 xs", 0, "2.00 ms"}, // the x once vanished and 500 s was taken
        {"7 ks", 0, "2.00 ms"},         {"3 ms", 3e-3, "3.00 ms"},
    };
    for (const auto &c : cases) {
        auto box = field(UnitSeconds);
        box->setRange(0, 6e-3);
        box->fixValue(2e-3);
        QSignalSpy reported(box.get(), &DoubleSpinBox::editingFinishedWithChanges);
        box->selectAll();
        QTest::keyClicks(box.get(), QString::fromUtf8(c.typed));
        QTest::keyClick(box.get(), Qt::Key_Return);
        if (c.committed == 0) {
            EXPECT_EQ(reported.count(), 0) << c.typed;
            EXPECT_DOUBLE_EQ(box->value(), 2e-3) << c.typed;
        } else {
            ASSERT_EQ(reported.count(), 1) << c.typed;
            EXPECT_NEAR(box->value(), c.committed, c.committed * 1e-9) << c.typed;
        }
        EXPECT_EQ(str(box->text()), c.shown) << c.typed;
    }
}

TEST(DoubleSpinBox, FormatsWithThePrefixOfTheValue)
{
    const struct
    {
        UnitType unit;
        double value;
        const char *shown;
    } cases[] = {
        {UnitHertz, 1.5e6, "1.50 MHz"}, {UnitHertz, 5e12, "5000.00 GHz"}, {UnitHertz, 0.5, "0.50 Hz"},
        {UnitHertz, 1000, "1.00 kHz"},  {UnitHertz, 1e6, "1.00 MHz"},     {UnitHertz, 999.99, "999.99 Hz"},
        {UnitVolts, 1e-3, "1.000 mV"},  {UnitNone, 1.5e6, "1.50e6"},      {UnitNone, 0.5, "500.00e-3"},
        {UnitNone, 0, "0.00"},          {UnitNone, 1e3, "1.00e3"},
    };
    for (const auto &c : cases) {
        auto box = field(c.unit);
        box->setValue(c.value);
        EXPECT_EQ(str(box->text()), c.shown) << c.value;
        EXPECT_DOUBLE_EQ(box->value(), c.value);
    }
}

// A level field shows the prefix of the level's own magnitude, down to the noise floor, and at
// least four significant digits: the reference level's -50 dBm in watts is 10.000 nW, once
// 0.010 mkW. Typed, the same prefixes are read. Other units keep their decimals.
TEST(DoubleSpinBox, LevelsKeepFourSignificantDigitsWithThePrefixOfTheirMagnitude)
{
    const struct
    {
        UnitType unit;
        int decimals;
        double value;
        const char *shown;
    } cases[] = {
        {UnitWatts, 3, 1e-8, "10.000 nW"},
        {UnitWatts, 3, 2e-11, "20.000 pW"},
        {UnitWatts, 3, 1e-13, "100.000 fW"},
        {UnitWatts, 3, 1e-18, "1.000 aW"},
        {UnitWatts, 3, 1e-23, "0.00001000 aW"}, // below the smallest prefix
        {UnitWatts, 3, 0.1, "100.000 mW"},
        {UnitWatts, 3, 0.0, "0.000 W"},
        {UnitVolts, 3, 7.071e-9, "7.071 nV"},
        {UnitVolts, 3, 2.236e-11, "22.360 pV"},
        {UnitVolts, 2, 2.2360679, "2.236 V"},
        {UnitDbm, 2, -3.0, "-3.000 dBm"},
        {UnitDbm, 2, -50.0, "-50.00 dBm"},
        {UnitDbm, 2, -123.456, "-123.46 dBm"},
        {UnitDbm, 2, 0.0, "0.00 dBm"},
        {UnitHertz, 2, 1.5, "1.50 Hz"},
        {UnitDb, 2, 3.0, "3.00 dB"},
    };
    for (const auto &c : cases) {
        auto box = field(c.unit);
        box->setDecimals(c.decimals);
        box->setValue(c.value);
        EXPECT_EQ(str(box->text()), c.shown) << c.value;
        // What the field holds is what it shows.
        EXPECT_NEAR(box->value(), c.value, std::abs(c.value) * 1e-4) << c.value;
    }

    const struct
    {
        UnitType unit;
        const char *typed;
        double value;
    } typed[] = {
        {UnitWatts, "20 pW", 2e-11}, {UnitWatts, "20 p", 2e-11},        {UnitWatts, "100 fW", 1e-13},
        {UnitWatts, "3 f", 3e-15},   {UnitWatts, "1 aW", 1e-18},        {UnitWatts, "10 nW", 1e-8},
        {UnitVolts, "7 nV", 7e-9},   {UnitVolts, "22.36 p", 2.236e-11},
    };
    for (const auto &t : typed) {
        auto box = field(t.unit);
        QString text = QString::fromUtf8(t.typed);
        int pos = 0;
        EXPECT_EQ(box->validate(text, pos), QValidator::Acceptable) << t.typed;
        EXPECT_NEAR(box->valueFromText(text), t.value, t.value * 1e-12) << t.typed;
    }
}

// A level typed into a level field of the unit and the value it stands for there.
struct TypedLevel
{
    UnitType unit;
    const char *typed;
    double value;
};

void expectTaken(const std::vector<TypedLevel> &cases)
{
    for (const TypedLevel &c : cases) {
        SCOPED_TRACE(c.typed);
        auto box = field(c.unit);
        QString text = QString::fromUtf8(c.typed);
        int pos = 0;
        EXPECT_EQ(box->validate(text, pos), QValidator::Acceptable);
        EXPECT_NEAR(box->valueFromText(text), c.value, std::abs(c.value) * 1e-6 + 1e-6);
    }
}

// One rule in every field: a number typed without a unit is read in the unit without a prefix,
// whatever prefix the field shows, hidden or locked; a unit typed with it decides.
TEST(DoubleSpinBox, ABareNumberIsReadInTheUnitWithoutPrefixInEveryField)
{
    const struct
    {
        const char *field;
        bool showUnit;
        int lockedExponent; // 0: the order follows the value
        const char *typed;
        double value;
    } cases[] = {
        {"shown, kHz", true, 0, "1.5", 1.5},         {"shown, kHz", true, 0, "1.5 k", 1500},
        {"hidden, kHz", false, 0, "1.5", 1.5},       {"hidden, kHz", false, 0, "1.5 kHz", 1500},
        {"locked to MHz", true, 6, "12", 12},        {"locked to MHz", true, 6, "12 k", 1.2e4},
        {"hidden, locked to MHz", false, 6, "2", 2}, {"hidden, locked to MHz", false, 6, "2 M", 2e6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + ", typed " + c.typed);
        auto box = field(UnitHertz);
        box->setValue(1500);
        if (c.lockedExponent != 0)
            box->fixFactorOrder(c.lockedExponent);
        box->setShowUnit(c.showUnit);
        EXPECT_DOUBLE_EQ(box->valueFromText(QString::fromLatin1(c.typed)), c.value);
    }
    auto hidden = field(UnitHertz);
    hidden->setValue(1500);
    hidden->setShowUnit(false);
    EXPECT_EQ(str(hidden->textFromValue(2500)), "2.50 ");
}

// A level field takes a level typed in any level unit with any prefix (dBm, V, W: a level
// across 50 ohm), in the field's unit; volts or watts below zero are no level, and the field
// takes its lowest one. Other fields know their own unit only.
TEST(DoubleSpinBox, LevelFieldsTakeEveryLevelUnit)
{
    const double volt0dBm = std::sqrt(1e-3 * 50.0);
    expectTaken({
        {UnitWatts, "-30 dBm", 1e-6},
        {UnitWatts, "-90 DBM", 1e-12},
        {UnitWatts, "1 V", 0.02},
        {UnitWatts, "20 uV", 8e-12},
        {UnitWatts, "2 MW", 2e-3},
        {UnitVolts, "0 dBm", volt0dBm},
        {UnitVolts, "1 mW", volt0dBm},
        {UnitVolts, "50 mkW", 0.05},
        {UnitDbm, "1 mW", 0.0},
        {UnitDbm, "100 mW", 20.0},
        {UnitDbm, "1 nW", -60.0},
        {UnitDbm, "223.6068 mV", 0.0},
        {UnitDbm, "-3 dBm", -3.0},
        {UnitWatts, "5 m", 5e-3},
        {UnitVolts, "5 m", 5e-3},
    });
    const struct
    {
        UnitType unit;
        const char *typed;
    } refused[] = {{UnitWatts, "3 dB"}, {UnitDb, "3 dBm"}, {UnitHertz, "3 V"}, {UnitDbm, "3 d W"}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.typed);
        auto box = field(r.unit);
        box->fixValue(1.0);
        EXPECT_FALSE(box->unknownSuffix(QString::fromUtf8(r.typed)).isEmpty());
        EXPECT_DOUBLE_EQ(box->valueFromText(QString::fromUtf8(r.typed)), 1.0);
    }
    auto dbm = field(UnitDbm);
    dbm->setRange(-150, 30);
    for (const char *noLevel : {"-1 V", "0 W"}) {
        EXPECT_DOUBLE_EQ(dbm->valueFromText(QString::fromLatin1(noLevel)), -150.0) << noLevel;
    }
}

TEST(DoubleSpinBox, ValidatesCompleteAndPartialInput)
{
    const struct
    {
        UnitType unit;
        const char *text;
        QValidator::State state;
    } cases[] = {
        {UnitHertz, "", QValidator::Intermediate},      {UnitHertz, "1e", QValidator::Intermediate},
        {UnitHertz, "1e3 kHz", QValidator::Acceptable}, {UnitHertz, "12 kH", QValidator::Acceptable},
        {UnitHertz, "-", QValidator::Intermediate},     {UnitHertz, "5 xyz", QValidator::Invalid},
        {UnitHertz, "abc", QValidator::Invalid},        {UnitSeconds, "5 mks", QValidator::Acceptable},
        {UnitVolts, "5 q", QValidator::Invalid},        {UnitPercent, "5 %", QValidator::Acceptable},
    };
    for (const auto &c : cases) {
        auto box = field(c.unit);
        QString text = QString::fromLatin1(c.text);
        int pos = 0;
        EXPECT_EQ(box->validate(text, pos), c.state) << c.text;
    }
    auto hidden = field(UnitHertz);
    hidden->setShowUnit(false);
    QString text = QStringLiteral("5 kHz");
    int pos = 0;
    EXPECT_EQ(hidden->validate(text, pos), QValidator::Acceptable) << "hidden unit still validated";
}

TEST(DoubleSpinBox, OwnRangeClampsTypedValuesAndIgnoresAnInvertedRange)
{
    DoubleSpinBox box;
    box.setUnitType(UnitHertz);
    box.setRange(0, 100);
    EXPECT_DOUBLE_EQ(box.valueFromText(QStringLiteral("200")), 100);
    EXPECT_DOUBLE_EQ(box.valueFromText(QStringLiteral("-5")), 0);
    box.setRange(50, 10);
    EXPECT_DOUBLE_EQ(box.minimum(), 0);
    EXPECT_DOUBLE_EQ(box.maximum(), 100);
}

// The level units typed in Russian, as the Russian program shows them, into fields made before
// the language was installed and after.
TEST(DoubleSpinBox, LevelFieldsTakeEveryLevelUnitInRussian)
{
    auto before = field(UnitWatts);
    TranslationLoader::instance()->load(QStringLiteral("ru"));
    expectTaken({
        {UnitWatts, "-30 дБм", 1e-6},
        {UnitWatts, "1 В", 0.02},
        {UnitWatts, "5 мкВт", 5e-6},
        {UnitDbm, "1 мВт", 0.0},
        {UnitDbm, "-90 дБм", -90},
        {UnitVolts, "1 мВт", std::sqrt(0.05)},
        {UnitVolts, "100 мВ", 0.1},
        {UnitDbm, "1 nW", -60.0},
        {UnitWatts, "300 мкВ", 1.8e-9},
    });
    QString text = QStringLiteral("-30 дБм");
    int pos = 0;
    EXPECT_EQ(before->validate(text, pos), QValidator::Acceptable) << "a field made in English";
    EXPECT_NEAR(before->valueFromText(text), 1e-6, 1e-12);
    TranslationLoader::instance()->load(QStringLiteral("en"));
}

// A box that shows no unit reads a bare number in the unit without a prefix, as every field
// does, and its owner may move to another prefix as it takes the value: the entry is judged as
// typed, and the message names both values with their units.
TEST(DoubleSpinBox, HiddenUnitEntryIsJudgedInTheUnitItWasTypedIn)
{
    const struct
    {
        const char *typed;
        const char *told; // empty: within the range, nothing to tell
    } cases[] = {
        {"5 mkW", ""}, // shown in mkW afterwards
        {"0.05", ""},  // 50 mW
        {"1000 mW", "\"1000 mW\" is out of range; the value is 100.00 mW"},
        {"1", "\"1 W\" is out of range; the value is 100.00 mW"},
        {"0.000001 mW", "\"0.000001 mW\" is out of range; the value is 10.00 nW"},
        {"-90 dBm", "\"-90 dBm\" is out of range; the value is 10.00 nW"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        auto box = field(UnitWatts);
        box->setShowUnit(false);
        box->setDecimals(2);
        box->setRange(1e-8, 0.1); // -50 .. +20 dBm
        box->fixFactorOrder(-3);
        box->fixValue(1e-3);
        // As the plot does: the prefix follows the value taken.
        QObject::connect(box.get(), &DoubleSpinBox::editingFinishedWithChanges, box.get(), [&](double value) {
            box->fixFactorOrder(3 * static_cast<int>(std::floor(std::log10(value) / 3.0)));
            box->fixValue(value);
        });
        EXPECT_EQ(str(toldAfterTyping(*box, QString::fromLatin1(c.typed))), c.told);
    }
}

// A bound the field shows rounded (19.868 Hz for 19.86821 Hz), typed as shown, is the bound and
// nothing to tell; typed below it, it is told.
TEST(DoubleSpinBox, BoundTypedAsShownIsNotToldAsOutOfRange)
{
    const double lowest = 19.868214925130207;
    const struct
    {
        const char *typed;
        const char *told;
    } cases[] = {
        {"10 Hz", "\"10 Hz\" is out of range; the value is 19.868 Hz"},
        {"19.868 Hz", ""},
        {"19.86 Hz", "\"19.86 Hz\" is out of range; the value is 19.868 Hz"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        auto box = field(UnitHertz);
        box->setDecimals(3);
        box->setRange(lowest, 1e6);
        box->fixValue(lowest);
        EXPECT_EQ(str(toldAfterTyping(*box, QString::fromLatin1(c.typed))), c.told);
        EXPECT_DOUBLE_EQ(box->value(), lowest);
    }
}

// A field held in one prefix shows its lower bound rounded below it (0.019 kHz for 19.4 Hz).
// The focus leaving it without a key typed (another page opened, a click elsewhere) read that
// text as an entry below the range and told "out of range": nobody typed it. Typed, it is told.
TEST(DoubleSpinBox, ShownTextReadAgainWhenTheFocusLeavesIsNoEntry)
{
    const double lowest = 19.4;
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed as shown" : "not typed");
        auto box = field(UnitHertz);
        box->setDecimals(3);
        box->setRange(lowest, 1e6);
        box->fixFactorOrder(3);
        box->fixValue(lowest);
        box->show();
        ASSERT_EQ(str(box->text()), "0.019 kHz");
        QToolTip::hideText();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box.get(), &in);
        if (typed) {
            box->selectAll();
            QTest::keyClicks(box.get(), "0.019 kHz");
        }
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(box.get(), &out);
        const QString told = QToolTip::isVisible() ? QToolTip::text() : QString();
        EXPECT_EQ(str(told), typed ? "\"0.019 kHz\" is out of range; the value is 0.019 kHz" : "");
    }
}

// A level axis's bottom in watts, 1 pW under a top in mW, shows as "0.00 mW". The focus
// leaving the box, or Enter on it, read that text back and committed 0 W: a logarithmic axis
// then ran down to 1e-100 and squeezed the trace into its top decade. The text the box shows
// for its committed value is no entry; what is typed still is. A bottom that the top's
// decimals would round up to their last digit (7.07 uV under mV) showed, and was taken back
// as, that digit (0.01000 mV): it keeps its own digits.
TEST(DoubleSpinBox, ACommittedValueShownRoundedStaysWhenNothingIsTyped)
{
    const struct
    {
        UnitType unit;
        double committed;
        const char *shown;
        const char *typed; // nothing: the focus comes and goes, or Enter is pressed
        bool enter;
        double taken;
    } cases[] = {
        {UnitWatts, 1e-12, "0.00 mW", nullptr, false, 1e-12},
        {UnitWatts, 1e-12, "0.00 mW", nullptr, true, 1e-12},
        {UnitWatts, 1e-12, "0.00 mW", "1 nW", true, 1e-9},
        {UnitWatts, 1e-12, "0.00 mW", "1 nW", false, 1e-9},
        {UnitVolts, 7.0710678e-6, "0.007071 mV", nullptr, false, 7.0710678e-6},
        {UnitVolts, 4e-6, "0.00 mV", nullptr, false, 4e-6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.shown) + ", " + (c.typed ? c.typed : "nothing typed") +
                     (c.enter ? ", Enter" : ", focus out"));
        auto box = field(c.unit);
        box->setDecimals(2);
        box->setRange(-1e20, 1e20);
        box->fixFactorOrder(-3);
        box->fixValue(c.committed);
        box->show();
        ASSERT_EQ(str(box->text()), c.shown);
        QSignalSpy reported(box.get(), &DoubleSpinBox::editingFinishedWithChanges);
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(box.get(), &in);
        if (c.typed) {
            box->selectAll();
            QTest::keyClicks(box.get(), c.typed);
        }
        if (c.enter)
            QTest::keyClick(box.get(), Qt::Key_Return);
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(box.get(), &out);
        EXPECT_DOUBLE_EQ(box->fixedValue(), c.taken);
        ASSERT_EQ(reported.count(), c.typed ? 1 : 0);
        if (c.typed) {
            EXPECT_DOUBLE_EQ(reported.first().first().toDouble(), c.taken);
        }
    }
}

TEST(DoubleSpinBox, StepsStayInsideTheOwnRangeAndCommitAtOnce)
{
    const struct
    {
        double start;
        double step;
        int steps;
        double end;
        int reports;
    } cases[] = {
        {95, 10, 1, 95, 0},                                         // not even one step fits
        {90, 10, 3, 100, 1},                                        // cut to the one that fits
        {10, 10, -5, 0, 1},  {50, 10, 2, 70, 1}, {50, 0, 2, 50, 0}, // no step size: nothing happens
    };
    for (const auto &c : cases) {
        DoubleSpinBox box;
        box.setRange(0, 100);
        box.fixValue(c.start);
        box.setSingleStep(c.step);
        QSignalSpy reported(&box, &DoubleSpinBox::editingFinishedWithChanges);
        box.stepBy(c.steps);
        EXPECT_DOUBLE_EQ(box.value(), c.end) << c.start << " + " << c.steps;
        EXPECT_EQ(reported.count(), c.reports) << c.start << " + " << c.steps;
    }
}

TEST(DoubleSpinBox, ReportsOnlyRealChanges)
{
    const struct
    {
        double fixed;
        double current;
        bool changed;
    } cases[] = {
        {1e6, 1e6 + 1e-4, false}, {1e6, 1e6 + 1, true}, {0, 0, false}, {0, 1e-3, true}, {5, -5, true},
    };
    for (const auto &c : cases) {
        DoubleSpinBox box;
        box.setRange(-1e9, 1e9);
        box.setDecimals(12);
        box.fixValue(c.fixed);
        QSignalSpy reported(&box, &DoubleSpinBox::editingFinishedWithChanges);
        box.fixValue(c.fixed); // no signal from fixing
        box.QDoubleSpinBox::setValue(c.current);
        box.onEditingFinished();
        ASSERT_EQ(reported.count(), c.changed ? 1 : 0) << c.fixed << " -> " << c.current;
        if (c.changed) {
            EXPECT_DOUBLE_EQ(box.fixedValue(), c.current) << "the committed value follows";
            box.onEditingFinished();
            EXPECT_EQ(reported.count(), 1) << "a second finish is no change";
        }
    }
}

TEST(DoubleSpinBox, LockedOrderIsKeptAndClampedIntoANewUnit)
{
    auto box = field(UnitHertz);
    box->fixFactorOrder(6);
    EXPECT_EQ(box->factorOrder(), 2);
    box->setValue(2.5);
    EXPECT_EQ(str(box->text()), "0.00 MHz");
    const double typed = box->valueFromText(QStringLiteral("12 k"));
    EXPECT_DOUBLE_EQ(typed, 1.2e4) << "the unit typed decides, the locked order only shows it";
    EXPECT_EQ(str(box->textFromValue(typed)), "0.01 MHz");

    auto seconds = field(UnitSeconds);
    seconds->fixFactorOrder(-9);
    EXPECT_EQ(seconds->factorOrder(), -3);
    seconds->setUnitType(UnitHertz);
    EXPECT_EQ(seconds->factorOrder(), 0) << "hertz has no nano order";
    EXPECT_EQ(str(seconds->textFromValue(5)), "5.00 Hz");
    seconds->fixFactorOrder(-4);
    EXPECT_EQ(seconds->factorOrder(), 0) << "-4 / 3 truncates to -1, clamped into hertz";
}

TEST(DoubleSpinBox, ANewUnitRestartsAnUnlockedFieldAtTheBaseUnit)
{
    for (const UnitType unit :
         {UnitHertz, UnitSeconds, UnitVolts, UnitWatts, UnitDbm, UnitPercent, UnitRadians, UnitDb}) {
        DoubleSpinBox box;
        box.setUnitType(UnitNone);
        box.setValue(2e6);
        box.setUnitType(unit);
        EXPECT_EQ(box.factorOrder(), 0) << unit;
    }
    auto seconds = field(UnitSeconds);
    EXPECT_EQ(str(seconds->textFromValue(0)), "0.00 s");
}

TEST(DoubleSpinBox, UnitSelectionByText)
{
    DoubleSpinBox box;
    for (const char *text : {"hz", "HZ", "Hz"}) {
        box.setUnitType(UnitNone);
        EXPECT_TRUE(box.setUnitType(QString::fromLatin1(text))) << text;
        EXPECT_EQ(box.unitType(), UnitHertz);
    }
    EXPECT_TRUE(box.setUnitType(QStringLiteral("DBM")));
    EXPECT_EQ(box.unitType(), UnitDbm);
    EXPECT_FALSE(box.setUnitType(QStringLiteral("furlong")));
    EXPECT_EQ(box.unitType(), UnitDbm) << "no match changes nothing";
    box.setUnitType(UnitHertzToMega);
    EXPECT_FALSE(box.hasUnit()) << "a unit without a row clears the unit";
}

// A decimal comma typed key by key is the decimal point it stands for, in every kind of field:
// never dropped (58,5 MHz once became 585 MHz), never a digit lost.
TEST(DoubleSpinBox, DecimalCommaIsReadAsTheDecimalPoint)
{
    const struct
    {
        UnitType unit; // UnitNone: a field without a unit
        bool showUnit;
        const char *typed;
        double committed;
    } cases[] = {
        {UnitHertz, true, "58,5 MHz", 58.5e6}, {UnitHertz, true, "2,5 k", 2500.0},
        {UnitHertz, true, "1,5e3", 1500.0},    {UnitHertz, true, "0,75", 0.75},
        {UnitHertz, false, "1,5", 1.5},        {UnitSeconds, true, "0,5 ms", 5e-4},
        {UnitDbm, true, "-3,25 dBm", -3.25},   {UnitNone, true, "2,5", 2.5},
        {UnitNone, true, "-0,125", -0.125},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        auto box = field(c.unit);
        box->setDecimals(3);
        box->fixValue(c.unit == UnitHertz && !c.showUnit ? 1000.0 : 1.0);
        box->setShowUnit(c.showUnit);
        QSignalSpy reported(box.get(), &DoubleSpinBox::editingFinishedWithChanges);
        box->selectAll();
        QTest::keyClicks(box.get(), QString::fromUtf8(c.typed));
        EXPECT_EQ(str(box->findChild<QLineEdit *>()->text()), c.typed) << "every key kept";
        QTest::keyClick(box.get(), Qt::Key_Return);
        ASSERT_EQ(reported.count(), 1);
        EXPECT_NEAR(reported.at(0).at(0).toDouble(), c.committed, std::abs(c.committed) * 1e-12);
    }
}

TEST(DoubleSpinBox, TypingAndEnterCommitsThroughTheBaseWidget)
{
    auto box = field(UnitHertz);
    box->setRange(0, 1e10);
    box->fixValue(100);
    QSignalSpy reported(box.get(), &DoubleSpinBox::editingFinishedWithChanges);
    box->selectAll();
    QTest::keyClicks(box.get(), QStringLiteral("2.5 k"));
    QTest::keyClick(box.get(), Qt::Key_Return);
    ASSERT_EQ(reported.count(), 1);
    EXPECT_DOUBLE_EQ(reported.at(0).at(0).toDouble(), 2500);
    EXPECT_EQ(str(box->text()), "2.50 kHz");
}

// A refresh (the engine's value arriving) while the operator types, or holds the entry
// selected to type over it, leaves his text, cursor and selection as they are; the value
// under them follows, and the field shows it when his edit ends without a value of his own.
TEST(DoubleSpinBox, ARefreshLeavesWhatTheOperatorTypesOrSelected)
{
    const struct
    {
        const char *what;
        const char *typedBefore; // after selecting the whole entry; empty: selected only
        const char *typedAfter;  // then Return
        double sent;             // what the field reports; 0: nothing
        const char *shownAfter;
    } cases[] = {
        {"half typed", "61", " kHz", 61000, "61.00 kHz"},
        {"selected to type over", "", "61 kHz", 61000, "61.00 kHz"},
        {"a suffix the field refuses", "61 x", "", 0, "45.00 kHz"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto box = field(UnitHertz);
        box->fixValue(30500);
        box->show();
        QApplication::setActiveWindow(box.get());
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
        QLineEdit *edit = box->findChild<QLineEdit *>();
        edit->selectAll();
        QTest::keyClicks(box.get(), QString::fromUtf8(c.typedBefore));
        const QString text = edit->text();
        const QString selected = edit->selectedText();
        ASSERT_TRUE(box->isBeingEdited());

        box->fixValue(45000);
        EXPECT_EQ(str(edit->text()), str(text));
        EXPECT_EQ(str(edit->selectedText()), str(selected));
        QSignalSpy reported(box.get(), &DoubleSpinBox::editingFinishedWithChanges);
        QTest::keyClicks(box.get(), QString::fromUtf8(c.typedAfter));
        QTest::keyClick(box.get(), Qt::Key_Return);
        ASSERT_EQ(reported.count(), c.sent ? 1 : 0);
        if (c.sent) {
            EXPECT_DOUBLE_EQ(reported.at(0).at(0).toDouble(), c.sent);
        }
        EXPECT_EQ(str(box->text()), c.shownAfter);

        // Once the entry is committed, the engine's answer shows, though the field keeps
        // the focus and the commit left its text selected.
        box->fixValue(60000);
        EXPECT_EQ(str(box->text()), "60.00 kHz");
    }
}

// A double click selects the whole entry, as a triple click does: an operator triple-clicking
// entry after entry has his first click taken as the double click of the one before.
TEST(DoubleSpinBox, DoubleClickSelectsTheWholeEntry)
{
    auto box = field(UnitHertz);
    box->fixValue(30500);
    box->show();
    QLineEdit *edit = box->findChild<QLineEdit *>();
    // On the decimals, a word of their own.
    const QPoint decimals(edit->fontMetrics().horizontalAdvance("30.5"), edit->height() / 2);
    QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, decimals);
    EXPECT_EQ(str(edit->selectedText()), "30.50 kHz");
    QTest::keyClicks(box.get(), "61 kHz");
    EXPECT_EQ(str(edit->text()), "61 kHz");
}

} // namespace
