#pragma once

#include "schemes/instrumentselectiondata.h"

#include <QObject>
#include <QPointer>
#include <QString>

class IInstrument;
class IInstrumentScheme;
class IPrimaryInstrument;
class SchemeConfiguration;

// Decides where a found instrument goes on the schemes of the current configuration,
// performs the replacement and puts placeholders back when an instrument leaves a scheme.
// Keeps the operator's one selected tile.
class InstrumentSelector : public QObject
{
    Q_OBJECT

public:
    static InstrumentSelector *instance();

    void setCurrentScheme(SchemeConfiguration *config);
    SchemeConfiguration *currentScheme() const;
    IInstrument *selectedSchemeInstrument() const { return m_selectedSchemeInstrument; }
    InstrumentSelectionData selectionData() const { return m_selectionData; }

public slots:
    void onInstrumentWidgetSelectionChanged(bool isSelected, int widgetId);
    void onInstrumentWidgetDeletionRequested(int widgetId, bool replaceWithPlaceholder);
    // Answers whether the instrument was placed.
    bool onFoundInstrumentSelected(int instrId, bool selectedByUser);
    void replaceInstrumentWithPlaceholder(int instrId);

signals:
    void schemeInstrumentSelected(int selectedInstrId, bool isSelected);
    void deselectTableInstrument(bool deselected);
    void removeInstrFromFoundInstrumentsTable(int instrId);
    void schemeDeletionRequested(int schemeId, bool withoutRequest);
    void autoChangeCurrentConfigName(QString newName);

private:
    InstrumentSelector() = default;

    bool performInstrumentReplacement(IInstrument *instr, bool selectedByUser);
    // Answers the displaced instrument; sets placed when the instrument now stands on a scheme.
    IInstrument *replaceSchemeInstrument(IInstrument *instr, bool selectedByUser, int &schemeId,
                                         bool &placed);
    IInstrument *replacePrimary(IPrimaryInstrument *primary, IInstrumentScheme *scheme, bool selectedByUser,
                                bool &placed);
    IInstrumentScheme *findSelectedInstrumentScheme(IInstrument *instr);
    bool findPlaceOnScheme(IInstrument *instr, IInstrumentScheme *scheme);
    bool checkSelectionParameters() const;
    IInstrumentScheme *getInstrumentScheme(int schemeId) const;
    void clearInstrumentSelection(bool notify);
    void deselectInstrumentsWidgets(int widgetId);
    void instrumentCleared(IInstrument *instr);
    void replaceInstrWithPlaceholder(IInstrument *instr, bool keepDescription, int instrChan);
    void replaceInstrWithPlaceholderForChan(IInstrument *instr, bool keepDescription, int instrChan);
    void replacePrimaryInstrWithPlaceholder(IPrimaryInstrument *primary);

    QPointer<SchemeConfiguration> m_config;
    IInstrument *m_selectedSchemeInstrument = nullptr;
    InstrumentSelectionData m_selectionData;
    bool m_deselectingTiles = false;
};
