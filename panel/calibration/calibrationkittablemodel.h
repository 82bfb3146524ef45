/*
 * Declares the model behind the kit view: a table of one kit's standards, with a nested list model
 * over the vector of kits. The outer model owns that vector, the working copy and the two change
 * flags; the nested one refers to the vector and reports its row changes to the views. What the
 * buttons may do is worked out from the flags and the current index, and setButtonsState tells the
 * view to ask again.
 */
#pragma once

#include "base/iserializable.h"
#include "base/storedfileroad.h"
#include "calibration/calibrationkit.h"
#include "collectionfromjsonloader.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>

// The standards of the kit being edited (four rows: connector, file, "select") with the
// editing rules of the kit view, and the list of kits kept in "calibration_kits.json".
class CalibrationKitTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The kits, the last row always the "new kit" row a new kit is made from.
    class CalibrationKitListModel : public QAbstractTableModel, public ISerializable
    {
    public:
        // Keeps a reference to kits, so the vector must live as long as the model is used.
        CalibrationKitListModel(std::vector<CalibrationKit> &kits, QObject *parent);

        int rowCount(const QModelIndex &parent = QModelIndex()) const override;
        int columnCount(const QModelIndex &parent = QModelIndex()) const override;
        QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
        QVariant headerData(int section, Qt::Orientation orientation,
                            int role = Qt::DisplayRole) const override;
        bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
        Qt::ItemFlags flags(const QModelIndex &index) const override;

        void appendRow();
        void updateRow(int row);
        void onCancel(const std::vector<CalibrationKit> &savedKits);
        bool addKit(const CalibrationKit &kit);

        QHash<QString, QVariant> serialize() const override;
        bool deserialize(const QHash<QString, QVariant> &hash) override;
        bool deserializeValue(const QString &key, const QVariant &value) override;
        QString serializableObjectName() const override { return QStringLiteral("CalibrationKitTable"); }
        QString serializableClassName() const override { return QStringLiteral("KitTables"); }

    private:
        std::vector<CalibrationKit> &m_kits;
    };

    explicit CalibrationKitTableModel(QObject *parent = nullptr);

    // Copied into each new kit; its size is also the number of rows in the table.
    static const std::vector<CalibrationKit::ConnectionInfo> _defaultConnections;
    static CalibrationKit defaultKit();
    static bool isDefaultKit(const CalibrationKit &kit);
    static bool validateKit(const CalibrationKit &kit);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    bool currentKitChanged() const { return m_edited || m_removed; }
    // The last row is the placeholder: with 3 kits it is index 2.
    bool currentKitEmpty() const { return m_currentIndex + 1 == static_cast<int>(m_kits.size()); }
    bool selectButtonVisible() const { return !currentKitChanged() && !currentKitEmpty(); }
    // An edited placeholder can be saved once it has a name other than "new kit".
    bool saveButtonVisible() const { return currentKitChanged() && !isDefaultKit(m_current); }
    // A pending removal does not block a change of kit; an open edit does.
    bool canChangeKit() const { return !m_edited; }

    void setCalibrationKitPath(const QString &folder) { m_folder = folder; }
    QString configurationFile() const;
    // The name of the kits' file in its folder (the calibrations folder unless the operator
    // chose another one in this run).
    static constexpr const char *fileName = "calibration_kits.json";
    CalibrationKitListModel *listModel() const { return m_list; }
    int currentKitIndex() const { return m_currentIndex; }
    const CalibrationKit &currentKit() const { return m_current; }
    const std::vector<CalibrationKit> &kits() const { return m_kits; }

signals:
    void kitSelected(CalibrationKit kit);
    void cancel();
    void setButtonsState();
    void kitNameChanged(const QString &name);
    // A request to the view's selection model, not a report that the row has changed.
    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command);

public slots:
    void activate();
    void selectKit(int row);
    void onKitIndexChanged(const QModelIndex &index, const QModelIndex &previous);
    void setCurrentKit(int index);
    void onKitNameChanged(const QString &name);
    void setCurrentKitChanged(bool changed);
    void onSelectFile(const QModelIndex &index);
    void onSave();
    void onCancel();
    void onSelectKit();
    void removeKit(int row);
    void addEmptyKit();

protected:
    // The Touchstone file of a standard; empty when cancelled. Tests answer it.
    virtual QString chooseKitFile();

private:
    bool saveToFile();
    void loadFromFile();
    void keepUnreadFile(const StoredFileRoad::Reading &reading);

    std::vector<CalibrationKit> m_kits;
    // The kits as last loaded, saved or selected; onCancel() restores them after a removal.
    std::vector<CalibrationKit> m_savedKits;
    // The row m_current was copied from and onSave() writes back to.
    int m_currentIndex = 0;
    // The working copy: edits stay here until saved, so m_kits keeps the earlier values for
    // Cancel.
    CalibrationKit m_current;
    CalibrationKitListModel *m_list = nullptr;
    // The working copy differs from its row by a name or a file. Kept apart from m_removed because
    // Cancel undoes the two in different ways.
    bool m_edited = false;
    bool m_removed = false;
    // Start folder of the file dialog and home of the kits' file; picking a file changes it.
    QString m_folder;
    int m_columns = 3;
};
