#include "engine/core/ByteWriter.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

namespace sample {
namespace {

using namespace wire;

enum ToClient : std::int32_t {
    kCampDialog = 471,
    kCampEnd = 472,
};
enum FromClient : std::int32_t {
    kLogout = 15,
    kCampStart = 466,
    kCampCancel = 473,
};

/// Leaving the world: a logout at once, or a camp that ends in the character screen unless it is called off.
class CampFeature final : public ZoneFeature {
public:
    explicit CampFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        // The zone's server stays connected, as after a camp: the client counts a zone lost at the character screen
        // as a lost realm, and would log out to the login screen a little later.
        m_zone.On(kLogout, [this](const GamePacket&) {
            m_zone.Defer([this] { m_zone.LeaveZone(false); });
            return std::vector<ByteBuffer>{};
        });
        m_zone.On(kCampStart, [this](const GamePacket&) { return OnCampStart(); });
        // The client also sends it when the camp has ended, which changes nothing then.
        m_zone.On(kCampCancel, [this](const GamePacket&) {
            m_zone.State().campEndsMs.reset();
            return std::vector<ByteBuffer>{};
        });
    }

    void Step(std::uint32_t nowMs) override
    {
        ZoneState& state = m_zone.State();
        if (!state.campEndsMs || static_cast<std::int32_t>(nowMs - *state.campEndsMs) < 0)
            return;
        state.campEndsMs.reset();
        m_zone.SendZone(Only(kCampEnd));
        // The zone's server stays connected: the client counts a lost zone as a lost game and would log out of the
        // character screen a little later.
        m_zone.LeaveZone(false);
    }

private:
    std::vector<ByteBuffer> OnCampStart()
    {
        ZoneState& state = m_zone.State();
        if (!state.inWorld || !state.arrivedMs || state.campEndsMs)
            return {};
        // The player sits down to camp, and leaves the zone for the character screen once the time has passed.
        state.campEndsMs = state.nowMs + static_cast<std::uint32_t>(state.options.campSeconds) * 1000;
        return {ByteWriter().Write(std::int32_t{kCampDialog}).Write(state.options.campSeconds).Take()};
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeCampFeature(ZoneScript& zone)
{
    return std::make_unique<CampFeature>(zone);
}

} // namespace sample
