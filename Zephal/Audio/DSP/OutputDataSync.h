#pragma once
// The output refresh clock: it counts audio samples and is due once a period of
// sample rate / refresh rate samples has passed since the last restart. It is checked once
// per block, so with blocks of n samples the outputs refresh every ceil(period / n) blocks.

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
    // Refresh rates come from settings files: they are held to this range, and a rate that is
    // not a number becomes the default.
    static constexpr double kMinRefreshRate = 1.0;
    static constexpr double kMaxRefreshRate = 1000.0;
    static constexpr double kDefaultRefreshRate = 50.0;
    static double ClampRefreshRate(double rate);

    // Counter, period and both rates 0: due at every check until the rates are set.
    COutputDataSync();

    bool IsDue() const override { return m_Counter >= m_Period; }
    void Restart() override { m_Counter = 0; }
    // Stores the clamped rate and recomputes the period; the counter is left alone.
    void SetRefreshRate(double rate) override;
    double GetRefreshRate() const override { return m_RefreshRate; }

    // Stores the sample rate, recomputes the period and makes the next check due.
    void SetSampleRate(double sampleRate);
    double GetSampleRate() const { return m_SampleRate; }
    // Counts n more samples (the counter saturates instead of wrapping; n < 0 counts nothing).
    void AddSamples(int n);

    int GetPeriod() const { return m_Period; }
    int GetCounter() const { return m_Counter; }

private:
    void UpdatePeriod();

    int m_Counter;
    int m_Period;
    double m_RefreshRate;
    double m_SampleRate;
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
