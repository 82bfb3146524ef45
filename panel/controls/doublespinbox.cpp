#include "controls/doublespinbox.h"

#include "base/funchelpers.h"
#include "base/levelunits.h"
#include "base/unitprefixes.h"
#include "controls/operatorentry.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegExp>
#include <QStringList>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

std::map<UnitType, DoubleSpinBox::UnitInfo> DoubleSpinBox::_unitInfoMap;
int DoubleSpinBox::_unitTableGeneration = 0;

namespace {

// The decimal separator is a point or a comma: a comma typed where a point is meant is the
// same number, never a digit dropped (58,5 MHz is not 585 MHz).
const QString strictNumber = QStringLiteral("[\\+\\-]?[0-9]+([\\.,][0-9]*)?([eE][\\+\\-]?[0-9]+)?");
const QString lenientNumber = QStringLiteral("[\\+\\-]?[0-9]*([\\.,][0-9]*)?([eE][\\+\\-]?[0-9]*)?");
const QString inputFrame = QStringLiteral("\\s*(%1)\\s*%2\\s*");
const QString leadingNumber = QStringLiteral("\\s*(%1)\\s*");
// The micro sign and the Greek small mu: keyboards give either.
const QChar microSign(0x00B5);
const QChar greekMu(0x03BC);

// A typed number read with either decimal separator; 0 when it is none.
double numberOf(QString text)
{
    return text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// "[Ss]" for "s": the unit letters in either case.
QString eitherCase(const QString &letters)
{
    QString pattern;
    for (const QChar letter : letters)
        pattern += QStringLiteral("[%1%2]").arg(letter.toUpper(), letter.toLower());
    return pattern;
}

// Relative differences of about one part in 1e9 or less count as unchanged.
constexpr double changeResolution = 1e9;
// Absorbs the rounding of (distance / step) when the distance is a whole number of steps.
constexpr double stepTolerance = 1e-13;

} // namespace

DoubleSpinBox::DoubleSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    // The base only stores and steps the value; the own range and decimals govern what
    // the operator sees and may enter.
    QDoubleSpinBox::setRange(-baseRangeLimit, baseRangeLimit);
    QDoubleSpinBox::setDecimals(baseDecimals);
    // The value follows the text only when the operator commits it: a half-typed "500 "
    // must not become the value before its unit is typed.
    setKeyboardTracking(false);
    connect(this, &QDoubleSpinBox::editingFinished, this, &DoubleSpinBox::onEditingFinished);
    lineEdit()->installEventFilter(this);
}

bool DoubleSpinBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != lineEdit())
        return QDoubleSpinBox::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress)
        m_selectionFromCommit = false;
    if (event->type() != QEvent::MouseButtonDblClick ||
        static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return false;
    m_selectionFromCommit = false;
    // A double click selects the whole entry, as a triple click does: when the operator
    // triple-clicks a field entry after entry, the platform takes his first click as the
    // double click of the last one as often as not, and typing over a selected word would
    // leave a part of the old value in the field. The line edit takes the click first: it
    // times the triple click from it.
    static_cast<QObject *>(lineEdit())->event(event);
    lineEdit()->selectAll();
    return true;
}

struct DoubleSpinBox::UnitRow
{
    UnitType type;
    const char *name; // base unit, as the engine names it
    // The suffixes shown: a unit with prefixes shows its prefix texts from this step up; one
    // without shows its one text at step 0.
    int smallestStep;
    const char *plainSuffix;                         // the text of a unit without prefixes
    std::vector<std::pair<const char *, int>> typed; // short forms typed besides those shown -> step
    const char *microUnit;                           // "u"/"µ" forms of it; null: none
    const char *strictPattern;
    const char *lenientPattern;
};

std::map<int, const char *> DoubleSpinBox::shownSuffixes(const UnitRow &row)
{
    if (row.plainSuffix)
        return {{0, row.plainSuffix}};
    std::map<int, const char *> suffixes;
    for (const auto &[step, text] : UnitPrefixes::written(row.type)) {
        if (step >= row.smallestStep)
            suffixes.emplace(step, text);
    }
    return suffixes;
}

DoubleSpinBox::UnitInfo DoubleSpinBox::unitFromRow(const UnitRow &row)
{
    UnitInfo info;
    info.type = row.type;
    info.name = QString::fromUtf8(row.name);
    for (const auto &[step, text] : shownSuffixes(row)) {
        const QString translated = row.plainSuffix ? tr(text) : UnitPrefixes::translated(text);
        info.displaySuffixes[step] = translated;
        // A suffix shown is understood typed, as written and as translated.
        info.inputSuffixes[QString::fromUtf8(text)] = step;
        info.inputSuffixes[translated] = step;
    }
    for (const auto &suffix : row.typed) {
        // Both the written and the translated short form are understood.
        info.inputSuffixes[QString::fromUtf8(suffix.first)] = suffix.second;
        info.inputSuffixes[tr(suffix.first)] = suffix.second;
    }
    if (row.microUnit)
        addMicroSuffixes(info, QString::fromUtf8(row.microUnit));
    info.strictPattern = tr(row.strictPattern);
    info.lenientPattern = tr(row.lenientPattern);
    return info;
}

void DoubleSpinBox::addMicroSuffixes(UnitInfo &info, const QString &unit)
{
    for (const QChar prefix : {QChar('u'), microSign, greekMu}) {
        info.inputSuffixes[QString(prefix)] = -2;
        info.inputSuffixes[prefix + unit] = -2;
    }
    info.microPattern = QStringLiteral("[Uu%1%2](%3)?").arg(microSign, greekMu, eitherCase(unit));
}

void DoubleSpinBox::initUnitInfoMap()
{
    // Built in the language of the translations installed; rebuilt in place (the fields keep
    // their rows) when another language is installed.
    static QString builtIn;
    const QString language = tr("dBm");
    if (!_unitInfoMap.empty() && builtIn == language)
        return;
    builtIn = language;
    ++_unitTableGeneration;
    // Texts left unmarked ("ra", "%" and its patterns) have no translation: tr gives them back
    // as written. A unit with prefixes shows them all, but seconds: a field shows and takes
    // nothing shorter than nanoseconds.
    constexpr int allSteps = std::numeric_limits<int>::min();
    const UnitRow rows[] = {
        {UnitHertz,
         "Hz",
         allSteps,
         nullptr,
         {{QT_TR_NOOP("H"), 0},
          {QT_TR_NOOP("kH"), 1},
          {QT_TR_NOOP("k"), 1},
          {QT_TR_NOOP("MH"), 2},
          {QT_TR_NOOP("M"), 2},
          {QT_TR_NOOP("GH"), 3},
          {QT_TR_NOOP("G"), 3}},
         nullptr,
         QT_TR_NOOP("(([Gg]|[Mm]|[Kk])?([Hh][Zz]?)?)?"),
         QT_TR_NOOP("([GMKHZgmkhz]+)?")},
        {UnitDb,
         "dB",
         0,
         QT_TR_NOOP("dB"),
         {{QT_TR_NOOP("d"), 0}},
         nullptr,
         QT_TR_NOOP("([Dd][Bb]?)?"),
         QT_TR_NOOP("([DdBb]+)?")},
        {UnitDbm,
         "dBm",
         0,
         QT_TR_NOOP("dBm"),
         {{QT_TR_NOOP("d"), 0}, {QT_TR_NOOP("dB"), 0}},
         nullptr,
         QT_TR_NOOP("([Dd]([Bb][Mm]?)?)?"),
         QT_TR_NOOP("([DdBbMm]+)?")},
        {UnitRadians,
         "rad",
         0,
         QT_TR_NOOP("rad"),
         {{"ra", 0}, {QT_TR_NOOP("r"), 0}},
         nullptr,
         QT_TR_NOOP("([Rr]([Aa][Dd]?)?)?"),
         QT_TR_NOOP("([radRAD]+)?")},
        {UnitVolts,
         "V",
         allSteps,
         nullptr,
         {{QT_TR_NOOP("p"), -4},
          {QT_TR_NOOP("n"), -3},
          {QT_TR_NOOP("mk"), -2},
          {QT_TR_NOOP("m"), -1},
          {QT_TR_NOOP("k"), 1}},
         "V",
         QT_TR_NOOP("(([Mm]|[Kk]|[Mm][Kk]|[Nn]|[Pp])?[Vv]?)?"),
         QT_TR_NOOP("([mkKVvnNpP]+)?")},
        {UnitWatts,
         "W",
         allSteps,
         nullptr,
         {{QT_TR_NOOP("a"), -6},
          {QT_TR_NOOP("f"), -5},
          {QT_TR_NOOP("p"), -4},
          {QT_TR_NOOP("n"), -3},
          {QT_TR_NOOP("mk"), -2},
          {QT_TR_NOOP("m"), -1},
          {QT_TR_NOOP("k"), 1}},
         "W",
         QT_TR_NOOP("(([Mm]|[Kk]|[Mm][Kk]|[Nn]|[Pp]|[Ff]|[Aa])?[Ww]?)?"),
         QT_TR_NOOP("([mkKWwnNpPfFaA]+)?")},
        {UnitPercent, "%", 0, "%", {}, nullptr, "(%)?", "(%)?"},
        {UnitSeconds,
         "s",
         -3,
         nullptr,
         {{QT_TR_NOOP("m"), -1}, {QT_TR_NOOP("mk"), -2}, {QT_TR_NOOP("n"), -3}},
         "s",
         QT_TR_NOOP("(([Mm][Kk]?|[Nn])?[Ss]?)?"),
         QT_TR_NOOP("([MKNSmkns]+)?")},
    };
    for (const UnitRow &row : rows)
        _unitInfoMap[row.type] = unitFromRow(row);
}

void DoubleSpinBox::setUnitType(UnitType type)
{
    initUnitInfoMap();
    if (m_unit && m_unit->type == type)
        return;
    const auto it = _unitInfoMap.find(type);
    if (it == _unitInfoMap.end()) {
        m_unit = nullptr;
        return;
    }
    m_unit = &it->second;
    setRegex();
    if (m_orderLocked) {
        // A locked order the new unit lacks moves to the nearest order the unit has.
        const int order = clampedOrder(m_factorOrder);
        m_factorOrder = order;
        m_factor = std::pow(10.0, -3 * order);
        applyBaseDecimals(value());
    } else if (!m_unit->displaySuffixes.empty()) {
        // The smallest order taken as a value (|order| < 10) gives order 0: an unlocked
        // field restarts at the base unit.
        setFactor(m_unit->displaySuffixes.begin()->first);
    }
}

bool DoubleSpinBox::setUnitType(const QString &text)
{
    initUnitInfoMap();
    for (const auto &entry : _unitInfoMap) {
        const QString &name = entry.second.name;
        if (text.compare(name, Qt::CaseInsensitive) == 0 ||
            text.compare(satr(name.toStdString()), Qt::CaseInsensitive) == 0) {
            setUnitType(entry.first);
            return true;
        }
    }
    return false;
}

void DoubleSpinBox::setShowUnit(bool show)
{
    m_showUnit = show;
}

void DoubleSpinBox::setDecimals(int decimals)
{
    m_decimals = decimals;
    applyBaseDecimals(value());
}

void DoubleSpinBox::applyBaseDecimals(double value)
{
    // The base counts a negative precision as 0: in MHz with 2 decimals whole hertz are kept.
    QDoubleSpinBox::setDecimals(shownDecimals(value) - 3 * m_factorOrder);
}

bool DoubleSpinBox::keepsSignificantDigits() const
{
    const UnitType type = unitType();
    return type == UnitVolts || type == UnitWatts || type == UnitDbm;
}

int DoubleSpinBox::shownDecimals(double value) const
{
    if (!keepsSignificantDigits())
        return m_decimals;
    const double number = std::fabs(value * m_factor);
    if (!(number > 0.0) || !std::isfinite(number))
        return m_decimals;
    // A locked order is another value's (the axis top's): a value far below it (the axis
    // foot of watts) reads as the set decimals show it, 0. One that those decimals would round
    // up to their last digit keeps its own digits: the base rounds what it holds alike, and
    // 7.07 uV under a top in mV would read, and be taken back, as 10 uV.
    if (m_orderLocked && number < 0.5 * std::pow(10.0, -m_decimals))
        return m_decimals;
    // The exponent of the number as its digits round (0.99999 shows 1.000, not 0.9999).
    const double rounded = QString::number(number, 'e', significantDigits - 1).toDouble();
    const int needed = significantDigits - 1 - decimalOrder(rounded, levelZeroBelow);
    return std::clamp(needed, m_decimals, std::max(m_decimals, maxShownDecimals));
}

void DoubleSpinBox::setRange(double min, double max)
{
    if (max < min)
        return;
    m_minimum = min;
    m_maximum = max;
}

void DoubleSpinBox::fixValue(double value)
{
    setDoubleValue(value);
    m_fixedValue = value;
}

void DoubleSpinBox::fixFactorOrder(int exponent)
{
    m_orderLocked = false;
    setFactorOrder(exponent / 3);
    m_orderLocked = true;
}

int DoubleSpinBox::decimalOrder(double x, double zeroBelow)
{
    const double magnitude = std::fabs(x);
    if (!(magnitude > zeroBelow) || !std::isfinite(magnitude))
        return 0;
    int order = static_cast<int>(std::floor(std::log10(magnitude)));
    // log10 may land just below an exact power of ten; the power itself decides.
    if (std::pow(10.0, order + 1) <= magnitude)
        ++order;
    else if (std::pow(10.0, order) > magnitude)
        --order;
    return order;
}

void DoubleSpinBox::setFactor(double value) const
{
    // A level of the noise floor in watts (1e-13 W is -100 dBm) is no rounding leftover.
    const double zeroBelow = keepsSignificantDigits() ? levelZeroBelow : defaultZeroBelow;
    setFactorOrder(static_cast<int>(std::floor(decimalOrder(value, zeroBelow) / 3.0)));
}

int DoubleSpinBox::clampedOrder(int order) const
{
    if (!m_unit || m_unit->displaySuffixes.empty())
        return order;
    const auto &orders = m_unit->displaySuffixes;
    const auto it = orders.lower_bound(order);
    return it == orders.end() ? orders.rbegin()->first : it->first;
}

bool DoubleSpinBox::setFactorOrder(int order) const
{
    order = clampedOrder(order);
    if (m_orderLocked || order == m_factorOrder)
        return false;
    m_factorOrder = order;
    m_factor = std::pow(10.0, -3 * order);
    return true;
}

void DoubleSpinBox::setRegex() const
{
    if (!m_unit)
        return;
    m_acceptablePattern = inputFrame.arg(strictNumber, unitPattern(true));
    m_intermediatePattern = inputFrame.arg(lenientNumber, unitPattern(false));
    m_patternGeneration = _unitTableGeneration;
}

const QString &DoubleSpinBox::acceptablePattern() const
{
    refreshPatterns();
    return m_acceptablePattern;
}

const QString &DoubleSpinBox::intermediatePattern() const
{
    refreshPatterns();
    return m_intermediatePattern;
}

void DoubleSpinBox::refreshPatterns() const
{
    // The unit texts of the language installed now: a field made before it reads them too.
    initUnitInfoMap();
    if (m_patternGeneration != _unitTableGeneration)
        setRegex();
}

std::vector<const DoubleSpinBox::UnitInfo *> DoubleSpinBox::otherLevelUnits() const
{
    std::vector<const UnitInfo *> others;
    if (!m_unit || !keepsSignificantDigits())
        return others;
    for (const UnitType type : {UnitDbm, UnitVolts, UnitWatts}) {
        const auto it = _unitInfoMap.find(type);
        if (type != m_unit->type && it != _unitInfoMap.end())
            others.push_back(&it->second);
    }
    return others;
}

QString DoubleSpinBox::unitPattern(bool strict) const
{
    // A level is typed in any level unit: its own patterns, then the others'.
    QStringList alternatives;
    std::vector<const UnitInfo *> units{m_unit};
    for (const UnitInfo *other : otherLevelUnits())
        units.push_back(other);
    for (const UnitInfo *unit : units) {
        alternatives << (strict ? unit->strictPattern : unit->lenientPattern);
        if (!unit->microPattern.isEmpty())
            alternatives << unit->microPattern;
    }
    if (alternatives.size() == 1)
        return alternatives.first();
    return QStringLiteral("(%1)").arg(alternatives.join(QLatin1Char('|')));
}

namespace {

// Whether a suffix of a unit's table names the unit itself ("mV", "мВ", "uV", "dBm"), not a
// bare prefix ("m") or a short form ("dB"), which only the field's own unit takes.
bool namesUnit(const QString &suffix, const DoubleSpinBox::UnitInfo &unit)
{
    const auto base = unit.displaySuffixes.find(0);
    const QString translated = base == unit.displaySuffixes.end() ? QString() : base->second;
    return suffix.endsWith(unit.name, Qt::CaseInsensitive) ||
           (!translated.isEmpty() && suffix.endsWith(translated, Qt::CaseInsensitive));
}

} // namespace

DoubleSpinBox::TypedSuffix DoubleSpinBox::suffixOf(const QString &suffix) const
{
    if (!m_unit)
        return {};
    const auto own = m_unit->inputSuffixes.find(suffix);
    if (own != m_unit->inputSuffixes.end())
        return {m_unit, own->second};
    for (const UnitInfo *other : otherLevelUnits()) {
        const auto found = other->inputSuffixes.find(suffix);
        if (found != other->inputSuffixes.end() && namesUnit(suffix, *other))
            return {other, found->second};
    }
    return {};
}

double DoubleSpinBox::inOwnUnit(double number, const TypedSuffix &suffix) const
{
    const double value = number * std::pow(10.0, 3 * suffix.order);
    if (suffix.unit == m_unit)
        return value;
    const auto levelOf = [](UnitType type) {
        return type == UnitVolts   ? levelUnits::LevelUnit::Volt
               : type == UnitWatts ? levelUnits::LevelUnit::Watt
                                   : levelUnits::LevelUnit::Dbm;
    };
    const levelUnits::LevelUnit from = levelOf(suffix.unit->type);
    // Volts and watts below zero are no level: the field takes its lowest one, and says so.
    if (from != levelUnits::LevelUnit::Dbm && !(value > 0.0))
        return std::numeric_limits<double>::lowest();
    return levelUnits::convert(from, levelOf(m_unit->type), value);
}

QString DoubleSpinBox::textAfterTheNumber(const QString &text)
{
    QRegExp number(leadingNumber.arg(lenientNumber));
    const int end = number.indexIn(text) == 0 ? number.matchedLength() : 0;
    return text.mid(end).trimmed();
}

QString DoubleSpinBox::unknownSuffix(const QString &text) const
{
    if (!m_unit)
        return QString();
    const QString suffix = textAfterTheNumber(text);
    if (suffix.isEmpty() || suffixOf(suffix).unit)
        return QString();
    return suffix;
}

QValidator::State DoubleSpinBox::validate(QString &text, int &pos) const
{
    if (!m_unit) {
        // Without a unit the number alone, in the form this box shows it, with either separator.
        if (QRegExp(leadingNumber.arg(strictNumber)).exactMatch(text))
            return QValidator::Acceptable;
        if (QRegExp(leadingNumber.arg(lenientNumber)).exactMatch(text))
            return QValidator::Intermediate;
        return QDoubleSpinBox::validate(text, pos);
    }
    if (QRegExp(acceptablePattern()).exactMatch(text))
        return unknownSuffix(text).isEmpty() ? QValidator::Acceptable : QValidator::Intermediate;
    if (QRegExp(intermediatePattern()).exactMatch(text))
        return QValidator::Intermediate;
    return QValidator::Invalid;
}

double DoubleSpinBox::valueFromText(const QString &text) const
{
    const double value = typedValue(text);
    if (value > m_maximum)
        return m_maximum;
    if (value < m_minimum)
        return m_minimum;
    return value;
}

double DoubleSpinBox::typedValue(const QString &text) const
{
    if (m_unit) {
        QRegExp pattern(acceptablePattern());
        // A suffix that is not understood is never dropped to read the number alone:
        // the text is refused and the value stays.
        if (!pattern.exactMatch(text) || !unknownSuffix(text).isEmpty())
            return this->value();
        const QString suffix = text.mid(pattern.pos(1) + pattern.cap(1).size()).trimmed();
        const TypedSuffix typed = suffixOf(suffix);
        if (typed.unit) {
            const double value = inOwnUnit(numberOf(pattern.cap(1)), typed);
            // Shown in the prefix typed ("1e3 kHz" stays in kHz); a level typed in another
            // unit in the prefix of its magnitude. A locked order stays: the owner shows the
            // value in the prefix it chose.
            if (m_showUnit && typed.unit == m_unit)
                setFactorOrder(typed.order);
            else if (m_showUnit)
                setFactor(value);
            return value;
        }
    }
    // A number without a unit is read in the field's unit without a prefix (Hz, s, V, W, dBm),
    // in every field, whatever prefix it shows.
    const double value = numberOf(text.trimmed());
    if (m_showUnit)
        setFactor(value);
    return value;
}

QString DoubleSpinBox::textFromValue(double value) const
{
    const QString number = QString::number(value * m_factor, 'f', shownDecimals(value));
    if (m_unit) {
        if (!m_showUnit)
            return number + QLatin1Char(' ');
        const auto suffix = m_unit->displaySuffixes.find(m_factorOrder);
        const QString unit = suffix == m_unit->displaySuffixes.end() ? QString() : suffix->second;
        return QStringLiteral("%1 %2").arg(number, unit);
    }
    if (m_factorOrder == 0)
        return QString::number(value, 'f', m_decimals);
    return QStringLiteral("%1e%2").arg(number).arg(3 * m_factorOrder);
}

bool DoubleSpinBox::isBeingEdited() const
{
    if (isReadOnly())
        return false;
    const QLineEdit *edit = lineEdit();
    return edit->isModified() ||
           (hasFocus() && edit->hasSelectedText() && !m_selectionFromCommit && !showsABareNumber());
}

bool DoubleSpinBox::showsABareNumber() const
{
    const QLineEdit *edit = lineEdit();
    return m_unit && m_showUnit && !edit->isModified() && textAfterTheNumber(edit->text()).isEmpty();
}

void DoubleSpinBox::setDoubleValue(double value)
{
    refreshKeepingEdit([&] { showValue(value); });
}

void DoubleSpinBox::refreshKeepingEdit(const std::function<void()> &refresh)
{
    // A bare number in a field that shows its unit is a text the field showed before it had
    // its unit (a plot's y box before the engine's first answer), not the operator's: the
    // value shows in the unit, selected whole where the old text was.
    QLineEdit *edit = lineEdit();
    const bool bareSelectedWhole =
        showsABareNumber() && edit->hasSelectedText() && edit->selectedText() == edit->text();
    operatorEntry::showKeepingEdit(edit, isBeingEdited(), refresh);
    if (bareSelectedWhole)
        edit->selectAll();
}

void DoubleSpinBox::showValue(double value)
{
    setFactor(value);
    applyBaseDecimals(value);
    QDoubleSpinBox::setValue(value);
    // The owner of a setting may bound an entry more narrowly than the box did: the
    // message names the value it took.
    if (!m_boundedEntry.isEmpty() && m_boundedClock.isValid() && m_boundedClock.elapsed() < boundedAnswerMs)
        tellBoundedEntry();
}

void DoubleSpinBox::setValue(double value)
{
    showValue(value);
    commit();
}

bool DoubleSpinBox::isValueChanged() const
{
    const double current = value();
    const double difference = std::fabs(m_fixedValue - current) * changeResolution;
    return difference > std::fabs(m_fixedValue) && difference > std::fabs(current);
}

void DoubleSpinBox::onEditingFinished()
{
    // The base reads the text back when the focus leaves the box or Enter is pressed on it. A
    // committed value the box shows rounded (a floor of 1 pW as "0.00 mW") would come back as
    // another value: the text shown for it is nobody's entry, and the value stays.
    const bool typed = std::exchange(m_typedBeforeReadBack, false);
    if (!typed && lineEdit()->text() == textFromValue(m_fixedValue)) {
        lineEdit()->setModified(false);
        m_selectionFromCommit = true;
        return;
    }
    commit();
}

void DoubleSpinBox::commit()
{
    // The edit has ended: values shown from now on replace the text (a commit leaves the
    // text selected, and may leave the operator's own text when it reads as the value).
    lineEdit()->setModified(false);
    m_selectionFromCommit = true;
    if (!isValueChanged())
        return;
    const double current = value();
    emit editingFinishedWithChanges(current);
    m_fixedValue = current;
}

void DoubleSpinBox::keyPressEvent(QKeyEvent *event)
{
    const bool commit = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (commit)
        refuseUnknownSuffix();
    const QString before = lineEdit()->text();
    // Read before the commit: its owner may show the value in another prefix at once.
    const QString bounded = commit ? boundedEntryOf(before) : QString();
    if (commit) {
        holdDigitsOf(before);
        m_typedBeforeReadBack = lineEdit()->isModified();
    }
    m_selectionFromCommit = false;
    m_boundedEntry.clear();
    m_boundedMessage.clear();
    QDoubleSpinBox::keyPressEvent(event);
    if (commit)
        reportClampedEntry(bounded);
    else if (lineEdit()->text() == before)
        keepRefusedLetters(event->text());
}

void DoubleSpinBox::hideEvent(QHideEvent *event)
{
    // Hidden (its page left), the box shows the values another page sets: none of them is
    // the answer to an entry made before.
    m_boundedEntry.clear();
    QDoubleSpinBox::hideEvent(event);
}

void DoubleSpinBox::focusInEvent(QFocusEvent *event)
{
    // Tab selects the whole entry to be typed over.
    m_selectionFromCommit = false;
    QDoubleSpinBox::focusInEvent(event);
}

void DoubleSpinBox::focusOutEvent(QFocusEvent *event)
{
    refuseUnknownSuffix();
    const QString bounded = boundedEntryOf(lineEdit()->text());
    holdDigitsOf(lineEdit()->text());
    m_typedBeforeReadBack = lineEdit()->isModified();
    QDoubleSpinBox::focusOutEvent(event);
    reportClampedEntry(bounded);
}

void DoubleSpinBox::holdDigitsOf(const QString &typed)
{
    QString text = typed;
    int pos = 0;
    if (isReadOnly() || validate(text, pos) != QValidator::Acceptable)
        return;
    // The base rounds the value it takes to its decimals, which count in the prefix shown: a
    // level typed in another unit or prefix far below it (-90 dBm under a top in mW) keeps its
    // own digits, not 0.
    const double value = std::clamp(typedValue(typed), m_minimum, m_maximum);
    const int order = decimalOrder(value, keepsSignificantDigits() ? levelZeroBelow : defaultZeroBelow);
    const int needed = significantDigits + 2 - order;
    if (needed <= QDoubleSpinBox::decimals())
        return;
    // The base shows its value again when its decimals change: the operator's text stays.
    QLineEdit *edit = lineEdit();
    const int cursor = edit->cursorPosition();
    const bool modified = edit->isModified();
    QDoubleSpinBox::setDecimals(std::min(needed, maxHeldDecimals));
    edit->setText(typed);
    edit->setCursorPosition(cursor);
    edit->setModified(modified);
}

QString DoubleSpinBox::boundedEntryOf(const QString &typed) const
{
    // A text the program showed (the value of another page's edit, or the one a commit
    // left) was never typed: re-read at a focus change it is nobody's entry.
    if (isReadOnly() || !lineEdit()->isModified() || !unknownSuffix(typed).isEmpty())
        return QString();
    QString text = typed;
    int pos = 0;
    if (validate(text, pos) != QValidator::Acceptable)
        return QString();
    const double value = typedValue(typed);
    if (!std::isfinite(value) || (value >= m_minimum && value <= m_maximum))
        return QString();
    // A bound shown rounded (19.868 Hz for 19.86821 Hz) and typed as shown is the bound. A
    // box held in one prefix may show far smaller values alike: there the value decides.
    const double bound = value < m_minimum ? m_minimum : m_maximum;
    if (!m_orderLocked && textFromValue(value) == textFromValue(bound))
        return QString();
    return entryWithUnit(typed);
}

QString DoubleSpinBox::entryWithUnit(const QString &typed) const
{
    // A number typed without a unit into a box that shows none is read in the unit without a
    // prefix: the message names that unit.
    QRegExp pattern(acceptablePattern());
    if (!m_unit || m_showUnit || !pattern.exactMatch(typed) ||
        !typed.mid(pattern.pos(1) + pattern.cap(1).size()).trimmed().isEmpty())
        return typed.trimmed();
    const auto base = m_unit->displaySuffixes.find(0);
    if (base == m_unit->displaySuffixes.end())
        return typed.trimmed();
    return QStringLiteral("%1 %2").arg(typed.trimmed(), base->second);
}

QString DoubleSpinBox::withShownUnit(const QString &number) const
{
    // A box that shows no unit shows its numbers in the prefix its owner shows beside it: the
    // message names it, as it may change with the value (2.236 V).
    if (!m_unit || m_showUnit)
        return number.trimmed();
    const auto suffix = m_unit->displaySuffixes.find(m_factorOrder);
    if (suffix == m_unit->displaySuffixes.end())
        return number.trimmed();
    return QStringLiteral("%1 %2").arg(number.trimmed(), suffix->second);
}

void DoubleSpinBox::reportClampedEntry(const QString &entry)
{
    if (entry.isEmpty())
        return;
    // The box took the nearest bound; say so, as the operator reads a value that is not his.
    m_boundedEntry = entry;
    m_boundedClock.start();
    tellBoundedEntry();
}

void DoubleSpinBox::tellBoundedEntry()
{
    const QString message =
        tr("\"%1\" is out of range; the value is %2").arg(m_boundedEntry, withShownUnit(lineEdit()->text()));
    if (message == m_boundedMessage)
        return;
    m_boundedMessage = message;
    QToolTip::showText(mapToGlobal(QPoint(0, height())), message, this);
}

void DoubleSpinBox::keepRefusedLetters(const QString &typed)
{
    if (!m_unit || isReadOnly() || typed.isEmpty())
        return;
    QLineEdit *edit = lineEdit();
    // Whatever follows a unit ("58 MHz 3") stays as well: taken as 58 MHz without a word it
    // would be an entry the operator never made.
    const bool afterTheUnit = !textAfterTheNumber(edit->text()).isEmpty();
    for (const QChar letter : typed) {
        if (!letter.isLetter() && !(afterTheUnit && letter.isPrint()))
            return;
    }
    QString text = edit->text();
    int cursor = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        cursor = edit->selectionStart();
        text.remove(cursor, edit->selectedText().size());
    }
    text.insert(cursor, typed);
    // Set as a whole, the text is kept although the validator refuses it; it is still
    // the operator's.
    edit->setText(text);
    edit->setModified(true);
    edit->setCursorPosition(cursor + typed.size());
}

QString DoubleSpinBox::refusalOf(const QString &text) const
{
    const QString suffix = unknownSuffix(text);
    if (suffix.isEmpty())
        return QString();
    if (suffix == text.trimmed())
        return tr("\"%1\" is not a number; the value is unchanged").arg(suffix);
    // A unit it knows, and more after it: the rest is named.
    const int space = suffix.indexOf(QRegExp(QStringLiteral("\\s")));
    if (space > 0 && suffixOf(suffix.left(space)).unit)
        return tr("\"%1\" after the unit is not understood; the value is unchanged")
            .arg(suffix.mid(space).trimmed());
    return tr("Unit \"%1\" is not understood; the value is unchanged").arg(suffix);
}

void DoubleSpinBox::refuseUnknownSuffix()
{
    const QString refusal = refusalOf(lineEdit()->text());
    if (refusal.isEmpty())
        return;
    // The base turns down the text and shows the committed value again.
    QToolTip::showText(mapToGlobal(QPoint(0, height())), refusal, this);
    emit textRefused(refusal);
}

void DoubleSpinBox::stepBy(int steps)
{
    const double step = singleStep();
    if (!(step > 0))
        return;
    const double current = value();
    const double target = current + steps * step;
    if (target < m_minimum)
        steps = -static_cast<int>((current - m_minimum) / step + stepTolerance);
    else if (target > m_maximum)
        steps = static_cast<int>((m_maximum - current) / step + stepTolerance);
    if (steps == 0)
        return;
    QDoubleSpinBox::stepBy(steps);
    emit editingFinished();
}
