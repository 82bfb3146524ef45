/*
 * Lays out the kit view and ties its controls to the kit model. Clicks and typed names go straight
 * to the model's slots; the model answers with signals that set the name field, move the list's
 * selection and have the buttons refreshed. The widget keeps no editing state of its own: it asks
 * the model what may be shown. setModel() has to run before the controls do anything.
 */
#include "calibration/calibrationkitwidget.h"

#include "base/iconprovider.h"
#include "calibration/calibrationkittablemodel.h"
#include "controls/pushbuttonitemdelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

CalibrationKitWidget::CalibrationKitWidget(QWidget *parent)
    : QWidget(parent), m_name(new QLineEdit(this)), m_list(new QTableView(this)),
      m_table(new QTableView(this)), m_select(new QPushButton(tr("Select"), this)),
      m_save(new QPushButton(tr("Save"), this)), m_cancel(new QPushButton(tr("Cancel"), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *nameRow = new QHBoxLayout;
    auto *caption = new QLabel(tr("Calibration kit"), this);
    caption->setObjectName(QStringLiteral("Calibrationkit"));
    m_name->setObjectName(QStringLiteral("kitName"));
    m_name->setPlaceholderText(tr("enter calibration kit name"));
    nameRow->addWidget(caption);
    nameRow->addWidget(m_name);
    layout->addLayout(nameRow);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    m_list->setObjectName(QStringLiteral("kitList"));
    m_list->setMaximumWidth(200);
    splitter->addWidget(m_list);
    auto *right = new QWidget(splitter);
    right->setObjectName(QStringLiteral("layoutWidget"));
    auto *rightLayout = new QVBoxLayout(right);
    m_table->setObjectName(QStringLiteral("kitTable"));
    rightLayout->addWidget(m_table);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_select->setObjectName(QStringLiteral("selectButton"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(m_select);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    rightLayout->addLayout(buttons);
    splitter->addWidget(right);
    layout->addWidget(splitter);

    // Save and Select stay hidden until the model's first setButtonsState; Cancel is there from
    // the start.
    m_save->hide();
    m_select->hide();
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionsClickable(false);
    m_list->verticalHeader()->hide();
    // Lets a single click or a change of current cell open an editor. The model marks just the
    // button column as editable, so names are not edited in the list.
    m_list->setEditTriggers(QAbstractItemView::AllEditTriggers);
    auto *remove = new PushButtonItemDelegate(this);
    remove->setIcon(IconProvider::instance()->getIcon(QStringLiteral("close_dimmed.svg")), QSize());
    connect(remove, &PushButtonItemDelegate::buttonClickedAtRow, this,
            &CalibrationKitWidget::onRemoveKitClicked);
    m_list->setItemDelegateForColumn(1, remove);
    m_list->horizontalHeader()->setSectionsClickable(false);
}

void CalibrationKitWidget::setModel(CalibrationKitTableModel *model)
{
    m_model = model;
    if (!model)
        return;
    // The models come first: header sections exist only once a model supplies columns, and
    // setModel() on a view creates the selection model connected below.
    m_list->setModel(model->listModel());
    m_table->setModel(model);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_list->horizontalHeader()->resizeSection(1, 30);
    m_list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    connect(m_cancel, &QPushButton::clicked, model, &CalibrationKitTableModel::onCancel);
    connect(m_save, &QPushButton::clicked, model, &CalibrationKitTableModel::onSave);
    connect(m_select, &QPushButton::clicked, model, &CalibrationKitTableModel::onSelectKit);
    connect(m_table, &QTableView::clicked, model, &CalibrationKitTableModel::onSelectFile);
    // textEdited reports typing alone. The setText() that answers kitNameChanged does not raise
    // it, so loading a kit is not taken for an edit.
    connect(m_name, &QLineEdit::textEdited, model, &CalibrationKitTableModel::onKitNameChanged);
    connect(model, &CalibrationKitTableModel::kitNameChanged, m_name, &QLineEdit::setText);
    // The two selection connections close the loop: the model's request moves the current index,
    // and that move loads the kit.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, model,
            &CalibrationKitTableModel::onKitIndexChanged);
    connect(model, &CalibrationKitTableModel::setCurrentIndex, m_list->selectionModel(),
            qOverload<const QModelIndex &, QItemSelectionModel::SelectionFlags>(
                &QItemSelectionModel::setCurrentIndex));
    connect(model, &CalibrationKitTableModel::setButtonsState, this, &CalibrationKitWidget::onSetButtonState);
}

void CalibrationKitWidget::onSetButtonState()
{
    if (!m_model)
        return;
    m_save->setVisible(m_model->saveButtonVisible());
    m_select->setVisible(m_model->selectButtonVisible());
    // During an edit rows cannot be selected, in step with the model, which ignores a change of
    // kit until the edit is saved or cancelled.
    m_list->setSelectionMode(m_model->canChangeKit() ? QAbstractItemView::SingleSelection
                                                     : QAbstractItemView::NoSelection);
}

void CalibrationKitWidget::onRemoveKitClicked(int row)
{
    // The removal changes the list in memory; the file follows when the operator saves.
    if (m_model)
        m_model->removeKit(row);
}
