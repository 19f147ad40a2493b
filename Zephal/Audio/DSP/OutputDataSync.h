#pragma once
// The output refresh clock: it counts audio samples and is due once a period of
// sample rate / refresh rate samples has passed since the last restart. It is checked once
// per block, so with blocks of n samples the outputs refresh every ceil(period / n) blocks.
//
// Threads: COutputDataSync is counted and checked on the audio thread; its rates may be set
// from one other thread meanwhile (all its fields are atomic). The mux asks its filters on
// the thread that calls it.

#include <atomic>

namespace Zephal
{
namespace Audio
{
namespace DSP
{

class IFilter;

class IOutputDataSync
{
public:
    // The outputs should be refreshed now.
    virtual bool IsDue() const = 0;
    // Starts a new period.
    virtual void Restart() = 0;
    // Refreshes per second.
    virtual void SetRefreshRate(double rate) = 0;
    virtual double GetRefreshRate() const = 0;
    virtual ~IOutputDataSync() {}
};

class COutputDataSync : public IOutputDataSync
{
public:
    // Counter, period and both rates 0: due at every check until the rates are set.
    COutputDataSync();
    COutputDataSync(const COutputDataSync&) = delete;
    COutputDataSync& operator=(const COutputDataSync&) = delete;

    bool IsDue() const override
    {
        return m_Counter.load(std::memory_order_acquire) >=
               m_Period.load(std::memory_order_acquire);
    }
    void Restart() override { m_Counter.store(0, std::memory_order_release); }
    // Stores the rate and recomputes the period; the counter is left alone. No rate is held
    // to a range (a rate of 0 or an infinite one makes every check due); only a rate that is
    // not a number is ignored, and a period beyond the int range is held at its end. Where
    // rates come from files, their reader decides what it accepts.
    void SetRefreshRate(double rate) override;
    double GetRefreshRate() const override { return m_RefreshRate.load(std::memory_order_acquire); }

    // Stores the sample rate, recomputes the period and makes the next check due.
    void SetSampleRate(double sampleRate);
    double GetSampleRate() const { return m_SampleRate.load(std::memory_order_acquire); }
    // Counts n more samples (the counter saturates instead of wrapping; n < 0 counts nothing).
    void AddSamples(int n);

    int GetPeriod() const { return m_Period.load(std::memory_order_acquire); }
    int GetCounter() const { return m_Counter.load(std::memory_order_acquire); }

private:
    void UpdatePeriod();

    // Block counting and checks run on the audio thread while the rates are set from another
    // (the settings listener, sample-rate changes): every field is atomic. The rates are set
    // from one thread at a time.
    std::atomic<int> m_Counter;
    std::atomic<int> m_Period;
    std::atomic<double> m_RefreshRate;
    std::atomic<double> m_SampleRate;
};

// The clocks of two filters as one. The filters are asked for their clocks on every call, so a
// filter without one is left out. Neither filter is owned.
class COutputDataSyncMux : public IOutputDataSync
{
public:
    COutputDataSyncMux(IFilter* first, IFilter* second);

    // Due when either existing clock is due (both are asked).
    bool IsDue() const override;
    void Restart() override;
    void SetRefreshRate(double rate) override;
    // The largest of 0 and the existing clocks' rates.
    double GetRefreshRate() const override;

    // This mux when either filter has a clock, null when neither has.
    IOutputDataSync* GetSyncIfAny();

private:
    IFilter* m_First;
    IFilter* m_Second;
};

} // namespace DSP
} // namespace Audio
} // namespace Zephal
