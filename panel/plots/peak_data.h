#pragma once

#include <QPointF>
#include <QString>

#include <functional>

class CurveData;

// One peak tracked on a curve. Its identity survives small moves between two peak
// lists, so markers attached to it keep following it.
class PeakData
{
public:
    PeakData(int index, int channel, const QPointF &value, const QPointF &epsilon, CurveData *curve);

    int index() const { return m_index; }
    void updateIndex(int index) { m_index = index; }
    int channel() const { return m_channel; }
    void updateChannel(int channel) { m_channel = channel; }
    QPointF value() const { return m_value; }
    QPointF previousValue() const { return m_previousValue; }
    QPointF epsilon() const { return m_epsilon; }
    void setEpsilon(const QPointF &epsilon) { m_epsilon = epsilon; }
    bool hasConnectedMarker() const { return m_hasConnectedMarker; }
    int connectedMarkers() const { return m_connectedMarkers; }
    CurveData *curve() const { return m_curve; }

    // Strictly inside the epsilon box around the current value.
    bool isNear(const QPointF &p) const;
    bool updateCoordinate(const QPointF &p);
    void setHasConnectedMarker(bool on);
    // Carries the levels into another y unit, so the peak keeps its identity when the
    // next list arrives in that unit.
    void convertY(const std::function<double(double)> &convert);
    QString toString() const;

private:
    int m_index;
    int m_channel;
    QPointF m_value;
    QPointF m_previousValue;
    QPointF m_epsilon;
    CurveData *m_curve;
    bool m_hasConnectedMarker = false;
    int m_connectedMarkers = 0;
};
