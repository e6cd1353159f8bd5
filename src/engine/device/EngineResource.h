#pragma once

#include "engine/core/Object.h"
#include "engine/device/DeviceTypes.h"

class ISkBaseTexture;
class ISkEngine;

/// Anything that lives in device memory, or stands in for something that does.
class ISkEngineResource : public ISkObject {
public:
    SK_CLASS(ISkEngineResource, ISkObject);
    SK_CLASS_GUID(0x40fa1887, 0xc58042f2, 0x9556dbea, 0x6e528ae2);

    /// Lets go of what does not survive the loss of the device.
    virtual void Invalidate() = 0;
    virtual bool IsInvalidated() const = 0;
    /// Makes it again once the device has been reset. The contents do not come back.
    virtual bool Restore() = 0;

    /// The engine that created the resource, if one did. Once that engine has gone, a resource may only be released.
    ISkEngine* GetOwner() const { return m_owner; }
    void SetOwner(ISkEngine* owner) { m_owner = owner; }

    /// The contents will never arrive, so nobody should wait for them.
    bool HasLoadFailed() const { return m_loadFailed; }
    void SetLoadFailed(bool failed) { m_loadFailed = failed; }

    /// Goes up with every unlock. The instance manager sets a copy's to the revision that it was filled from.
    std::uint32_t GetChangeCounter() const { return m_changeCounter; }
    void SetChangeCounter(std::uint32_t counter) { m_changeCounter = counter; }

    /// For how many of their passes a pool or the instance manager has found the resource unused.
    std::int32_t GetIdleCount() const { return m_idleCount; }
    void ResetIdleCount() { m_idleCount = 0; }
    /// Answers the new count.
    std::int32_t CountIdlePass() { return ++m_idleCount; }

    /// The device texture that the instance manager has made of a texture in system memory. Not referenced.
    ISkBaseTexture* GetDeviceCopy() const { return m_deviceCopy; }
    void SetDeviceCopy(ISkBaseTexture* copy) { m_deviceCopy = copy; }

protected:
    void CountChange() { ++m_changeCounter; }

private:
    ISkEngine* m_owner = nullptr;
    bool m_loadFailed = false;
    std::uint32_t m_changeCounter = 0;
    std::int32_t m_idleCount = 0;
    ISkBaseTexture* m_deviceCopy = nullptr;
};
