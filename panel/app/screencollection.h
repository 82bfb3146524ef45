#pragma once

#include "base/contentwidgettype.h"
#include "startpage/istartpagehost.h"

#include <QMap>
#include <QMetaType>
#include <QObject>

class DriveWidget;
class IContentWidget;
class IToolBarWidget;
class InstrumentModel;
#include "schemes/schemeconfiguration.h"
class InstrumentSelectionWidget;
class StdTopLineWidget;
class QFrame;
class QWidget;

namespace Ui {
class MainWindow;
}

// Keeps every page of the main window with its tool bar, owns the one instrument model,
// switches pages and creates the measurement pages at the first switch to one of them.
class ScreenCollection : public QObject, public IStartPageHost
{
    Q_OBJECT
public:
    struct Screen
    {
        IToolBarWidget *toolbar = nullptr;
        IContentWidget *content = nullptr;
    };

    // The measurement pages created at the first switch, in the order of their buttons.
    static QList<ContentWidgetType> pageSet(bool techno, bool networkAnalyser, bool simulator);

    explicit ScreenCollection(QWidget *parent);
    // With a model made elsewhere (tests give one on a scripted engine); the collection
    // owns it either way.
    ScreenCollection(QWidget *parent, InstrumentModel *model);
    ~ScreenCollection() override;

    void init(Ui::MainWindow *form, QWidget *window);

    InstrumentModel *model() const override;
    InstrumentSelectionWidget *instrumentSelectionWidget() const;
    bool isDemo() const;
    bool isTechno() const;
    void setTechno(bool techno);
    ContentWidgetType defaultPage() const override;
    StdTopLineWidget *stdToolbarWidget() const;
    DriveWidget *driveWidget();

    // What the frames show now, and the pages created so far in creation order.
    ContentWidgetType currentType() const;
    QList<ContentWidgetType> pageTypes() const;
    IContentWidget *page(ContentWidgetType type) const;

signals:
    void contentWidgetTypeChanged(ContentWidgetType newWidgetType, ContentWidgetType previousWidgetType);
    void schemeLoadFinished();

public slots:
    void onChangeContentWidgetType(ContentWidgetType type);
    void onPreviousContent();
    void onConfigChanged(const SchemeConfiguration *configuration);
    void onActivateContent();
    // The operator's Preset, unless the page shown holds the instrument.
    void onPreset();

private slots:
    void onModelSchemeLoadFinished();

private:
    // Switches pages one at a time: a page asked for while another switch runs (a click
    // taken in by the event loop the switch runs) is shown once that switch is done, one
    // asked for while a configuration is applied once that is done.
    void setCurrent(ContentWidgetType type);
    void switchTo(ContentWidgetType type);
    void createInstrumentModel();
    void addPage(ContentWidgetType type);
    void bindPage(IContentWidget *page);
    void addInstrumentSelector();
    void createStdToolbar();
    void connectStdToolbar();
    bool setContentWidget(IContentWidget *page);
    void setToolBarWidget(QWidget *widget);
    void setWidgetIntoFrame(QWidget *widget, QFrame *frame);
    void setAvailableGridWidgets(QWidget *widget);
    void alignTopWidgets(IContentWidget *page);
    void fixMinHeight(QWidget *first, QWidget *second);
    void fitSidebarWidth();
    void showSidebar(bool visible);
    void addToCollection(ContentWidgetType type, const Screen &screen);
    void updateDefaultPage();
    // Whether the page shown holds the instrument; if so the operator is told that his request
    // is refused, and why.
    bool refusedWhileInstrumentHeld() const;

    QWidget *m_parent;
    InstrumentModel *m_model;
    DriveWidget *m_driveWidget = nullptr;
    QMap<ContentWidgetType, Screen> m_screens;
    QList<ContentWidgetType> m_creationOrder;
    ContentWidgetType m_requestedType = ContentWidgetTypeNone;
    ContentWidgetType m_previousType = ContentWidgetTypeNone;
    ContentWidgetType m_defaultPage = SpectrumContent;
    StdTopLineWidget *m_topLine = nullptr;
    // The shown page's grid telling the add-graph list what it offers.
    QMetaObject::Connection m_offeredTypes;
    InstrumentSelectionWidget *m_startPage = nullptr;
    Ui::MainWindow *m_form = nullptr;
    QWidget *m_window = nullptr;
    ContentWidgetType m_shownType = ContentWidgetTypeNone;
    ContentWidgetType m_queuedType = ContentWidgetTypeNone;
    // Asked for while the model applied a configuration; shown when it is done.
    ContentWidgetType m_typeAfterConfiguration = ContentWidgetTypeNone;
    bool m_switching = false;
    const SchemeConfiguration *m_configuration = nullptr;
    bool m_pagesCreated = false;
    bool m_techno = false;
};
