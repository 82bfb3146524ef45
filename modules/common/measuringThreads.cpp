#include "measuringThreads.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace signalAnalyzer {

namespace {

double clockSeconds(clockid_t clock)
{
    timespec t{};
    if (clock_gettime(clock, &t) != 0)
        return 0.0;
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Enrolment;

struct Account
{
    std::mutex mutex;
    std::vector<const Enrolment *> threads;
    // CPU seconds of the threads that have ended.
    double ended = 0.0;
};

Account &account()
{
    // Never destroyed: threads may still leave while the process ends.
    static Account *instance = new Account;
    return *instance;
}

// One enrolled thread. Another thread reads its clock only under the account's lock, and the
// thread leaves under that lock before it ends, so that the clock is never read after its end.
struct Enrolment
{
    bool enrolled = false;
    clockid_t clock{};
    double from = 0.0;

    double spent() const { return clockSeconds(clock) - from; }

    ~Enrolment()
    {
        if (!enrolled)
            return;
        Account &a = account();
        std::lock_guard<std::mutex> lock(a.mutex);
        a.ended += spent();
        a.threads.erase(std::remove(a.threads.begin(), a.threads.end(), this), a.threads.end());
    }
};

thread_local Enrolment t_enrolment;

} // namespace

void enrolMeasuringThread()
{
    Enrolment &self = t_enrolment;
    if (self.enrolled)
        return;
    if (pthread_getcpuclockid(pthread_self(), &self.clock) != 0)
        return;
    self.from = clockSeconds(self.clock);
    Account &a = account();
    std::lock_guard<std::mutex> lock(a.mutex);
    a.threads.push_back(&self);
    self.enrolled = true;
}

bool isMeasuringThread()
{
    return t_enrolment.enrolled;
}

double measuringCpuSeconds()
{
    Account &a = account();
    std::lock_guard<std::mutex> lock(a.mutex);
    double total = a.ended;
    for (const Enrolment *thread : a.threads)
        total += thread->spent();
    return total;
}

} // namespace signalAnalyzer
