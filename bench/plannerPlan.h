#pragma once

// A bench's own plan of the FFT library (its bare transforms), made and destroyed on the engine's
// planner thread as the engine's plans are: the library's planner is not thread-safe. Made on the
// bench's thread, such a plan met the planner thread destroying the plan of the size measured
// before, and the process died in the library's table of twiddle factors; it could also take the
// threads the planner thread had set for a plan of its own.

#include <fftw3.h>

#include <memory>
#include <utility>

#include "dataProcessor/processing/fft/planRequest.h"

class PlannerPlan
{
public:
    explicit PlannerPlan(signalAnalyzer::PlanRequest::Make make)
        : _request(signalAnalyzer::PlanRequest::post(std::move(make))), _plan(_request->take())
    {
    }
    ~PlannerPlan() { _request->drop(); }
    PlannerPlan(const PlannerPlan &) = delete;
    PlannerPlan &operator=(const PlannerPlan &) = delete;

    fftwf_plan get() const { return _plan; }

private:
    std::shared_ptr<signalAnalyzer::PlanRequest> _request;
    fftwf_plan _plan;
};
