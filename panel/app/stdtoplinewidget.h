#pragma once

#include "base/contentwidgettype.h"
#include "base/itoolbarwidget.h"

#include <QHash>
#include <QList>
#include <QWidget>

class DropDownListWidget;
class GridWidgetCreator;
class IContentWidget;
class InstrumentModel;
class QHBoxLayout;
class QListWidgetItem;
class QPushButton;
class StatusWidget;

// The top line shared by every page but the start page: notification button, add-graph
// button, one button per measurement page, the list of the other pages and Preset.
class StdTopLineWidget : public QWidget, public IToolBarWidget
{
    Q_OBJECT
public:
    static constexpr const char *pageTypeProperty = "ContentWidgetType";
    static constexpr const char *pageTitleProperty = "PageTitle";
    static constexpr const char *pageShortTitleProperty = "PageShortTitle";
    static constexpr int otherPagesListWidth = 180;
    static constexpr int otherPagesListHeight = 220;

    StdTopLineWidget(QWidget *mainWindow, QWidget *parent);

    QWidget *widget() override;
    void setModel(InstrumentModel *model);
    void addContentFrame(IContentWidget *page, bool asOtherPage);
    void onContentWidgetActivated(ContentWidgetType type);
    void showPresetButton(bool show);
    void enableAddGridWidgetButton(bool enable);
    GridWidgetCreator *gridWidgetCreator() const;

    // For the tests and the screenshots: the parts an operator sees.
    QPushButton *pageButton(ContentWidgetType type) const;
    QListWidgetItem *otherPageItem(ContentWidgetType type) const;
    DropDownListWidget *otherPagesList() const;
    QPushButton *otherPagesButton() const;
    QPushButton *presetButton() const;
    StatusWidget *statusWidget() const;

    // Page buttons show their titles while all fit, else the pages' short titles; in a line
    // too narrow for these the current page keeps its short title and the others are cut
    // to fit. A button not showing the whole title has it as tool tip.
    void fitPageButtons();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void changeContentWidget(ContentWidgetType type);
    void presetRequested();

public slots:
    void setMessage(const QString &text);
    void setStopNotice(const QString &text);
    // Hides the model's message once what failed works again; a notice shown since, of
    // anything else, stays for the operator.
    void clearMessage();
    void onContentWidgetTypeChanged(ContentWidgetType newWidgetType, ContentWidgetType previous);
    void showOtherPages();

private:
    void setupWidgets();
    void createControlsWidget();
    QWidget *createPageButtonArea();
    QWidget *createOtherPagesArea();
    QWidget *createPresetArea();
    void onPageButtonClicked();
    void onOtherPageClicked(QListWidgetItem *item);
    enum TitleLevel { WholeTitles, ShortTitles, CutTitles };

    int pageButtonWidth(QPushButton *button, const QString &text) const;
    int pageButtonsWidth(const char *titleProperty) const;
    TitleLevel titleLevelFor(int width) const;
    void cutTitles(QHash<QPushButton *, QString> &texts, int width) const;
    static QString shortestTitle(const QString &title);
    void updatePageButtonAreaMinimum();

    QHBoxLayout *m_pageButtonLayout = nullptr;
    QWidget *m_pageButtonArea = nullptr;
    QWidget *m_otherPagesArea = nullptr;
    StatusWidget *m_statusWidget = nullptr;
    // The model's last message (an error): the one clearMessage takes away.
    QString m_modelMessage;
    QPushButton *m_presetButton = nullptr;
    QPushButton *m_otherPagesButton = nullptr;
    InstrumentModel *m_model = nullptr;
    QWidget *m_mainWindow;
    QHash<int, QPushButton *> m_pageButtons;
    QHash<int, QListWidgetItem *> m_otherPageItems;
    DropDownListWidget *m_otherPagesList = nullptr;
    QList<IContentWidget *> m_pages;
    GridWidgetCreator *m_gridWidgetCreator = nullptr;
    TitleLevel m_titleLevel = WholeTitles;
};
