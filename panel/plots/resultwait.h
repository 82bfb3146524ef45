#pragma once

// A plot's wait for the first result of the measurement run it shows, told on every tick:
// overdue once it has lasted a few ticks (a short record's result comes sooner and shows no
// mark), until that result comes or a later record of the run begins (a graph the
// measurement gives no data waits for nothing). A record measured to its end still counts as
// on its way: other processing of it may come before this graph's result. Percent is how far
// the record on its way has come, -1 before the engine says.
class ResultWait
{
public:
    // Ticks (200 ms each) a result may take before the wait shows.
    static constexpr int ticksBeforeOverdue = 3;

    // awaited: some trace has no result of the run yet; percent: the run's progress (0-100),
    // -1 when it has told none.
    void tick(bool awaited, int percent);
    // A new start or run: the wait, if any, begins again.
    void reset();

    bool overdue() const;
    int percent() const { return m_percent; }

private:
    int m_ticks = 0;
    int m_percent = -1;
    // A record of the run reached its end during this wait.
    bool m_recordEnded = false;
    // The next record began after it: the graph got nothing of a whole record.
    bool m_passedOver = false;
};
