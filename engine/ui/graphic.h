#pragma once
// Something an element draws: the base of every graphic, the hook through
// which another component rewrites a graphic's geometry, and a graphic whose
// geometry comes from a function.
//
// A graphic keeps its mesh (UiMesh, in the element's local space) and builds
// it again only when marked dirty, when its rectangle changed or when it says
// its mesh went stale (isMeshStale): populateMesh,
// then every vertex colour times color(), then the mesh modifiers on the same
// node in the order they were added. tint() multiplies at draw time without a
// rebuild (buttons use it). One graphic per node draws: the first enabled one.
//
// A graphic with no texture samples a white 1 x 1 texture. With a material the
// graphic is drawn through the material's shader in a batch of its own; that
// shader takes the UI vertex stage (uiVertexSource()) or one with its inputs.
// Main thread only.

#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/gfx/bitmap.h"
#include "engine/gfx/shader.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/ui_vertex.h"

namespace engine::gfx {
class Material;
class TextureSource;
}  // namespace engine::gfx

namespace engine::ui {

class UiGraphic : public Component {
public:
    gfx::Rgba8 color() const { return color_; }
    void setColor(gfx::Rgba8 color);
    gfx::Rgba8 tint() const { return tint_; }
    void setTint(gfx::Rgba8 tint) { tint_ = tint; }

    // Whether pointers can hit this graphic (its whole rectangle).
    bool isRaycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool target) { raycastTarget_ = target; }

    const std::shared_ptr<gfx::Material>& material() const { return material_; }
    void setMaterial(std::shared_ptr<gfx::Material> material) { material_ = std::move(material); }

    // What the mesh samples; null draws with white.
    virtual std::shared_ptr<gfx::TextureSource> mainTexture() const { return nullptr; }

    // Asks for the mesh to be built again before the next use.
    void markDirty() { dirty_ = true; }
    bool isDirty() const { return dirty_; }
    // The current mesh for the element's rectangle, built now when needed.
    const UiMesh& mesh();
    const UiMesh& meshFor(const Box& rect);
    // Sends texture pixels made while building the mesh (a text's new glyphs)
    // to the GPU; a draw calls it after building all its meshes, before sampling.
    virtual void syncTexture() {}

protected:
    // Fills mesh (empty on entry) for rect, in local space, with vertex colours
    // before color() (white for plain geometry).
    virtual void populateMesh(UiMesh& mesh, const Box& rect) = 0;
    // Whether something no setter sees changed what populateMesh would build
    // (a glyph atlas that grew, a new canvas scale); asked on every use.
    virtual bool isMeshStale() const { return false; }
    void onEnable() override { markDirty(); }

private:
    gfx::Rgba8 color_{255, 255, 255, 255};
    gfx::Rgba8 tint_{255, 255, 255, 255};
    bool raycastTarget_ = true;
    bool dirty_ = true;
    Box builtFor_{};
    UiMesh mesh_;
    std::shared_ptr<gfx::Material> material_;
};

// A component that rewrites (or replaces) the mesh of the graphic on its node.
class UiMeshModifier : public Component {
public:
    virtual void modifyMesh(UiMesh& mesh) = 0;

protected:
    // Asks the graphic on this node to rebuild, e.g. after a setting changed.
    void markGraphicDirty();
    void onEnable() override { markGraphicDirty(); }
    void onDisable() override { markGraphicDirty(); }
};

// A graphic whose mesh a function makes: a text element, or any hand-made geometry.
class MeshGraphic : public UiGraphic {
public:
    using Builder = std::function<void(UiMesh& mesh, const Box& rect)>;
    void setBuilder(Builder builder);
    void setTexture(std::shared_ptr<gfx::TextureSource> texture) { texture_ = std::move(texture); }
    std::shared_ptr<gfx::TextureSource> mainTexture() const override { return texture_; }

protected:
    void populateMesh(UiMesh& mesh, const Box& rect) override;

private:
    Builder builder_;
    std::shared_ptr<gfx::TextureSource> texture_;
};

// The UI vertex stage, for materials with a fragment stage of their own. It
// hands the fragment stage "vUv", "vColor" (vertex colour times tint) and
// "vAlpha" (the opacity groups' product); the texture is "_MainTex" on unit 0.
gfx::ShaderSource uiVertexSource();

// Multiplies two colours channel by channel.
gfx::Rgba8 multiply(gfx::Rgba8 a, gfx::Rgba8 b);

}  // namespace engine::ui
