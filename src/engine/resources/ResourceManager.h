#pragma once

#include "engine/core/Object.h"
#include "engine/device/DeviceTypes.h"
#include "engine/files/FileObj.h"

#include <memory>
#include <string>
#include <string_view>

class CSkAnimation;
class CSkAnimation_GR2;
class CSkEntity;
class CSkFileStream;
class ISkBaseTexture;
class ISkEngine;
class ISkTexture;
class ISkTextureView;

/// Where the engine and the game get their files, textures, animations and entities. What has been loaded is kept
/// while it is in use and for 20 seconds after. Main thread only.
///
/// File names are relative to the root and take any letter case. Dictionary names are compared byte for byte.
///
/// An asynchronous request never waits: the worker reads the file, an update of the function scheduler collects the
/// result, and the caller asks again until it is there. A name that has failed this way is not tried this way again.
class ISkEngine_ResourceManager : public ISkObject {
public:
    SK_CLASS(ISkEngine_ResourceManager, ISkObject);
    SK_CLASS_GUID(0xcf21e565, 0x9aa146b1, 0x97676b6a, 0x14c94538);

    /// The manager that was made last, for as long as it lives.
    static ISkEngine_ResourceManager* GetInstance() { return s_instance; }

    /// Gives the program's manager its engine, and schedules the collecting and the sweeping. False without a manager.
    static bool Initialize(ISkEngine* engine);
    virtual ISkEngine* GetEngine() const = 0;

    // Files

    /// Ends with '\', unless it is empty.
    virtual const std::string& GetRootPath() const = 0;
    /// Also forgets every package.
    virtual void SetRootPath(std::string_view path) = 0;
    /// Makes the entries of a package file below the root available. False when it is missing or damaged.
    virtual bool LoadPackage(std::string_view name, bool keepOpen) = 0;
    /// As a loose file or in a package.
    virtual bool FileExists(std::string_view name) const = 0;
    /// In a package only: asks nothing of the disk, for those that list a folder's loose files themselves.
    virtual bool IsPackageEntry(std::string_view name) const = 0;

    /// Loading runs at the worker's own pace: these two are hints that it does not act on.
    virtual void SetPrimaryLoadPace(float pace) = 0;
    virtual void SetSecondaryLoadPace(float pace) = 0;

    /// For those who need a real file: opens `stream` on a temporary copy.
    virtual bool OpenFile(std::string_view name, CSkFileStream& stream) = 0;
    /// Null when there is no such file. Without `loadNow` its bytes are read when they are asked for.
    virtual std::unique_ptr<cFileObj> LoadStream(std::string_view name, bool loadNow = true) = 0;
    /// True with a stream when it has arrived, true without touching `stream` until then, false when it never will.
    virtual bool LoadStreamAsync(std::string_view name, std::unique_ptr<cFileObj>& stream) = 0;

    // Textures. Those that take a texture find its entry by its name, and answer false for null or without an entry.

    /// Tries the name without its extension as a .dds, .tga, .png and .bmp file. An unknown format keeps the file's.
    /// The format and the skipped levels apply only when the texture is not in the dictionary yet.
    ///
    /// The asynchronous form answers a blank texture at once, which IsInvalidated until its picture has been put into
    /// it, and HasLoadFailed if there is none.
    virtual SkRef<ISkTexture> LoadTexture(std::string_view name, SkSurfaceFormat format = SkSurfaceFormat::Unknown,
                                          std::uint32_t levelsToSkip = 0, bool asynchronous = false) = 0;
    virtual bool IsTextureLoaded(std::string_view name) const = 0;
    /// While it is off, LoadTexture reads no file: it answers null, or a blank texture that is ready and stays blank.
    virtual void SetLoadingEnabled(bool enabled) = 0;

    /// False when the texture's name is taken.
    virtual bool AddTexture(ISkBaseTexture* texture) = 0;
    virtual bool RemoveTexture(ISkBaseTexture* texture) = 0;
    virtual bool RemoveTextureByName(std::string_view name) = 0;
    /// Whether a sweep may drop it.
    virtual bool SetTextureEvictable(ISkBaseTexture* texture, bool evictable) = 0;
    /// Whether FlushTextureDictionary keeps it.
    virtual bool SetTexturePersistent(ISkBaseTexture* texture, bool persistent) = 0;
    /// Lets it go at the first sweep that finds it unused.
    virtual bool ExpireTexture(ISkBaseTexture* texture) = 0;

    /// Borrowed until the next RecycleTemporaryRenderTargets or the loss of the device. Null when the device refuses.
    virtual ISkTexture* GetTemporaryRenderTarget(std::uint32_t width, std::uint32_t height, SkSurfaceFormat format) = 0;
    virtual void RecycleTemporaryRenderTargets() = 0;

    /// Adds a square render target to the atlas that BindToAtlas uses.
    virtual bool CreateTextureAtlas(std::uint32_t pageSize, std::uint32_t blockSize, SkSurfaceFormat format) = 0;
    /// Gives the view a place on a page for this frame, if need be one that another view has not used in this frame.
    virtual bool BindToAtlas(ISkTextureView* view) = 0;
    virtual void AdvanceAtlasFrame() = 0;

    // Animations, which are shared. Null when the file is missing or damaged.

    virtual SkRef<CSkAnimation> LoadAnimation(std::string_view name) = 0;
    virtual SkRef<CSkAnimation_GR2> LoadAnimationGR2(std::string_view name) = 0;

    // Entities. A file is read once, and each request makes a new instance of the entity or template in it.

    /// Registers an entity or template that was built in memory. False when the name is taken.
    virtual bool AddEntity(std::string_view name, ISkObject* object) = 0;
    /// Null when the file is missing or damaged, or holds nothing that can be instantiated.
    virtual SkRef<CSkEntity> InstantiateEntity(std::string_view name) = 0;
    /// True with an entity once it and its textures have arrived, true with null until then, false when it never will.
    virtual bool InstantiateEntityAsync(std::string_view name, SkRef<CSkEntity>& entity) = 0;

    // Objects of any kind that several owners share. They stay until they are flushed.

    /// False when the name is taken.
    virtual bool AddNamedObject(std::string_view name, ISkObject* object) = 0;
    virtual SkRef<ISkObject> FindNamedObject(std::string_view name) const = 0;

    // Housekeeping

    virtual void FlushTextureDictionary() = 0;
    virtual void FlushAnimationCache() = 0;
    virtual void FlushAnimationGR2Cache() = 0;
    virtual void FlushEntityDictionary() = 0;
    virtual void FlushNamedObjects() = 0;
    /// Sweeps now, as if 10 more seconds had passed.
    virtual void CollectGarbage() = 0;

    /// Nothing waits to be read or to be collected. The one name that the worker is busy with does not count.
    virtual bool IsEntityQueueIdle() const = 0;
    virtual bool IsTextureQueueIdle() const = 0;

    /// Notes the name of every file that is asked for, found or not, until EndFileLog writes them to this file.
    virtual void BeginFileLog(std::string_view fileName) = 0;
    virtual bool EndFileLog() = 0;
    /// Lists the textures and entities, with their sizes, in the debugger output.
    virtual void WriteManifest() const = 0;

protected:
    ISkEngine_ResourceManager() { s_instance = this; }
    ~ISkEngine_ResourceManager() override
    {
        if (s_instance == this)
            s_instance = nullptr;
    }

    virtual void BindEngine(ISkEngine* engine) = 0;

private:
    static inline ISkEngine_ResourceManager* s_instance = nullptr;
};

/// What the dictionary knows a texture file by: its name without the extension. Only '\' separates folders here.
std::string_view SkTexture_GetDictionaryName(std::string_view fileName);
