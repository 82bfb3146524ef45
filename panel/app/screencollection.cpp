#include "app/screencollection.h"

#include "app/screenfactory.h"
#include "app/stdtoplinewidget.h"
#include "base/icontentwidget.h"
#include "base/itoolbarwidget.h"
#include "calibration/calibrationproblemtext.h"
#include "controls/collapsepanetitle.h"
#include "controls/drivewidget.h"
#include "controls/foldingwidget.h"
#include "controls/statuswidget.h"
#include "engine/instrumentmodel.h"
#include "pages/grid_view.h"
#include "pages/grid_widget_creator.h"
#include "pages/grid_widget_factory.h"
#include "startpage/instrumentselectiontoolbarwidget.h"
#include "startpage/instrumentselectionwidget.h"
#include "ui_mainwindow.h"

#include <logger.h>
#include <panelsettingsutils.h>

#include <QCoreApplication>
#include <QLayout>
#include <QProgressBar>
#include <QStyle>

#include <stdexcept>
#include <utility>

namespace {

// The side bar's least width, at which the titles of the settings folders stay whole.
constexpr int sidebarLeastWidth = 256;
// How long the notice of a refused page switch or preset stays.
constexpr int heldNoticeMs = 10000;

// Brings the layouts under root up to date at once, the innermost first, so that root's
// size hints count what it holds now. A layout recomputes on its layout request only while
// its widget is visible: the side bar is still hidden when it is filled after a page without
// one (the start page, the settings page), and would report the sizes of that page.
void updateLayouts(QWidget *root)
{
    const QList<QWidget *> inner = root->findChildren<QWidget *>();
    // Each widget comes after its ancestors in that list.
    for (auto it = inner.crbegin(); it != inner.crend(); ++it) {
        if (QLayout *layout = (*it)->layout())
            layout->activate();
    }
    if (root->layout())
        root->layout()->activate();
}

} // namespace

ScreenCollection::ScreenCollection(QWidget *parent) : ScreenCollection(parent, new InstrumentModel(parent)) {}

ScreenCollection::ScreenCollection(QWidget *parent, InstrumentModel *model)
    : QObject(nullptr), m_parent(parent), m_model(model)
{
    // The default page is settled from the configured scheme before anyone hears of it.
    connect(m_model, &InstrumentModel::schemeLoadFinished, this,
            &ScreenCollection::onModelSchemeLoadFinished);
    // Direct: the model may ask from a calibration worker, and the operator learns of the
    // problems when the model does.
    connect(m_model, &InstrumentModel::calibrationProblemsFound, this, &CalibrationProblemText::tellOperator,
            Qt::DirectConnection);
}

ScreenCollection::~ScreenCollection()
{
    // The pages unsubscribe from the engine as they go, and a configuration still running
    // on the pool is replacing it.
    if (m_model)
        m_model->waitForEngineJobs();
    for (const Screen &screen : qAsConst(m_screens)) {
        if (screen.content)
            screen.content->setModel(nullptr, nullptr);
    }
    // The measurement pages came from the factory and are ours; most are no QObject and
    // have no parent to delete them. Their widgets still live in the window here, which
    // deletes this collection before its children. A page's view goes with it: a grid
    // hands its graphs back to the graph factory, which deletes them below.
    for (auto it = m_screens.cbegin(); it != m_screens.cend(); ++it) {
        if (it.key() != InstrumentSelectionContent)
            delete it.value().content;
    }
    GridWidgetFactory::clearWidgets();
    delete m_model;
}

void ScreenCollection::init(Ui::MainWindow *form, QWidget *window)
{
    m_form = form;
    m_window = window;
    addInstrumentSelector();
    setCurrent(InstrumentSelectionContent);
    createStdToolbar();
}

InstrumentModel *ScreenCollection::model() const
{
    return m_model;
}

InstrumentSelectionWidget *ScreenCollection::instrumentSelectionWidget() const
{
    return m_startPage;
}

bool ScreenCollection::isDemo() const
{
    return m_startPage ? m_startPage->isDemo() : true;
}

bool ScreenCollection::isTechno() const
{
    return m_techno;
}

void ScreenCollection::setTechno(bool techno)
{
    m_techno = techno;
    if (techno)
        Logger::instance().info("TECHNO mode", LOGGER_LOCATION);
}

ContentWidgetType ScreenCollection::defaultPage() const
{
    return m_defaultPage;
}

StdTopLineWidget *ScreenCollection::stdToolbarWidget() const
{
    return m_topLine;
}

DriveWidget *ScreenCollection::driveWidget()
{
    if (!m_driveWidget)
        m_driveWidget = new DriveWidget(m_form ? m_form->contentFrame : m_parent);
    return m_driveWidget;
}

ContentWidgetType ScreenCollection::currentType() const
{
    return m_shownType;
}

QList<ContentWidgetType> ScreenCollection::pageTypes() const
{
    return m_creationOrder;
}

IContentWidget *ScreenCollection::page(ContentWidgetType type) const
{
    return m_screens.value(type).content;
}

void ScreenCollection::onChangeContentWidgetType(ContentWidgetType type)
{
    setCurrent(type);
}

void ScreenCollection::onPreviousContent()
{
    if (m_previousType == ContentWidgetTypeNone)
        return;
    const ContentWidgetType previous = m_previousType;
    m_previousType = ContentWidgetTypeNone;
    setCurrent(previous);
}

void ScreenCollection::onConfigChanged(const SchemeConfiguration *configuration)
{
    m_configuration = configuration;
    m_model->setScheme(configuration);
}

void ScreenCollection::onActivateContent()
{
    if (IContentWidget *shown = page(m_shownType))
        shown->setActive(true);
}

void ScreenCollection::onPreset()
{
    if (!refusedWhileInstrumentHeld())
        m_model->onPreset();
}

bool ScreenCollection::refusedWhileInstrumentHeld() const
{
    const IContentWidget *shown = page(m_shownType);
    if (!shown || !shown->holdsInstrument())
        return false;
    Logger::instance().logUserMessage(tr("A calibration run is under way: stop it, or let it end, before "
                                         "opening another page or pressing Preset."),
                                      LoggerUserMessageType::Warning, heldNoticeMs);
    return true;
}

void ScreenCollection::onModelSchemeLoadFinished()
{
    updateDefaultPage();
    emit schemeLoadFinished();
    // The page the operator asked for while the configuration was applied, once the start
    // page has shown the default one.
    if (m_typeAfterConfiguration != ContentWidgetTypeNone)
        setCurrent(std::exchange(m_typeAfterConfiguration, ContentWidgetTypeNone));
}

void ScreenCollection::updateDefaultPage()
{
    m_defaultPage = (!m_techno && m_model->isVNA()) ? NetworkAnalyzerContent : SpectrumContent;
}

void ScreenCollection::setCurrent(ContentWidgetType type)
{
    if (m_switching) {
        m_queuedType = type;
        return;
    }
    struct SwitchMark
    {
        bool &switching;
        ~SwitchMark() { switching = false; }
    };
    m_switching = true;
    const SwitchMark mark{m_switching};
    switchTo(type);
    while (m_queuedType != ContentWidgetTypeNone) {
        const ContentWidgetType queued = m_queuedType;
        m_queuedType = ContentWidgetTypeNone;
        switchTo(queued);
    }
}

void ScreenCollection::switchTo(ContentWidgetType type)
{
    if (type == ContentWidgetTypeNone)
        return;
    // The engine is being replaced off the GUI thread: a page neither binds to it nor takes
    // its settings before the configuration is done.
    if (m_model->isBusy()) {
        m_typeAfterConfiguration = type;
        return;
    }
    if (type == m_requestedType)
        return;
    if (type != m_shownType && refusedWhileInstrumentHeld()) {
        // The clicked page button stays checked otherwise.
        if (m_topLine)
            m_topLine->onContentWidgetActivated(m_shownType);
        return;
    }
    m_previousType = m_requestedType;
    m_requestedType = type;

    bool createdNow = false;
    if (!m_screens.contains(type)) {
        createdNow = !m_pagesCreated;
        createInstrumentModel();
        if (!m_screens.contains(type)) {
            Logger::instance().critical(tr("can't create screen"), LOGGER_LOCATION);
            return;
        }
    }
    const Screen screen = m_screens.value(type);
    if (!setContentWidget(screen.content))
        return;
    if (screen.toolbar)
        setToolBarWidget(screen.toolbar->widget());
    if (createdNow)
        alignTopWidgets(screen.content);
    showSidebar(screen.content->settingsWidget() != nullptr);
    setAvailableGridWidgets(screen.content->widget());
    emit contentWidgetTypeChanged(m_requestedType, m_previousType);
    m_model->setContentWidget(m_requestedType);
}

void ScreenCollection::createInstrumentModel()
{
    if (m_pagesCreated)
        return;
    m_pagesCreated = true;

    for (const Screen &screen : qAsConst(m_screens))
        bindPage(screen.content);
    connectStdToolbar();

    connect(m_model, &InstrumentModel::idMessage, m_window, &QWidget::setWindowTitle);
    if (m_startPage) {
        connect(m_model, &InstrumentModel::saveDeviceSettings, m_startPage,
                &InstrumentSelectionWidget::onSaveDeviceSettings);
        connect(m_startPage, &InstrumentSelectionWidget::saveSchemes, m_model,
                &InstrumentModel::onSaveSchemes);
    }
    connect(m_model, &InstrumentModel::activateContent, this, &ScreenCollection::onActivateContent);
    if (m_form)
        connect(m_model, &InstrumentModel::progressTick, m_form->progressBar, &QProgressBar::setValue);

    updateDefaultPage();

    for (ContentWidgetType type : pageSet(m_techno, m_model->isVNA(), m_model->isSimulator()))
        addPage(type);

    m_model->onSchemeChanged();
}

QList<ContentWidgetType> ScreenCollection::pageSet(bool techno, bool networkAnalyser, bool simulator)
{
    QList<ContentWidgetType> pages;
    if (techno || !networkAnalyser)
        pages << SpectrumContent << PhaseNoiseContent << ModulationContent << IqContent;
    if (networkAnalyser || simulator) {
        pages << NetworkAnalyzerContent;
        if (!techno && networkAnalyser)
            pages << IqContent;
    }
    pages << CalibrationContent << SettingsContent;
    return pages;
}

void ScreenCollection::addPage(ContentWidgetType type)
{
    IContentWidget *page = ScreenFactory::createScreen(type, m_parent);
    if (!page)
        throw std::invalid_argument("content type is not registered");
    Screen screen;
    screen.content = page;
    screen.toolbar = page->toolbar();
    if (!screen.toolbar && m_topLine) {
        m_topLine->addContentFrame(page, type == SettingsContent || type == CalibrationContent);
        setAvailableGridWidgets(page->widget());
        screen.toolbar = m_topLine;
    }
    if (m_model)
        bindPage(page);
    addToCollection(page->contentWidgetType(), screen);
}

void ScreenCollection::bindPage(IContentWidget *page)
{
    driveWidget()->setModel(m_model);
    page->setModel(m_model, driveWidget());
}

void ScreenCollection::addInstrumentSelector()
{
    QWidget *frame = m_form ? static_cast<QWidget *>(m_form->contentFrame) : m_parent;
    m_startPage = new InstrumentSelectionWidget(this, frame);
    auto *toolbar = new InstrumentSelectionToolBarWidget(m_window, frame);
    addToCollection(InstrumentSelectionContent, Screen{toolbar, m_startPage});

    connect(m_startPage, &InstrumentSelectionWidget::setPreviousContent, this,
            &ScreenCollection::onPreviousContent);
    connect(this, &ScreenCollection::schemeLoadFinished, m_startPage,
            &InstrumentSelectionWidget::onInstrumentsInitialized);
    connect(m_startPage, &InstrumentSelectionWidget::schemeConfigurationChanged, this,
            &ScreenCollection::onConfigChanged);
    connect(this, &ScreenCollection::contentWidgetTypeChanged, toolbar,
            &InstrumentSelectionToolBarWidget::onContentWidgetTypeChanged, Qt::QueuedConnection);
    connect(m_startPage, &InstrumentSelectionWidget::changeContentWidget, this,
            &ScreenCollection::onChangeContentWidgetType);
    connect(m_startPage, &InstrumentSelectionWidget::changeHeaderText, toolbar,
            &InstrumentSelectionToolBarWidget::onChangeHeaderText);
    toolbar->onChangeHeaderText(m_startPage->headerText());
}

void ScreenCollection::createStdToolbar()
{
    if (m_topLine)
        return;
    m_topLine =
        new StdTopLineWidget(m_window, m_form ? static_cast<QWidget *>(m_form->centralFrame) : m_parent);
    m_topLine->addContentFrame(m_startPage, true);
    // Notices open at the free lower end of the side bar where a page has one, off the
    // readings along the bottom of the page.
    if (m_form)
        m_topLine->statusWidget()->setMessageArea(m_form->settingsFrame);
    connect(m_topLine, &StdTopLineWidget::changeContentWidget, this,
            &ScreenCollection::onChangeContentWidgetType);
    connect(m_topLine, &StdTopLineWidget::presetRequested, this, &ScreenCollection::onPreset);
    connect(this, &ScreenCollection::contentWidgetTypeChanged, m_topLine,
            &StdTopLineWidget::onContentWidgetTypeChanged);
    connectStdToolbar();
}

void ScreenCollection::connectStdToolbar()
{
    if (m_topLine)
        m_topLine->setModel(m_model);
}

bool ScreenCollection::setContentWidget(IContentWidget *page)
{
    if (!page || !page->widget() || page->contentWidgetType() == m_shownType)
        return false;
    if (IContentWidget *shown = m_screens.value(m_shownType).content)
        shown->setActive(false);
    if (m_form) {
        setWidgetIntoFrame(page->widget(), m_form->contentFrame);
        QWidget *topRight = page->topRightWidget();
        setWidgetIntoFrame(topRight, m_form->sidebarTopFrame);
        if (topRight) {
            // Measured at once: a turn of the event loop here would paint the window half
            // switched (the new page under the old top line, without its side bar).
            updateLayouts(topRight);
            const QMargins margins = m_form->sidebarTopFrame->layout()->contentsMargins();
            m_form->sidebarTopFrame->setMinimumHeight(topRight->minimumSizeHint().height() + margins.top() +
                                                      margins.bottom());
        }
        setWidgetIntoFrame(page->settingsWidget(), m_form->settingsFrame);
        fitSidebarWidth();
    }
    if (m_topLine) {
        m_topLine->onContentWidgetActivated(page->contentWidgetType());
        m_topLine->showPresetButton(page->showPresetButton());
        m_topLine->enableAddGridWidgetButton(page->useGridView());
    }
    page->setActive(true);
    m_shownType = page->contentWidgetType();
    return true;
}

void ScreenCollection::setToolBarWidget(QWidget *widget)
{
    if (widget && m_form)
        setWidgetIntoFrame(widget, m_form->centralTopFrame);
}

void ScreenCollection::setWidgetIntoFrame(QWidget *widget, QFrame *frame)
{
    if (!frame || !frame->layout())
        return;
    PanelSettingsUtils::clearLayout(frame->layout());
    if (!widget)
        return;
    widget->setParent(frame);
    frame->layout()->addWidget(widget);
    widget->show();
}

void ScreenCollection::setAvailableGridWidgets(QWidget *widget)
{
    auto *gridView = qobject_cast<GridView *>(widget);
    if (!gridView || !m_topLine)
        return;
    GridWidgetCreator *creator = m_topLine->gridWidgetCreator();
    if (!creator)
        return;
    disconnect(creator, nullptr, nullptr, nullptr);
    connect(creator, &GridWidgetCreator::gridWidgetCreationRequested, gridView,
            &GridView::onAddGridWidgetClicked);
    // A full grid takes no further graph: the list then offers none.
    disconnect(m_offeredTypes);
    m_offeredTypes = connect(gridView, &GridView::offeredWidgetTypesUpdated, creator,
                             &GridWidgetCreator::setAvailableGridWidgets);
    creator->setAvailableGridWidgets(gridView->offeredWidgetTypes());
}

void ScreenCollection::alignTopWidgets(IContentWidget *page)
{
    QWidget *topRight = page->topRightWidget();
    if (!topRight)
        return;
    QWidget *toolbarWidget = page->toolbar() ? page->toolbar()->widget() : m_topLine;
    if (!toolbarWidget)
        return;
    fixMinHeight(toolbarWidget->parentWidget(), topRight->parentWidget());
}

void ScreenCollection::fixMinHeight(QWidget *first, QWidget *second)
{
    if (!first || !second)
        return;
    const int height = qMax(first->minimumSizeHint().height(), second->minimumSizeHint().height());
    first->setMinimumHeight(height);
    second->setMinimumHeight(height);
}

namespace {

// The side bar's width at which a folder's title reads whole: the panel may sit in a scroll
// area, whose own least width leaves the titles out. The title stands with the same margin on
// either side, and the scroll bar may take its room on the right.
int wholeTitleWidth(QWidget *sidebar, FoldingWidget *folder)
{
    QWidget *title = folder->title();
    const int margin = qMax(0, title->mapTo(sidebar, QPoint(0, 0)).x());
    const int scrollBar = sidebar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sidebar);
    return title->sizeHint().width() + 2 * margin + scrollBar;
}

} // namespace

void ScreenCollection::fitSidebarWidth()
{
    // As wide as the page's side-bar controls need with any one settings folder open, and
    // never below a width at which the titles of the folders stay whole; the page takes
    // the rest of the window. Opening a folder then never widens the side bar (which would
    // move the page and its buttons).
    QFrame *sidebar = m_form->sidebarFrame;
    // A folder shown for the measure lays out every visible widget above it, the window
    // too, which would grow to the side bar's height with that folder open and stay so.
    QLayout *windowLayout = sidebar->window()->layout();
    const bool windowLaidOut = windowLayout && windowLayout->isEnabled();
    if (windowLaidOut)
        windowLayout->setEnabled(false);
    sidebar->setMinimumWidth(0);
    sidebar->setMaximumWidth(QWIDGETSIZE_MAX);
    updateLayouts(sidebar);
    int needed = sidebar->minimumSizeHint().width();
    for (FoldingWidget *folder : sidebar->findChildren<FoldingWidget *>()) {
        // Other pages' panels stay in the frame, hidden.
        QWidget *contents = folder->contentsWidget();
        if (!folder->isVisibleTo(sidebar))
            continue;
        needed = qMax(needed, wholeTitleWidth(sidebar, folder));
        if (!contents->isHidden())
            continue;
        // Opened for the measure only: nothing is painted before it closes again.
        contents->show();
        updateLayouts(sidebar);
        needed = qMax(needed, sidebar->minimumSizeHint().width());
        contents->hide();
    }
    updateLayouts(sidebar);
    if (windowLaidOut)
        windowLayout->setEnabled(true);
    // Held at that width while the page is shown: a control that shows up later (a note
    // under a folder's fields) wraps or narrows instead of widening the side bar.
    sidebar->setFixedWidth(qMax(sidebarLeastWidth, needed));
}

void ScreenCollection::showSidebar(bool visible)
{
    if (m_form)
        m_form->sidebarFrame->setVisible(visible);
}

void ScreenCollection::addToCollection(ContentWidgetType type, const Screen &screen)
{
    if (!m_screens.contains(type))
        m_creationOrder.append(type);
    m_screens.insert(type, screen);
}
