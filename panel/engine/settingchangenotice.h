#pragma once

#include "measureCore.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What the operator is told of the settings the program set otherwise than he asked: stored
// values the setting rules changed as they were applied, and the settings an edit changed
// with it (a span narrowed by a centre beyond the band's edge). All of one cause go into one
// notice, each setting with what it was and what it is now.
class SettingChangeNotice
{
    Q_DECLARE_TR_FUNCTIONS(SettingChangeNotice)

public:
    struct Change
    {
        // The setting as the engine holds it now: its name, unit and labels, and its value.
        signalAnalyzer::SettingHolder now;
        signalAnalyzer::SettingState before;
    };
    using Describe = std::function<signalAnalyzer::SettingHolder(const signalAnalyzer::ChannelSetting &)>;

    // The stored settings the engine holds otherwise than stored, those the operator can edit,
    // described (and read now) by describe.
    static QList<Change> storedChanges(const signalAnalyzer::ProducerConfig &stored,
                                       const signalAnalyzer::ProducerConfig &now, const Describe &describe);
    // The notice of stored values applied otherwise; empty when none reads otherwise.
    static QString storedText(const QList<Change> &changes);
    // The notice of an edit of the setting to the value written, with the settings it changed;
    // empty when none reads otherwise than the operator asked.
    static QString editText(const signalAnalyzer::SettingHolder &edited,
                            const signalAnalyzer::SettingState &written, const QList<Change> &changes);
    // The band is one quantity seen as start and stop or as centre and span: an edit of one of
    // a pair moves the other pair with it by its definition, not as a rule of the engine's.
    static bool followsFrom(const QString &edited, const QString &other);
    // The other half of the pair the setting belongs to (start and stop, centre and span);
    // empty for a setting of no pair.
    static QString partnerOf(const QString &name);
    // Shown on the status line, kept until the operator closes it.
    static void tell(const QString &text);

    // "frequency span: 10 MHz → 10 kHz"; empty when both values read alike.
    static QString changeText(const Change &change);
    // The texts of the changes that read otherwise, in their order.
    static QStringList changeTexts(const QList<Change> &changes);
    // The value as the controls show it: a number with its unit's prefix, a label, on or off.
    static QString valueText(const signalAnalyzer::Setting &setting,
                             const signalAnalyzer::SettingState &state);
};
