#pragma once

#include "engine/scene/Entity.h"

#include <optional>
#include <string>
#include <vector>

/// One copy of a gathering effect's model on its way out and back.
struct SkCollectorFlyer {
    SkRef<CSkEntity> entity;
    CSkVector3 velocity;  ///< Per second, while it is thrown; zero once it has stopped.
    CSkVector3 turnPoint; ///< Where it stopped, in the world.
    float phase = 0.0f;   ///< Turns its arc about the way back.
    float amplitude = 0.0f;
    bool arrived = false;
};

/// A gathering effect: at its first update it throws copies of a model out towards a point; each slows to a stop and
/// flies back to the effect along an arc, playing a motion as it sets out, one while it flies and one as it arrives.
/// Its owner removes it once it is finished. Main thread only.
class CSkEntity_CollectorFX : public CSkEntity {
public:
    SK_STREAMED_CLASS(CSkEntity_CollectorFX, CSkEntity);
    /// Only the entity: the copy has no model, names or flyers.
    SK_CLONEABLE();

    enum class State : std::int32_t { NotLaunched = 0, Flying = 1, Finished = 2 };

    CSkEntity_CollectorFX();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    bool Update(float seconds) override;

    void SetModel(CSkEntity* model) { m_model = model; }
    void SetAppearMotion(const char* name) { m_appear = Copy(name); }
    void SetIdleMotion(const char* name) { m_idle = Copy(name); }
    void SetDisappearMotion(const char* name) { m_disappear = Copy(name); }
    const char* GetAppearMotion() const { return Text(m_appear); }
    const char* GetIdleMotion() const { return Text(m_idle); }
    const char* GetDisappearMotion() const { return Text(m_disappear); }
    void SetFlyerCount(std::int32_t count) { m_flyerCount = count; }
    void SetTargetPosition(const CSkVector3& position) { m_target = position; }
    /// Units a second squared, while a flyer is thrown.
    void SetDeceleration(float deceleration) { m_deceleration = deceleration; }
    /// Also the height of the arc back.
    void SetLaunchSpeed(float speed) { m_launchSpeed = speed; }
    /// The share of the way back covered in a second.
    void SetReturnRate(float rate) { m_returnRate = rate; }

    bool IsFinished() const { return m_state == State::Finished; }
    State GetState() const { return m_state; }
    const std::vector<SkCollectorFlyer>& GetFlyers() const { return m_flyers; }

private:
    static std::optional<std::string> Copy(const char* text)
    {
        return text ? std::optional<std::string>(text) : std::nullopt;
    }
    static const char* Text(const std::optional<std::string>& text) { return text ? text->c_str() : ""; }

    void Launch();
    /// Answers whether the flyer is still under way.
    bool Fly(SkCollectorFlyer& flyer, float seconds);
    void PlayOnce(CSkEntity& entity, const std::optional<std::string>& motion);

    SkRef<CSkEntity> m_model;
    std::optional<std::string> m_appear;
    std::optional<std::string> m_idle;
    std::optional<std::string> m_disappear;
    std::int32_t m_flyerCount = 3;
    CSkVector3 m_target;
    float m_deceleration = 20.0f;
    float m_launchSpeed = 10.0f;
    float m_returnRate = 2.0f;
    State m_state = State::NotLaunched;
    std::vector<SkCollectorFlyer> m_flyers;
};
