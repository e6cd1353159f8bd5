#pragma once

struct CSkVector3;

/// What shaders need of a camera. A camera derives from this, and is handed over with CSkParameterCache::SetCamera.
class ISkViewpoint {
public:
    /// The eye, in world space.
    virtual const CSkVector3& GetPosition() const = 0;

protected:
    ~ISkViewpoint() = default;
};
