#include "engine/core/Profiler.h"

#include "platform/os/Clock.h"

#include <numeric>
#include <string>

struct CSkProfiler::Probe {
    Probe(std::string_view name, std::string_view group) : name(name), group(group) {}

    const std::string name;
    const std::string group;
    std::atomic<float> value = 0.0f;
    std::atomic<std::chrono::nanoseconds> start = platform::Uptime();
    std::array<float, kHistoryLength> history{};
    std::size_t historyPosition = 0;
};

CSkProfiler::CSkProfiler()
{
    s_instance = this;
}

CSkProfiler::~CSkProfiler()
{
    if (s_instance == this)
        s_instance = nullptr;
}

int CSkProfiler::RegisterProbe(std::string_view name, std::string_view group)
{
    const std::scoped_lock lock(m_registrationLock);
    const int existing = FindProbe(name, group);
    if (existing != kNoProbe || m_probeCount == kMaxProbes)
        return existing;
    m_probes[m_probeCount] = std::make_unique<Probe>(name, group);
    return m_probeCount++;
}

int CSkProfiler::FindProbe(std::string_view name, std::string_view group) const
{
    for (int index = 0; const Probe* probe = ProbeAt(index); ++index) {
        if (probe->name == name && probe->group == group)
            return index;
    }
    return kNoProbe;
}

bool CSkProfiler::BeginSample(int index)
{
    Probe* probe = ProbeAt(index);
    if (probe)
        probe->start.store(platform::Uptime(), std::memory_order_relaxed);
    return probe != nullptr;
}

bool CSkProfiler::EndSample(int index)
{
    const Probe* probe = ProbeAt(index);
    if (!probe)
        return false;
    const std::chrono::duration<float, std::milli> elapsed = platform::Uptime() - probe->start.load();
    return AddToProbe(index, elapsed.count());
}

bool CSkProfiler::AddToProbe(int index, float amount)
{
    const Probe* probe = ProbeAt(index);
    return probe && SetProbeValue(index, probe->value + amount);
}

bool CSkProfiler::SetProbeValue(int index, float value)
{
    Probe* probe = ProbeAt(index);
    if (probe)
        probe->value.store(value, std::memory_order_relaxed);
    return probe != nullptr;
}

void CSkProfiler::EndFrame(bool record)
{
    for (int index = 0; Probe* probe = ProbeAt(index); ++index) {
        const float value = probe->value.exchange(0.0f);
        if (record) {
            probe->history[probe->historyPosition] = value;
            probe->historyPosition = (probe->historyPosition + 1) % kHistoryLength;
        }
    }
}

float CSkProfiler::GetProbeAverage(int index) const
{
    const Probe* probe = ProbeAt(index);
    return probe ? std::accumulate(probe->history.begin(), probe->history.end(), 0.0f) / kHistoryLength : -1.0f;
}

const char* CSkProfiler::GetProbeName(int index) const
{
    const Probe* probe = ProbeAt(index);
    return probe ? probe->name.c_str() : nullptr;
}

const char* CSkProfiler::GetProbeGroup(int index) const
{
    const Probe* probe = ProbeAt(index);
    return probe ? probe->group.c_str() : nullptr;
}

CSkProfiler::Probe* CSkProfiler::ProbeAt(int index) const
{
    return index >= 0 && index < m_probeCount ? m_probes[index].get() : nullptr;
}

SkProbe::SkProbe(std::string_view name, std::string_view group, int level) : m_level(level)
{
    if (CSkProfiler* profiler = CSkProfiler::GetInstance())
        m_index = profiler->RegisterProbe(name, group);
}
