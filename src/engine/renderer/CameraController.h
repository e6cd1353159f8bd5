#pragma once

#include "engine/controllers/Controller.h"

#include <cfloat>
#include <optional>

class CSkCamera;
class CSkCollisionQuery;
class CSkEntity_Camera;

/// Keeps a camera out of walls and the ground. It pulls the eye in at once when something comes between it and its
/// target, and lets it drift back out to the distance that the game chose. Update it before the camera.
class CSkController_Camera : public ISkEntity_Controller {
public:
    SK_CLASS(CSkController_Camera, ISkEntity_Controller);
    SK_CLASS_GUID("C3AA17A3-43BA-8CD9-8407-B19396F0C648");

    /// No obstacle brings the eye nearer to the target than this.
    static constexpr float kLeastDistance = 5.0f;
    /// The eye's own size: nothing may come nearer to it than this.
    static constexpr float kEyeRadius = 2.0f;
    /// While that sphere touches something, the eye moves in by this much, at most that many times an update.
    static constexpr float kPullInStep = 0.5f;
    static constexpr int kMaxPullInSteps = 8;

    CSkController_Camera();

    bool Update(float seconds) override;

    ISkObject* GetTarget() const override;
    /// Unlike other controllers it keeps its target alive. Anything but a CSkCamera leaves it without one.
    bool SetTarget(ISkObject* target) override;

    /// Takes the camera's present distance from its target as the desired one. Call after moving or zooming it.
    void SyncDistance();
    /// An entity or a collision hierarchy. With null, or anything else, nothing is ever in the way.
    void SetCollisionObject(ISkObject* object) { m_collisionObject = object; }
    /// While it has one, the camera only copies that entity's view.
    void SetCameraEntity(CSkEntity_Camera* entity);

    /// The range that the game may zoom in. The controller does not hold the camera to it.
    virtual float GetMinimumDistance() const { return 0.0f; }
    virtual float GetMaximumDistance() const { return FLT_MAX; }

protected:
    ~CSkController_Camera() override;

private:
    void Follow(float seconds);
    void Approach(float speed, float seconds);
    float GetDistance() const;
    // How far from the target the eye may be, or nothing when its way there, or its surroundings, are clear.
    std::optional<float> SegmentDistance() const;
    std::optional<float> SphereDistance() const;
    void Ask(CSkCollisionQuery& query) const;

    SkRef<CSkCamera> m_camera;
    SkRef<ISkObject> m_collisionObject;
    SkRef<CSkEntity_Camera> m_cameraEntity;
    float m_desiredDistance = 0.0f;
    float m_allowedDistance = 0.0f;
};
