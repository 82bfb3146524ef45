#pragma once

class InstrumentModel;

// Scope guard around a change the running measurement must not see: a cycling
// measurement is paused and resumes when the scope ends; a single one is stopped.
class Restarter
{
public:
    Restarter();
    explicit Restarter(InstrumentModel *model);
    ~Restarter();

    Restarter(const Restarter &) = delete;
    Restarter &operator=(const Restarter &) = delete;

    void setModel(InstrumentModel *model);
    // The measurement is not resumed at the end of the scope.
    void reset();

private:
    InstrumentModel *m_model = nullptr;
    bool m_restart = false;
};
