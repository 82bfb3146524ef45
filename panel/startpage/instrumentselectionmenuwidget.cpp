#include "startpage/instrumentselectionmenuwidget.h"

#include "base/printablename.h"
#include "ui_instrumentselectionmenuwidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>

#include <logger.h>

namespace {
const char *const configNameProperty = "scheme_config_name";
const QString panelVersion = QStringLiteral("1.0.0");
constexpr int invalidNameNoticeMs = 10000;
// Rows given their entries either side of those in view, at least: a short list has all of them.
constexpr int entriesBesideTheView = 32;
} // namespace

InstrumentSelectionMenuWidget::InstrumentSelectionMenuWidget(QWidget *parent)
    : QWidget(parent), m_ui(new Ui::InstrumentSelectionMenuWidget)
{
    m_ui->setupUi(this);
    connect(m_ui->createNewConfig_pushButton, &QPushButton::clicked, this,
            &InstrumentSelectionMenuWidget::createNewConfigClicked);
    connect(m_ui->availableSchemes_listWidget, &QListWidget::currentItemChanged, this,
            &InstrumentSelectionMenuWidget::onCurrentItemChanged);
    connect(m_ui->configName_lineEdit, &QLineEdit::editingFinished, this,
            &InstrumentSelectionMenuWidget::onNameEditingFinished);
    connect(m_ui->demo_checkBox, &QCheckBox::toggled, this, &InstrumentSelectionMenuWidget::isDemoChanged);
    QListWidget *list = m_ui->availableSchemes_listWidget;
    // Every row is as high as the first: the list lays out thousands of rows at once.
    list->setUniformItemSizes(true);
    QScrollBar *scrollBar = list->verticalScrollBar();
    connect(scrollBar, &QScrollBar::valueChanged, this, &InstrumentSelectionMenuWidget::updateEntriesInView);
    connect(scrollBar, &QScrollBar::rangeChanged, this, &InstrumentSelectionMenuWidget::updateEntriesInView);
    list->viewport()->installEventFilter(this);
    m_ui->panelVersion_label->setText(tr("v %1").arg(panelVersion));
}

InstrumentSelectionMenuWidget::~InstrumentSelectionMenuWidget()
{
    delete m_ui;
}

void InstrumentSelectionMenuWidget::addConfigName(const QString &name)
{
    addConfigNames({name});
}

// The rows come in one insertion, then the rows in view get their entries: a row inserted alone
// laid out the entries of every row before it, and an entry for each of thousands of rows held
// the window for seconds.
void InstrumentSelectionMenuWidget::addConfigNames(const QStringList &names)
{
    QListWidget *list = m_ui->availableSchemes_listWidget;
    const int first = list->count();
    QStringList rows;
    rows.reserve(names.size());
    for (int i = 0; i < names.size(); ++i)
        rows.append(QString());
    {
        // The rows get their entries once they have their names.
        const QScopedValueRollback<bool> filling(m_fillingRows, true);
        list->addItems(rows);
        for (int i = 0; i < names.size(); ++i) {
            QListWidgetItem *item = list->item(first + i);
            item->setData(Qt::UserRole, names.at(i));
            m_entries.insert(names.at(i), item);
        }
        measureRows();
        // Laid out now, so that the rows in view are known before the list is painted.
        list->doItemsLayout();
    }
    updateEntriesInView();
}

void InstrumentSelectionMenuWidget::clearSchemeNames()
{
    m_ui->availableSchemes_listWidget->clear();
    m_entries.clear();
    m_rowSize = QSize();
    m_entriesFrom = m_entriesTo = 0;
}

void InstrumentSelectionMenuWidget::setDemo(bool)
{
    m_ui->demo_checkBox->setChecked(true);
    m_ui->demo_checkBox->setEnabled(false);
}

bool InstrumentSelectionMenuWidget::isDemo() const
{
    return m_ui->demo_checkBox->isChecked();
}

void InstrumentSelectionMenuWidget::setInteractablesEnabled(bool enabled)
{
    m_ui->availableSchemes_listWidget->setEnabled(enabled);
    m_ui->createNewConfig_pushButton->setEnabled(enabled);
    m_ui->configName_lineEdit->setReadOnly(!enabled);
}

void InstrumentSelectionMenuWidget::setCurrentConfigName(const QString &name)
{
    // A name read from a file may hold control characters: they are shown escaped, never raw.
    if (m_ui->configName_lineEdit->text() == printableName(name) && m_currentName == name)
        return;
    m_ui->configName_lineEdit->setText(printableName(name));
    m_currentName = name;
    if (QListWidgetItem *entry = m_entries.value(name))
        m_ui->availableSchemes_listWidget->setCurrentItem(entry);
}

void InstrumentSelectionMenuWidget::onNewConfigNameInvalid(const QString &name)
{
    Logger::instance().logUserMessage(
        tr("New config name: %1 - is invalid! Please choose another config name").arg(printableName(name)),
        LoggerUserMessageType::Warning, invalidNameNoticeMs, QString());
    setCurrentConfigName(m_previousName);
}

void InstrumentSelectionMenuWidget::onNewConfigNameTooLong(const QString &name, int nameBytes,
                                                           int longestBytes)
{
    Logger::instance().logUserMessage(
        tr("New config name: %1 - is too long: its file name takes %2 bytes, and the file system holds at "
           "most %3 (a Latin letter takes one byte, a Cyrillic letter two). Please choose a shorter name")
            .arg(printableName(name))
            .arg(nameBytes)
            .arg(longestBytes),
        LoggerUserMessageType::Warning, invalidNameNoticeMs, QString());
    setCurrentConfigName(m_previousName);
}

void InstrumentSelectionMenuWidget::onConfigNamesListUpdated(const QStringList &configsNames)
{
    if (configsNames.isEmpty())
        return;
    // Rebuilding the list must not read as the operator choosing an entry.
    const QSignalBlocker blocker(m_ui->availableSchemes_listWidget);
    clearSchemeNames();
    addConfigNames(configsNames);
}

void InstrumentSelectionMenuWidget::onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *)
{
    if (!current) {
        Logger::instance().info(QStringLiteral("CurrentItem is nullptr!"), LOGGER_LOCATION);
        return;
    }
    emit configSelected(current->data(Qt::UserRole).toString());
}

void InstrumentSelectionMenuWidget::onNameEditingFinished()
{
    const QString text = m_ui->configName_lineEdit->text();
    if (text == printableName(m_currentName))
        return;
    // A name with control characters (pasted) is refused at entry: it could not be shown.
    if (text != printableName(text)) {
        Logger::instance().logUserMessage(
            tr("New config name: %1 - is invalid! Please choose another config name")
                .arg(printableName(text)),
            LoggerUserMessageType::Warning, invalidNameNoticeMs, QString());
        m_ui->configName_lineEdit->setText(printableName(m_currentName));
        return;
    }
    m_previousName = m_currentName;
    m_currentName = text;
    emit configNameChangedByUser(m_currentName);
}

QWidget *InstrumentSelectionMenuWidget::makeConfigEntry(const QString &name, QWidget *parent)
{
    auto *entry = new QWidget(parent);
    entry->setObjectName(QStringLiteral("ConfigListItemWidget"));
    auto *layout = new QHBoxLayout(entry);
    layout->setContentsMargins(0, 0, 0, 0);
    // Every row is as wide as the list: a long name is cut at the close button, which stays in
    // view, and reads whole in the tool tip.
    auto *label = new QLabel(printableName(name), entry);
    label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
    label->setToolTip(printableName(name));
    layout->addWidget(label, 1);
    auto *closeButton = new QPushButton(entry);
    closeButton->setObjectName(QStringLiteral("CloseButton"));
    closeButton->setProperty(configNameProperty, name);
    layout->addWidget(closeButton, 0);
    connect(closeButton, &QPushButton::clicked, this, &InstrumentSelectionMenuWidget::onDeleteConfigClicked,
            Qt::DirectConnection);
    return entry;
}

void InstrumentSelectionMenuWidget::updateEntriesInView()
{
    if (m_fillingRows)
        return;
    QListWidget *list = m_ui->availableSchemes_listWidget;
    const int count = list->count();
    const int rowHeight = std::max(1, m_rowSize.height());
    const int inView = list->viewport()->height() / rowHeight + 1;
    const int beside = std::max(inView, entriesBesideTheView);
    const QModelIndex top = list->indexAt(QPoint(0, 0));
    const int first = top.isValid() ? top.row() : 0;
    const int from = std::max(0, first - beside);
    const int to = std::min(count, first + inView + beside);
    for (int row = m_entriesFrom; row < std::min(m_entriesTo, count); ++row) {
        if (row >= from && row < to)
            continue;
        QListWidgetItem *item = list->item(row);
        if (QWidget *entry = list->itemWidget(item)) {
            entry->hide();
            list->removeItemWidget(item);
        }
    }
    for (int row = from; row < to; ++row) {
        QListWidgetItem *item = list->item(row);
        if (!list->itemWidget(item))
            list->setItemWidget(item, makeConfigEntry(item->data(Qt::UserRole).toString(), list));
    }
    m_entriesFrom = from;
    m_entriesTo = to;
}

void InstrumentSelectionMenuWidget::measureRows()
{
    QListWidget *list = m_ui->availableSchemes_listWidget;
    if (list->count() == 0)
        return;
    // Without a parent, so that no search of the window's widgets finds it.
    if (!m_measuredEntry)
        m_measuredEntry.reset(makeConfigEntry(QStringLiteral("Mg"), nullptr));
    // Polished again after a change of theme: the size follows the entries' font and button.
    m_measuredEntry->ensurePolished();
    m_rowSize = m_measuredEntry->sizeHint();
    list->item(0)->setSizeHint(m_rowSize);
}

bool InstrumentSelectionMenuWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->availableSchemes_listWidget->viewport() && event->type() == QEvent::Resize)
        updateEntriesInView();
    return QWidget::eventFilter(watched, event);
}

void InstrumentSelectionMenuWidget::onDeleteConfigClicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button) {
        Logger::instance().critical(QStringLiteral("deleteConfigButton is nullptr!"), LOGGER_LOCATION);
        return;
    }
    const QString name = button->property(configNameProperty).toString();
    if (confirmDeletion(name))
        emit configDeletionRequested(name);
}

bool InstrumentSelectionMenuWidget::confirmDeletion(const QString &name)
{
    // The configuration goes with its file, and nothing brings either back: one stray click
    // on the small button must not do that.
    const auto answer =
        QMessageBox::question(window(), tr("Delete configuration"),
                              tr("Delete the configuration \"%1\" and its saved file? This cannot be undone.")
                                  .arg(printableName(name)),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}
