#pragma once

#include "base/unittype.h"

#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <map>
#include <vector>

// The GUI's numeric entry field: shows a value in a physical unit with an SI prefix chosen
// from its magnitude (1.50 kHz), accepts typed input with or without a unit suffix, keeps
// its own range apart from the base widget's and reports an edit only when the committed
// value really changed.
class DoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    // One row of the unit table.
    struct UnitInfo
    {
        // Suffix lookups ignore letter case.
        struct CompareUnits
        {
            bool operator()(const QString &a, const QString &b) const
            {
                return QString::compare(a, b, Qt::CaseInsensitive) < 0;
            }
        };

        UnitType type = UnitNone;
        QString name;                                       // untranslated base unit text
        std::map<int, QString> displaySuffixes;             // order -> suffix shown
        std::map<QString, int, CompareUnits> inputSuffixes; // suffix typed -> order
        QString strictPattern;                              // complete suffix
        QString lenientPattern;                             // suffix still being typed
        QString microPattern; // "u", "µ" and their unit forms, accepted in every language
    };

    explicit DoubleSpinBox(QWidget *parent = nullptr);

    void setUnitType(UnitType type);
    // Selects the row whose name, or engine-context translation of it, equals text
    // ignoring case; false (nothing changed) when none does.
    bool setUnitType(const QString &text);
    bool hasUnit() const { return m_unit != nullptr; }
    UnitType unitType() const { return m_unit ? m_unit->type : UnitNone; }
    void setShowUnit(bool show);
    bool showUnit() const { return m_showUnit; }

    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }
    // The decimals a value is shown with in the current order: a level (dBm, V, W) keeps at
    // least four significant digits, with more decimals where the set ones would show fewer.
    int shownDecimals(double value) const;
    // Own bounds in base units; ignored when max < min.
    void setRange(double min, double max);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }

    // Shows a value and records it as committed, without any signal.
    void fixValue(double value);
    // The operator is at work in the field: he has typed since the last commit, or holds
    // a selection he made (a triple click before typing over it) of a text in the field's
    // unit. A value shown meanwhile leaves his text as it is.
    bool isBeingEdited() const;
    double fixedValue() const { return m_fixedValue; }
    // Locks the display order to exponent / 3 (truncated); a later call moves the lock.
    void fixFactorOrder(int exponent);
    int factorOrder() const { return m_factorOrder; }

    QValidator::State validate(QString &text, int &pos) const override;
    void stepBy(int steps) override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;

    // The text after the number when it is a suffix the unit does not know ("xs" in
    // "500 xs"); empty when the text is a number with a known suffix or none. A level field
    // (dBm, V, W) knows the other level units with their prefixes as well.
    QString unknownSuffix(const QString &text) const;
    // What the operator is told when a text cannot be taken (no number, or a suffix that is not
    // understood); empty when it can.
    QString refusalOf(const QString &text) const;

    // The decimal exponent of x (floor of log10|x|, exact at powers of ten); 0 for |x| up
    // to zeroBelow and for non-finite values.
    static int decimalOrder(double x, double zeroBelow = defaultZeroBelow);

signals:
    void editingFinishedWithChanges(double newValue);
    // A typed text was turned down at commit; the message says why (also shown by the field).
    void textRefused(const QString &message);

public slots:
    // Shows a value and commits it (reported when it differs from the committed one).
    void setValue(double value);
    void onEditingFinished();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Shows a value, picking the display order from its magnitude (unless locked); while
    // the field is being edited, the value goes under the operator's text.
    void setDoubleValue(double value);
    // Runs a refresh of the field (value, step, range, unit): while the field is being
    // edited, the operator's text stays over what it shows.
    void refreshKeepingEdit(const std::function<void()> &refresh);

private:
    void showValue(double value);
    static constexpr double baseRangeLimit = 1e18;
    static constexpr int baseDecimals = 9;
    static constexpr int significantDigits = 4;
    // Below it a value counts as zero: a rounding leftover, or (for a level) less than
    // -270 dBm, far below any noise floor.
    static constexpr double defaultZeroBelow = 1e-13;
    static constexpr double levelZeroBelow = 1e-30;
    static constexpr int maxShownDecimals = 9;
    // As many as a level down to levelZeroBelow needs.
    static constexpr int maxHeldDecimals = 40;

    bool isValueChanged() const;
    // Reports the value shown when it differs from the committed one, which it then becomes.
    void commit();
    void setFactor(double value) const;
    bool setFactorOrder(int order) const;
    int clampedOrder(int order) const;
    bool keepsSignificantDigits() const;
    // The base rounds what it holds to the decimals a value is shown with.
    void applyBaseDecimals(double value);
    void setRegex() const;
    // The input patterns, in the language of the unit table installed now.
    const QString &acceptablePattern() const;
    const QString &intermediatePattern() const;
    void refreshPatterns() const;
    // Fills the unit table from one row per unit, once.
    static void initUnitInfoMap();
    // Untranslated texts of one unit: its suffixes shown and typed, and its patterns.
    struct UnitRow;
    static UnitInfo unitFromRow(const UnitRow &row);
    // Step -> the suffix shown, as written: the unit's prefix texts, or its one text.
    static std::map<int, const char *> shownSuffixes(const UnitRow &row);
    // "u", "µ" (micro sign and Greek mu) alone and followed by the unit letter, at order -2.
    static void addMicroSuffixes(UnitInfo &info, const QString &unit);
    // A suffix typed: the unit row it belongs to (this field's, or in a level field another
    // level unit's) and its order; no row when the suffix is none of them.
    struct TypedSuffix
    {
        const UnitInfo *unit = nullptr;
        int order = 0;
    };
    TypedSuffix suffixOf(const QString &suffix) const;
    // The rows of the other level units a level field takes entries in; none for other units.
    std::vector<const UnitInfo *> otherLevelUnits() const;
    // The value of a number typed with a suffix of the row, in this field's unit.
    double inOwnUnit(double number, const TypedSuffix &suffix) const;
    QString unitPattern(bool strict) const;
    // Keeps letters the validator turned down in the field, so that a suffix the unit
    // does not know stays visible and is refused at commit instead of vanishing.
    void keepRefusedLetters(const QString &typed);
    // What follows the leading number of a text (its unit, and anything after it), trimmed.
    static QString textAfterTheNumber(const QString &text);
    // The field shows its unit, and its text, not the operator's, is a number without one.
    bool showsABareNumber() const;
    // At commit: a text with a suffix that is not understood shows the committed value
    // again and tells the operator why.
    void refuseUnknownSuffix();
    // Before a commit: the typed text as the message names it when its value lies beyond the
    // box's range (and the box takes its nearest bound); empty when it does not.
    QString boundedEntryOf(const QString &typed) const;
    // Before a commit: the base keeps as many decimals as the typed value needs.
    void holdDigitsOf(const QString &typed);
    QString withShownUnit(const QString &number) const;
    // A typed entry as the message names it: with its unit when it has none of its own.
    QString entryWithUnit(const QString &typed) const;
    // After a commit: tells the operator which value he got for that entry (none when empty).
    void reportClampedEntry(const QString &entry);
    void tellBoundedEntry();
    // The value a text stands for, before the box's range bounds it.
    double typedValue(const QString &text) const;
    static std::map<UnitType, UnitInfo> _unitInfoMap;
    // Counts the builds of the unit table; a field's patterns are of the build they name.
    static int _unitTableGeneration;

    // The selection in the field is the one a commit leaves, not the operator's.
    bool m_selectionFromCommit = false;
    // The operator typed into the field before the base read its text back (Enter, or the
    // focus leaving it).
    bool m_typedBeforeReadBack = false;
    QString m_boundedEntry;   // a typed text taken as a bound, until the next key
    QString m_boundedMessage; // what the operator was told of it
    QElapsedTimer m_boundedClock;
    // How long after a bounded entry the value its owner takes is still its answer.
    static constexpr qint64 boundedAnswerMs = 2000;
    int m_decimals = 2;
    double m_minimum = 0;
    double m_maximum = 100;
    double m_fixedValue = 0;
    bool m_showUnit = true;
    bool m_orderLocked = false;
    mutable int m_factorOrder = 0;
    mutable double m_factor = 1;
    const UnitInfo *m_unit = nullptr;
    mutable QString m_acceptablePattern;
    mutable QString m_intermediatePattern;
    mutable int m_patternGeneration = -1;
};
