#include "startpage/instrumentselectionmenuwidget.h"

#include "base/printablename.h"
#include "ui_instrumentselectionmenuwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QPushButton>

#include <logger.h>

namespace {
const char *const configNameProperty = "scheme_config_name";
const QString panelVersion = QStringLiteral("1.0.0");
constexpr int invalidNameNoticeMs = 10000;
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
    m_ui->panelVersion_label->setText(tr("v %1").arg(panelVersion));
}

InstrumentSelectionMenuWidget::~InstrumentSelectionMenuWidget()
{
    delete m_ui;
}

void InstrumentSelectionMenuWidget::addConfigName(const QString &name)
{
    addConfigsListWidgetItem(name);
}

void InstrumentSelectionMenuWidget::addConfigNames(const QStringList &names)
{
    for (const QString &name : names)
        addConfigsListWidgetItem(name);
}

void InstrumentSelectionMenuWidget::clearSchemeNames()
{
    m_ui->availableSchemes_listWidget->clear();
    m_entries.clear();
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

void InstrumentSelectionMenuWidget::addConfigsListWidgetItem(const QString &name)
{
    QListWidget *list = m_ui->availableSchemes_listWidget;
    auto *entry = new QWidget(list);
    entry->setObjectName(QStringLiteral("ConfigListItemWidget"));
    auto *layout = new QHBoxLayout(entry);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(printableName(name), entry), 1);
    auto *closeButton = new QPushButton(entry);
    closeButton->setObjectName(QStringLiteral("CloseButton"));
    closeButton->setProperty(configNameProperty, name);
    layout->addWidget(closeButton, 0);
    connect(closeButton, &QPushButton::clicked, this, &InstrumentSelectionMenuWidget::onDeleteConfigClicked,
            Qt::DirectConnection);

    auto *item = new QListWidgetItem(list);
    item->setData(Qt::UserRole, name);
    item->setSizeHint(entry->sizeHint());
    list->setItemWidget(item, entry);
    m_entries.insert(name, item);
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
