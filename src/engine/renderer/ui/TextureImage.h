#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Rect.h"

#include <cstdint>
#include <string>
#include <string_view>

class ISkTexture;

/// How an image of the interface is drawn. With any other number the renderer's present effect stays.
enum class SkImageBlendMode : std::int32_t {
    Flat = 0, ///< The colour alone.
    Blend = 1,
    Add = 2,
    Luminance = 3,
    Mask = 4,   ///< Its shape becomes the mask.
    Masked = 5, ///< Within the mask.
    DepthMask = 6,
};

/// An image file of the interface, loaded when it is first drawn. When very many are loaded, half of them let go of
/// their textures until they are drawn again. Main thread only.
class CTextureImage {
public:
    static constexpr std::size_t kMaxNameLength = 256;
    static constexpr std::size_t kMaxLoadedImages = 512;

    CTextureImage();
    virtual ~CTextureImage();
    CTextureImage(const CTextureImage&) = delete;
    CTextureImage& operator=(const CTextureImage&) = delete;

    /// The same name changes nothing. Null, or a name that is too long, leaves the image empty.
    void SetFileName(const char* name) { SetFileName(std::string_view(name ? name : "")); }
    void SetFileName(std::string_view name);
    /// Empty when there is none.
    const std::string& GetFileName() const { return m_fileName; }
    /// Takes the other's file name.
    void CopyFrom(const CTextureImage& other) { SetFileName(other.m_fileName); }

    /// Drawn in place of the file. Null goes back to the file.
    void SetExternalTexture(ISkTexture* texture);

    /// Null until it has been loaded.
    ISkTexture* GetTexture() const { return m_texture.Get(); }
    /// 16 until a texture has been loaded.
    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }

    /// Whether there is a texture afterwards. A file that failed is not tried again until the name changes.
    bool Load();
    /// Makes the resource manager forget the texture too, so that the next draw reads the file again.
    void ReleaseTexture();

    /// The source is in fractions of the texture.
    void Draw(const SkRect& destination, const SkRect& source, SkImageBlendMode mode, std::uint32_t color);

private:
    static void TrimLoadedImages();
    void Hold(SkRef<ISkTexture> texture);
    void DropTexture();

    const std::uint64_t m_serialNumber;
    std::string m_fileName;
    bool m_loadable = false;
    SkRef<ISkTexture> m_texture;
    SkRef<ISkTexture> m_externalTexture;
    std::uint32_t m_width = 16;
    std::uint32_t m_height = 16;
};
