/*
 * Finds settings whose held value differs from the stored or requested one and words them for the
 * operator. A comparison of two configurations yields a list of changes; each is formatted through
 * the setting's own descriptor, joined with the others and logged as one notice. Changes whose two
 * values read alike vanish at the formatting step, so an empty text means there is nothing to
 * tell, and it passes through to the end without a notice. Two further helpers relate the names of
 * the frequency settings to each other.
 */
#include "engine/settingchangenotice.h"

#include "base/funchelpers.h"
#include "base/unitscale.h"
#include "engine/instrument.h"

#include <logger.h>

#include <QHash>
#include <QStringList>

namespace {

using signalAnalyzer::ChannelSetting;
using signalAnalyzer::InstrumentConfiguration;
using signalAnalyzer::ProducerConfig;
using signalAnalyzer::Setting;
using signalAnalyzer::SettingHolder;
using signalAnalyzer::SettingState;

// The decimals of a value after its prefix: those of the side bar's editors.
constexpr int shownDecimals = 3;

// Picks a prefix for the value, scales the number to match it and trims needless zeros.
QString numberText(double value, const std::string &engineUnit)
{
    const QString unit = QString::fromStdString(engineUnit);
    const UnitScale scale(unit, shownDecimals);
    QString prefixed;
    int order = 0;
    scale.valueUnit(value, prefixed, order);
    // For these unit types the engine's own unit text is shown instead, and order goes back to 0
    // so that number and unit still belong together.
    if (scale.unitType() == UnitCustom || scale.unitType() == UnitNone) {
        prefixed = unit;
        order = 0;
    }
    // The loop below needs the decimal point as its stop: 10.000 loses three zeros, then the
    // point, and the zero of 10 stays because no point is left.
    QString number = QString::number(value * UnitScale::factor(order), 'f', shownDecimals);
    // 10.000 kHz reads as 10 kHz, 19.868 Hz stays.
    while (number.contains(QLatin1Char('.')) &&
           (number.endsWith(QLatin1Char('0')) || number.endsWith(QLatin1Char('.'))))
        number.chop(1);
    return prefixed.isEmpty() ? number : number + QLatin1Char(' ') + prefixed;
}

} // namespace

QList<SettingChangeNotice::Change> SettingChangeNotice::storedChanges(const ProducerConfig &stored,
                                                                      const ProducerConfig &now,
                                                                      const Describe &describe)
{
    QList<Change> changes;
    const InstrumentConfiguration *held = now.top();
    // The two chains are walked in step and paired by position, not by any identity; the walk ends
    // with the shorter one, and an empty configuration on either side gives no changes.
    for (const InstrumentConfiguration *kept = stored.top(); kept && held;
         kept = ProducerConfig::next(kept), held = ProducerConfig::next(held)) {
        if (!kept->impl() || !held->impl())
            continue;
        const signalAnalyzer::SettingStateMap heldStates = held->impl()->settingStateMap();
        for (const auto &[key, state] : kept->impl()->settingStateMap()) {
            // A setting the engine no longer holds, or holds with another type, cannot be compared
            // and is passed over, as is an equal one.
            const auto found = heldStates.find(key);
            if (found == heldStates.end() || found->second.type != state.type || found->second.isEqual(state))
                continue;
            // Neither the operator nor the file chose it: the program sets it itself.
            if (Instrument::isProgramsOwnSetting(key.name))
                continue;
            // May come back empty; such a setting is skipped, like one the operator cannot edit.
            SettingHolder setting = describe(key);
            if (!setting || !setting->isEditable())
                continue;
            // The descriptor tells the setting; its value is the one held now.
            setting->setState(found->second);
            // The stored state goes in as the "before" value, so the notice reads from stored to
            // held.
            changes.append(Change{setting, state});
        }
    }
    return changes;
}

QStringList SettingChangeNotice::changeTexts(const QList<Change> &changes)
{
    QStringList texts;
    for (const Change &change : changes) {
        // Unequal states can still give no text: 10.0001 and 10.0004 under the same prefix both
        // read 10 at three decimals.
        const QString text = changeText(change);
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}

QString SettingChangeNotice::storedText(const QList<Change> &changes)
{
    const QStringList texts = changeTexts(changes);
    if (texts.isEmpty())
        return QString();
    return tr("Stored settings were applied otherwise, as the setting rules require: %1")
        .arg(texts.join(QStringLiteral("; ")));
}

QString SettingChangeNotice::editText(const SettingHolder &edited, const SettingState &written,
                                      const QList<Change> &changes)
{
    // Without a descriptor there is neither a name nor a unit to word the notice with.
    if (!edited)
        return QString();
    // The edited setting comes first in the list, ahead of those it changed.
    QStringList texts;
    // The edited setting itself, where the engine took another value than the one sent.
    const QString own = changeText(Change{edited, written});
    if (!own.isEmpty())
        texts << own;
    texts << changeTexts(changes);
    // The engine took the value as written and nothing else reads differently, so the edit needs
    // no notice.
    if (texts.isEmpty())
        return QString();
    return tr("%1 set to %2; the setting rules changed %3")
        .arg(satr(edited->longName()), valueText(*edited.operator->(), written),
             texts.join(QStringLiteral("; ")));
}

// True only across the two pairs: F0 with Fspan gives true, F0 with F1 or with itself gives false.
// The order of the arguments does not matter.
bool SettingChangeNotice::followsFrom(const QString &edited, const QString &other)
{
    const auto isEdge = [](const QString &name) {
        return name == QLatin1String("F0") || name == QLatin1String("F1");
    };
    const auto isMiddle = [](const QString &name) {
        return name == QLatin1String("Fcenter") || name == QLatin1String("Fspan");
    };
    return (isEdge(edited) && isMiddle(other)) || (isMiddle(edited) && isEdge(other));
}

QString SettingChangeNotice::partnerOf(const QString &name)
{
    static const QHash<QString, QString> partners{{QStringLiteral("F0"), QStringLiteral("F1")},
                                                  {QStringLiteral("F1"), QStringLiteral("F0")},
                                                  {QStringLiteral("Fcenter"), QStringLiteral("Fspan")},
                                                  {QStringLiteral("Fspan"), QStringLiteral("Fcenter")}};
    // A name missing from the table yields a default-constructed, empty string.
    return partners.value(name);
}

void SettingChangeNotice::tell(const QString &text)
{
    if (!text.isEmpty())
        Logger::instance().logUserMessage(text, LoggerUserMessageType::Information, 0, QString());
}

QString SettingChangeNotice::changeText(const Change &change)
{
    if (!change.now)
        return QString();
    // Both values are formatted with the current descriptor, so they share unit and labels and the
    // texts can be compared directly.
    const QString before = valueText(*change.now.operator->(), change.before);
    const QString after = valueText(*change.now.operator->(), change.now->state());
    if (before == after)
        return QString();
    return QStringLiteral("%1: %2 \u2192 %3").arg(satr(change.now->longName()), before, after);
}

QString SettingChangeNotice::valueText(const Setting &setting, const SettingState &state)
{
    // The state's type picks the format; the setting only adds its unit or labels.
    switch (state.type) {
    case SettingState::Double: {
        // The cast gives null for a setting of another class; the number is then formatted with an
        // empty unit.
        const auto *numeric = dynamic_cast<const signalAnalyzer::SettingDouble *>(&setting);
        return numberText(state.doubleValue, numeric ? numeric->unit() : std::string());
    }
    case SettingState::Long: {
        // The value serves as an index into the labels. With three labels, 1 shows the second one,
        // while -1 or 3 falls through to the plain number.
        if (const auto *choice = dynamic_cast<const signalAnalyzer::SettingEnum *>(&setting)) {
            const std::vector<std::string> labels = choice->labels();
            if (state.longValue >= 0 && static_cast<size_t>(state.longValue) < labels.size())
                return satr(labels[static_cast<size_t>(state.longValue)]);
        }
        return QString::number(state.longValue);
    }
    case SettingState::Bool:
        return state.boolValue ? tr("on") : tr("off");
    // Other types read as empty both before and after, so changeText drops them.
    default:
        return QString();
    }
}
