/*
 * Draws one canvas's node tree in two stages: a walk that flattens visible graphics into a single
 * vertex list with draw commands, then a loop that submits those commands. Nested masks are
 * followed by a depth counter, which becomes the stencil reference of everything drawn inside
 * them. The shader, vertex buffer and lists live in one lazily built object shared by successive
 * canvas draws, and each draw empties the lists before refilling them. Meshes must be built and
 * textures synced before vertices are emitted, and the whole list is uploaded before the first
 * draw call.
 */
#include "engine/ui/ui_renderer.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/gfx/draw_state.h"
#include "engine/gfx/material.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/vertex_buffer.h"
#include "engine/ui/clip_mask.h"
#include "engine/ui/graphic.h"
#include "engine/ui/opacity_group.h"

namespace engine::ui {

namespace detail {
extern const char* const kUiVertexSource;
extern const char* const kUiFragmentSource;
}  // namespace detail

gfx::ShaderSource uiVertexSource() {
    return {"shaders/ui.vert", detail::kUiVertexSource};
}

namespace {

// Texture and vertex alpha below this are outside a mask's shape.
constexpr float kMaskAlphaClip = 0.01f;

// Positions are already in clip space, so elements with different transforms can share a draw
// call. The accumulated group opacity travels as its own float, which spares it from being rounded
// to byte steps along with the colour.
struct GpuVertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
    float alpha;
};
static_assert(sizeof(GpuVertex) == 24, "the vertex layout below assumes 24 bytes");

// Attribute locations as ui.vert declares them.
gfx::VertexLayout gpuVertexLayout() {
    using gfx::AttributeType;
    // The offsets work out as 0 for position, 8 for texture coordinates, 16 for the four colour
    // bytes and 20 for alpha, within a stride of 24.
    return {.stride = sizeof(GpuVertex),
            .attributes = {
                {0, 2, AttributeType::Float, offsetof(GpuVertex, x)},
                {1, 2, AttributeType::Float, offsetof(GpuVertex, u)},
                {2, 4, AttributeType::UnsignedByteFraction, offsetof(GpuVertex, r)},
                {3, 1, AttributeType::Float, offsetof(GpuVertex, alpha)},
            }};
}

// A mask's graphic is drawn twice: Write before its children marks its shape in the stencil, and
// Erase after them takes the mark away. Everything else is Test.
enum class StencilStep { Test, Write, Erase };

// One draw call: consecutive vertices sharing texture, material and clip state.
struct Command {
    int first = 0;
    int count = 0;
    unsigned texture = 0;
    const gfx::Material* material = nullptr;
    // The number of masks around the content for Test and Write; Erase uses one more, the depth
    // its own Write produced.
    int stencilRef = 0;
    StencilStep step = StencilStep::Test;
    bool colourWrite = true;
};

// Kept between frames: the GPU buffer and the CPU lists it is filled from
// keep their storage, so a frame like the last does not grow them again.
struct Objects {
    gfx::VertexBuffer buffer{gpuVertexLayout()};
    std::vector<GpuVertex> vertices;
    std::vector<Command> commands;
    std::shared_ptr<gfx::Shader> shader;
    std::shared_ptr<gfx::Texture> white;
    bool stencilWarned = false;
};

std::unique_ptr<Objects> gObjects;
// Remembers a failed compile, so later draws return at once instead of compiling and logging again
// every frame.
bool gShaderFailed = false;

// Builds the shared objects on first use and returns null when the shader cannot be compiled;
// callers then draw nothing.
Objects* objects() {
    if (gObjects)
        return gObjects.get();
    if (gShaderFailed)
        return nullptr;
    auto shader =
        gfx::Shader::compile(uiVertexSource(), {"shaders/ui.frag", detail::kUiFragmentSource});
    if (!shader) {
        gShaderFailed = true;
        log::error("[UiRenderer] The UI shader did not compile; UI is not drawn");
        return nullptr;
    }
    auto made = std::make_unique<Objects>();
    made->shader = std::move(shader);
    const gfx::Rgba8 white{255, 255, 255, 255};
    // Graphics without a texture sample this single white pixel, so they go through the same
    // shader as textured ones.
    made->white = gfx::Texture::create({.width = 1, .height = 1, .filter = gfx::Filter::Point},
                                       std::span<const gfx::Rgba8>(&white, 1));
    gObjects = std::move(made);
    return gObjects.get();
}

// Walks a canvas's tree in draw order and turns its graphics into vertices
// and commands.
class Batcher {
public:
    // Fills vertices and commands, which it empties first.
    Batcher(float screenWidth, float screenHeight, unsigned white, std::vector<GpuVertex>& vertices,
            std::vector<Command>& commands)
        : vertices(vertices),
          commands(commands),
          width_(screenWidth),
          height_(screenHeight),
          white_(white) {
        vertices.clear();
        commands.clear();
    }

    // Parents are recorded before their children and siblings in index order, so later items paint
    // over earlier ones. A node with neither a canvas nor a rectangle passes its parent's
    // placement through, while a nested canvas starts from its own root placement. Opacity
    // multiplies down the tree: a 0.5 group inside a 0.5 group gives 0.25.
    void visit(Node& node, const Placement& parent, float alpha, int maskDepth) {
        if (!node.isActiveSelf())
            return;
        Placement here = parent;
        if (const auto* canvas = node.getComponent<Canvas>())
            here = canvas->rootPlacement();
        else if (const auto* rect = node.getComponent<UiRect>())
            here = rect->placeIn(parent);
        if (const auto* group = node.getComponent<OpacityGroup>(); group && group->isEnabled())
            alpha *= group->alpha();
        if (alpha <= 0.0f)
            return;  // nothing below can show
        UiGraphic* graphic = nullptr;
        // Only the first enabled graphic on a node is drawn; further ones are ignored.
        for (UiGraphic* candidate : node.getComponents<UiGraphic>()) {
            if (candidate->isActiveAndEnabled()) {
                graphic = candidate;
                break;
            }
        }
        const auto* mask = node.getComponent<ClipMask>();
        // A mask without an enabled graphic has no shape to write, so its children keep the
        // current depth and are not clipped by it.
        const bool masking = graphic && mask && mask->isActiveAndEnabled();
        if (masking) {
            usesMasks_ = true;
            items_.push_back(
                {graphic, here, alpha, maskDepth, StencilStep::Write, mask->showsGraphic()});
        } else if (graphic) {
            items_.push_back({graphic, here, alpha, maskDepth, StencilStep::Test, true});
        }
        const int childDepth = masking ? maskDepth + 1 : maskDepth;
        for (std::size_t i = 0; i < node.childCount(); ++i)
            visit(node.child(i), here, alpha, childDepth);
        // Recorded after the whole subtree, with the same graphic and placement as the Write, so
        // the same shape is undone before the next sibling is drawn. A mask at depth 0 writes with
        // reference 0, its children test 1, and this erases with 1.
        if (masking)
            items_.push_back({graphic, here, alpha, maskDepth + 1, StencilStep::Erase, false});
    }

    // Builds every mesh, then hands textures filled meanwhile to the GPU, then
    // turns the meshes into vertices and commands. Building all meshes first
    // matters for text: a later text can grow a shared glyph atlas, which makes
    // an earlier one stale (the second pass lays it out again), and the atlas
    // must reach the GPU before any of them samples it.
    void batch() {
        for (int pass = 0; pass < 2; ++pass) {
            for (const Item& item : items_)
                item.graphic->meshFor(item.placed.rect);
        }
        for (const Item& item : items_)
            item.graphic->syncTexture();
        for (const Item& item : items_)
            emit(*item.graphic, item.placed, item.alpha, item.ref, item.step, item.colourWrite);
    }

    // These refer to the shared lists, so the result outlives the batcher and the storage is
    // reused by the next draw.
    std::vector<GpuVertex>& vertices;
    std::vector<Command>& commands;
    DrawStats stats;
    bool usesMasks() const { return usesMasks_; }

private:
    struct Item {
        UiGraphic* graphic;
        Placement placed;
        float alpha;
        int ref;
        StencilStep step;
        bool colourWrite;
    };

    void emit(UiGraphic& graphic, const Placement& placed, float alpha, int ref, StencilStep step,
              bool colourWrite) {
        const UiMesh& mesh = graphic.meshFor(placed.rect);
        // A mask's graphic is recorded twice but counted once.
        if (step != StencilStep::Erase)
            ++stats.graphics;
        if (mesh.empty())
            return;
        unsigned texture = white_;
        if (auto source = graphic.mainTexture()) {
            // A texture that yields no name yet leaves the white one in place.
            if (unsigned name = source->textureForSampling())
                texture = name;
        }
        const gfx::Material* material = graphic.material().get();
        const int first = static_cast<int>(vertices.size());
        const gfx::Rgba8 tint = graphic.tint();
        const bool tinted = tint != gfx::Rgba8{255, 255, 255, 255};
        const Affine2& m = placed.toScreen;
        // Maps screen pixels to the clip range -1..1: on a screen 1920 wide, x = 0 becomes -1, 960
        // becomes 0 and 1920 becomes 1.
        const float sx = 2.0f / width_, sy = 2.0f / height_;
        for (const UiVertex& v : mesh) {
            const Vec2 p = m.apply({v.x, v.y});
            gfx::Rgba8 c{v.r, v.g, v.b, v.a};
            if (tinted)
                c = multiply(c, tint);
            vertices.push_back(
                {p.x * sx - 1.0f, p.y * sy - 1.0f, v.u, v.v, c.r, c.g, c.b, c.a, alpha});
        }
        const int count = static_cast<int>(mesh.size());
        // Extends the previous command when nothing that needs a state change differs: a command
        // covering vertices 0 to 5 followed by a matching quad grows to a count of 12. Only the
        // last command is considered, since joining an earlier one would change the paint order.
        // Mask steps and graphics with a material always get their own command.
        if (!commands.empty() && step == StencilStep::Test && !material) {
            Command& last = commands.back();
            if (last.step == StencilStep::Test && !last.material && last.texture == texture &&
                last.stencilRef == ref && last.colourWrite == colourWrite &&
                last.first + last.count == first) {
                last.count += count;
                return;
            }
        }
        commands.push_back({first, count, texture, material, ref, step, colourWrite});
    }

    float width_;
    float height_;
    unsigned white_;
    bool usesMasks_ = false;
    std::vector<Item> items_;
};

gfx::StencilState stencilFor(const Command& command) {
    // Content outside every mask takes the default state, so it does not depend on stencil
    // contents.
    if (command.step == StencilStep::Test && command.stencilRef == 0)
        return {};
    switch (command.step) {
        case StencilStep::Test:
            return {gfx::StencilOp::Keep, command.stencilRef};
        case StencilStep::Write:
            return {gfx::StencilOp::Increment, command.stencilRef};
        case StencilStep::Erase:
            return {gfx::StencilOp::Decrement, command.stencilRef};
    }
    return {};
}

void setSampler(const gfx::Shader& shader, float alphaClip) {
    shader.setInt("_MainTex", 0);
    shader.setFloat("_AlphaClip", alphaClip);
}

}  // namespace

// Drops the GPU objects and lists; the next draw builds them again through objects().
void releaseRendererObjects() {
    if (!gObjects)
        return;
    gObjects.reset();
    gShaderFailed = false;
}

namespace detail {

DrawStats drawCanvasTree(Canvas& canvas) {
    Objects* gl = objects();
    if (!gl)
        return {};
    const ScreenSize screen = canvas.engine().screen();
    if (screen.width <= 0 || screen.height <= 0)
        return {};
    Batcher batcher(static_cast<float>(screen.width), static_cast<float>(screen.height),
                    gl->white ? gl->white->textureForSampling() : 0, gl->vertices, gl->commands);
    {
        // Building meshes and syncing textures may bind another framebuffer; this restores the
        // caller's target at the end of the block, before anything is drawn to it.
        gfx::ScopedFramebufferBinding keepTarget;
        batcher.visit(canvas.node(), canvas.rootPlacement(), 1.0f, 0);
        batcher.batch();
    }
    DrawStats stats = batcher.stats;
    stats.batches = static_cast<int>(gl->commands.size());
    stats.vertices = static_cast<int>(gl->vertices.size());
    if (gl->commands.empty())
        return stats;

    if (batcher.usesMasks()) {
        if (gfx::boundStencilBits() == 0 && !gl->stencilWarned) {
            log::warning("[UiRenderer] The target has no stencil buffer; masks do not clip");
            gl->stencilWarned = true;
        }
        // Depth counting starts from zero, so marks left by an earlier canvas must go first.
        // Canvases without masks skip the clear.
        gfx::clearStencil();
    }

    gfx::ScopedDrawState state(gfx::Blend::Alpha);
    gl->buffer.uploadVertices(std::span<const GpuVertex>(gl->vertices));

    // These two track which program is in use, so consecutive commands with the same material, or
    // with none, do not bind it again. Binding one side resets the other.
    const gfx::Material* boundMaterial = nullptr;
    bool defaultBound = false;
    for (const Command& command : gl->commands) {
        // Mask steps discard nearly transparent pixels, so a mask clips to its graphic's visible
        // shape rather than to its quads.
        const float alphaClip = command.step == StencilStep::Test ? 0.0f : kMaskAlphaClip;
        const gfx::Shader* shader = gl->shader.get();
        // A material that has no shader falls through to the default one.
        if (command.material && command.material->shader()) {
            if (boundMaterial != command.material) {
                command.material->apply(1);
                boundMaterial = command.material;
                defaultBound = false;
            }
            shader = command.material->shader().get();
        } else if (!defaultBound) {
            gl->shader->use();
            defaultBound = true;
            boundMaterial = nullptr;
        }
        // Set for every command, because one shader can serve both a mask step and ordinary
        // content, which need different clip values.
        setSampler(*shader, alphaClip);
        gfx::bindTextureForDraw(command.texture);
        state.setStencil(stencilFor(command));
        state.setColourWrite(command.colourWrite ? gfx::ColourWrite::On : gfx::ColourWrite::Off);
        gl->buffer.drawTriangles(command.first, command.count);
    }
    return stats;
}

}  // namespace detail

}  // namespace engine::ui
