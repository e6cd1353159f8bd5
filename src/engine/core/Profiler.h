#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>

/// Collects per-frame times and counts in named probes, and averages them over the last 100 frames. Code that is
/// measured goes through SkProbe.
///
/// Any thread may register and feed probes. Feeding takes no lock, so two threads on one probe can lose a sample.
/// EndFrame and GetProbeAverage belong to the main thread.
class CSkProfiler {
public:
    static constexpr int kNoProbe = -1;
    static constexpr int kHistoryLength = 100;

    /// The groups, in the order in which they are shown.
    static constexpr std::array<const char*, 6> kGroups = {"default", "Engine", "Scene", "Terrain", "World", "Misc"};

    /// Becomes the program's profiler for as long as it lives.
    CSkProfiler();
    virtual ~CSkProfiler();

    /// Null before the engine has started and after it has shut down.
    static CSkProfiler* GetInstance() { return s_instance; }

    /// How much is measured: a probe is fed when this is at least its own level. 0 at first; below 0, none is.
    static int GetLevel() { return s_level.load(std::memory_order_relaxed); }
    static void SetLevel(int level) { s_level = level; }

    /// The index of the probe with exactly this name and group, which is created when there is none.
    int RegisterProbe(std::string_view name, std::string_view group);
    int FindProbe(std::string_view name, std::string_view group) const;
    int GetProbeCount() const { return m_probeCount; }

    // False for an index that names no probe. Samples are milliseconds, and add up within a frame.
    bool BeginSample(int index);
    bool EndSample(int index);
    bool AddToProbe(int index, float amount);
    bool SetProbeValue(int index, float value);

    /// Clears every probe, after pushing its value into its history when `record` is set.
    void EndFrame(bool record);

    /// Frames not yet recorded count as 0. -1 for an index that names no probe.
    float GetProbeAverage(int index) const;

    // Null for an index that names no probe.
    const char* GetProbeName(int index) const;
    const char* GetProbeGroup(int index) const;

private:
    struct Probe;

    /// The table never moves, so that one thread can feed a probe while another registers one. Under a tenth is used.
    static constexpr int kMaxProbes = 1024;

    Probe* ProbeAt(int index) const;

    static inline CSkProfiler* s_instance = nullptr;
    static inline std::atomic<int> s_level = 0;

    std::array<std::unique_ptr<Probe>, kMaxProbes> m_probes;
    std::atomic<int> m_probeCount = 0;
    std::mutex m_registrationLock;
};

/// A probe of the program's profiler, as its owner keeps it. It does nothing when there is no profiler or the
/// profiler's level is below its own.
class SkProbe {
public:
    SkProbe() = default;
    SkProbe(std::string_view name, std::string_view group, int level = 0);

    void Begin() const
    {
        if (IsActive())
            CSkProfiler::GetInstance()->BeginSample(m_index);
    }

    void End() const
    {
        if (IsActive())
            CSkProfiler::GetInstance()->EndSample(m_index);
    }

    void Add(float amount = 1.0f) const
    {
        if (IsActive())
            CSkProfiler::GetInstance()->AddToProbe(m_index, amount);
    }

    void Set(float value) const
    {
        if (IsActive())
            CSkProfiler::GetInstance()->SetProbeValue(m_index, value);
    }

private:
    bool IsActive() const { return CSkProfiler::GetLevel() >= m_level && CSkProfiler::GetInstance(); }

    int m_index = CSkProfiler::kNoProbe;
    int m_level = 0;
};

/// Times the scope that it lives in.
class SkScopedSample {
public:
    explicit SkScopedSample(SkProbe probe) : m_probe(probe) { m_probe.Begin(); }
    ~SkScopedSample() { m_probe.End(); }

    SkScopedSample(const SkScopedSample&) = delete;
    SkScopedSample& operator=(const SkScopedSample&) = delete;

private:
    SkProbe m_probe;
};
