#pragma once

#include "base/iserializable.h"
#include "plots/curve_data.h"
#include "plots/marker_data.h"
#include "plots/markerplacement.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QModelIndex>
#include <QPointF>

#include <memory>
#include <vector>

class InstrumentModel;
class IPlotData;
class PlotModelInterface;

// The markers of one plot and the peak lists of its curves: carries out the marker
// tool bar's commands, serves the marker table, and on every tick lets the markers
// follow the data. Marker symbols on the plot are addressed by code 2 * slot (the
// marker) and 2 * slot + 1 (a delta marker's reference point). The markers are kept with
// the scheme's device settings under the storage name the graph gives.
class MarkerToolBarModel : public QAbstractTableModel, public ISerializable
{
    Q_OBJECT

public:
    static constexpr int columns = 3;
    static constexpr int minimumRows = 3;

    explicit MarkerToolBarModel(PlotModelInterface *plotModel);
    ~MarkerToolBarModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    int markersCount() const { return m_markerCount; }
    int activeMarkerIndex() const { return m_activeMarker; }
    bool hasActiveMarker() const;
    bool isMarkerShown() const;
    bool isMarkerDistance() const;
    bool isConnectedToPeak() const;
    bool usePeaks() const { return m_usePeaks; }
    bool isTableShown() const { return m_tableShown; }
    InstrumentModel *instrumentModel() const;
    int getMarkersCount() const;
    int getPrevMarkerIndex(int slot) const;
    int getNextMarkerIndex(int slot) const;
    MarkerData &activeMarker();
    const MarkerData &activeMarker() const;
    const std::vector<MarkerData> &markers() const { return m_markers; }
    const QHash<int, CurveData> &curves() const { return m_curves; }
    int tableIndexToMarkerIndex(int row) const;
    int markerIndexToTableIndex(int slot) const;
    // The row's marker is a delta marker: its place reads, and is typed, as an offset from
    // its reference, either way.
    bool isDeltaRow(int row) const;

    void setUsePeaks(bool use) { m_usePeaks = use; }
    void setPeakSubscriptionName(const QString &name) { m_peakSubscriptionName = name; }
    void addCurve(int channel, IPlotData *plotData, bool enablePeaks);
    void removeCurve(int channel);
    void subscribePeak(int channel, bool enable);
    void unsubscribePeak(int channel);
    void setActive(bool on);
    bool isActive() const { return m_active; }
    void getPeaks();
    void resetPeaks();
    void onUpdate();
    bool updateFromData(int channel, bool activeOnly);
    void clearMarkerData();
    void changeMarkerPosition(int slot, const QPointF &point, int channel);
    void onSetActiveMarker(int slot);

    // The shown markers in their order, the active one and whether the table shows.
    QHash<QString, QVariant> serialize() const override;
    // Replaces the markers with the stored ones (an empty hash: none). A marker reads its
    // trace where it stood once the trace holds samples; one that followed a peak seeks it.
    bool deserialize(const QHash<QString, QVariant> &hash) override;
    // The markers are restored as a whole by deserialize.
    bool deserializeValue(const QString &key, const QVariant &value) override;
    void setStorageName(const QString &name) { m_storageName = name; }
    QString serializableObjectName() const override { return m_storageName; }
    QString serializableClassName() const override { return QStringLiteral("MarkerToolBarModel"); }

signals:
    void showMarker(int index, const QPointF &point);
    void hideMarker(int index);
    void hideAllMarkers();
    void clearMarkers();
    void updateToolBar();
    void addMarker();
    void setActiveMarker(int index);
    void setCurrentIndex(const QModelIndex &index);
    void showTable();
    void hideTable();
    // A position typed into the table was not taken; the message says why.
    void positionRefused(const QString &message);

public slots:
    void onStart();
    void onActiveChannelChanged();
    void onEnabledChannelsChanged();
    void onMarkerPositionChanged(int markerIndex, const QPointF &point, int channel);
    void onConnectMarkerToPeak(bool connect);
    void onDisconnectMarker(int markerIndex);
    void onHideMarkers();
    void onMoveToRightPeak();
    void onMoveToLeftPeak();
    void onAddMarker();
    void onDeleteMarker();
    void onCenterAroundMarker();
    void onRevertWindow();
    void onSetRefToMarker();
    void onRevertRef();
    void onSetMarkerToPeak();
    void onSetPeakThreshold(double value);
    void onRevertThreshold();
    void onSetDistanceMarker(bool isDelta);
    void onShowMarkersTable();
    void onBlockTableUpdates(bool block, const QModelIndex &index);
    void currentChanged(const QModelIndex &current, const QModelIndex &previous);
    void onXunitChanged(const QString &unit);
    void onYunitChanged(const QString &unit, int order);
    void onXaxisScaleChanged(double low, double high);
    // The plot model started new pictures of the traces (PlotModel::pictureStarted, the one
    // place that decides it): the peaks listed for the former ones go, and the markers show no
    // level until they read the new ones, those on lines seeking their own lines there.
    void onPictureStarted();

private:
    void updateUnits();
    void carryLevelsToUnit(const QString &from, const QString &to);
    // The y unit as a stored configuration keeps it: the engine's name, the same in every
    // language.
    QString storedUnit() const;
    // A stored unit (the engine's name, or the text of any language a file was written in) as
    // this language shows it.
    QString shownUnit(const QString &stored) const;
    // Shows every marker's levels again: on the plot, in its corner and in the table.
    void showConvertedLevels();
    void updateMarkerVisibility(int slot, bool visible);
    void updateTableRow(int slot);
    void showActiveMarker(bool on);
    void updateMarker();
    void switchActiveMarker(int slot);
    void revertActiveMarker();
    int reconstructMarker(int channel);
    int addMarkerToVector();
    MarkerData createNewMarker(int index, int channel);
    bool isInMeasuredSpan(double x) const;
    // Setting edits queued for the engine and not written yet.
    bool editsOnTheirWay() const;
    // Where markers go on the traces as they are now.
    MarkerPlacement placement();
    bool setMarkerToPeak();
    void restoreMarkers(const QVariantList &stored, const QString &unit);
    // Adds a shown marker as stored; false when the entry holds no position.
    bool restoreMarker(const QHash<QString, QVariant> &stored);
    void showMarkersTable(bool on);
    void markerCountChanged();
    void insertMarkerRow();
    void removeMarkerRow();
    QString getMarkerValue(int row, int column) const;
    QString getEditableValue(int row, int column) const;
    // Shown text of a marker cell, or the plain number the editor starts from.
    QString markerCellText(int row, int column, bool forEditing) const;

    PlotModelInterface *m_plotModel;
    bool m_active = false;
    int m_columnCount = columns;
    int m_markerCount = 0;
    bool m_usePeaks = true;
    QString m_peakSubscriptionName;
    bool m_tableShown = false;
    bool m_tableAutoShow = true;
    int m_minimumRows = minimumRows;
    bool m_tableUpdatesBlocked = false;
    QModelIndex m_editedIndex;
    QHash<int, CurveData> m_curves;
    int m_activeChannel = -1;
    std::vector<MarkerData> m_markers;
    int m_activeMarker = -1;
    int m_previousActiveMarker = -1;
    QString m_xUnit;
    QString m_yUnit;
    double m_xAxisLow = 0.0;
    double m_xAxisHigh = 1.0;
    QString m_storageName;
    // The level unit of restored markers while the plot has told none yet: their levels are
    // carried into the plot's unit when it does.
    QString m_restoredYUnit;
    // Stands in for the active marker while there is none; bound to this model's
    // curve table, so it never outlives the table it refers to.
    MarkerData m_dummyMarker;
};
