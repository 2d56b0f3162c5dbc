/*
 * Draws one canvas tree with OpenGL ES in painter's order. Batcher::visit queues the visible
 * graphics, batch turns them into one vertex array and a list of commands, and drawCanvasTree
 * uploads the array once and issues one draw call for each command. Masks nest by counting in the
 * stencil buffer: a mask's shape raises the count, its descendants draw where the count equals
 * their depth, and the shape is drawn again afterwards to lower it. The GL objects are shared by
 * all canvases and made on first use, so drawing and releasing both need the GL context current.
 */
#include "engine/ui/ui_renderer.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/gfx/material.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"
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

// Positions are already in clip space. Group opacity travels as a float of its own instead of
// being multiplied into the colour bytes, so it is not rounded to 1/255 steps.
struct GpuVertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
    float alpha;
};
static_assert(sizeof(GpuVertex) == 24, "the vertex layout below assumes 24 bytes");

// Test draws content inside the current masks, Write raises the stencil count over a mask's shape,
// and Erase lowers it again.
enum class StencilStep { Test, Write, Erase };

// One draw call: consecutive vertices sharing texture, material and clip state.
struct Command {
    int first = 0;
    int count = 0;
    GLuint texture = 0;
    // Borrowed, so the material must outlive the draw. Null selects the built-in shader.
    const gfx::Material* material = nullptr;
    // The stencil value a pixel must hold to be drawn: the number of enclosing masks, or one more
    // for Erase.
    int stencilRef = 0;
    StencilStep step = StencilStep::Test;
    bool colourWrite = true;
};

struct Objects {
    GLuint vao = 0;
    GLuint vbo = 0;
    std::shared_ptr<gfx::Shader> shader;
    std::shared_ptr<gfx::Texture> white;
    // Keeps the missing-stencil warning from being logged on every draw.
    bool stencilWarned = false;
};

std::unique_ptr<Objects> gObjects;
// Remembers a failed compile, so that later draws neither retry it nor log it again.
bool gShaderFailed = false;

// Builds the shared objects on the first call. They are published in gObjects only at the end, so
// a failed compile leaves nothing half made behind.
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
    // A single white texel serves graphics that have no texture, which lets them use the same
    // shader and batch with each other.
    made->white = gfx::Texture::create({.width = 1, .height = 1, .filter = gfx::Filter::Point},
                                       std::span<const gfx::Rgba8>(&white, 1));
    glGenVertexArrays(1, &made->vao);
    glGenBuffers(1, &made->vbo);
    // The vertex array records the attribute layout and the buffer each attribute reads, so this
    // setup is done once. It does not record the GL_ARRAY_BUFFER binding itself, which is why
    // drawing binds the buffer again to upload.
    glBindVertexArray(made->vao);
    glBindBuffer(GL_ARRAY_BUFFER, made->vbo);
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised, so a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, alpha)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    gObjects = std::move(made);
    return gObjects.get();
}

// Walks a canvas's tree in draw order and turns its graphics into vertices
// and commands.
class Batcher {
public:
    Batcher(float screenWidth, float screenHeight, GLuint white)
        : width_(screenWidth), height_(screenHeight), white_(white) {}

    // Queues a node before its children and siblings in order, so later items paint over earlier
    // ones. maskDepth is the number of active masks above this node.
    void visit(Node& node, const Placement& parent, float alpha, int maskDepth) {
        if (!node.isActiveSelf())
            return;
        // A node with neither canvas nor rectangle passes its parent's placement on. Handing
        // placements down spares each element a walk back up to the root.
        Placement here = parent;
        if (const auto* canvas = node.getComponent<Canvas>())
            here = canvas->rootPlacement();
        else if (const auto* rect = node.getComponent<UiRect>())
            here = rect->placeIn(parent);
        // Opacities multiply down the tree: 0.5 inside 0.5 gives 0.25.
        if (const auto* group = node.getComponent<OpacityGroup>(); group && group->isEnabled())
            alpha *= group->alpha();
        // Leaving here comes before a mask queues its Write, so no step is left without its Erase.
        if (alpha <= 0.0f)
            return;  // nothing below can show
        UiGraphic* graphic = nullptr;
        for (UiGraphic* candidate : node.getComponents<UiGraphic>()) {
            if (candidate->isActiveAndEnabled()) {
                graphic = candidate;
                break;
            }
        }
        const auto* mask = node.getComponent<ClipMask>();
        // The graphic supplies the mask's shape, so a mask without an enabled graphic clips
        // nothing.
        const bool masking = graphic && mask && mask->isActiveAndEnabled();
        if (masking) {
            // Write tests for the outer depth, so a nested mask marks only pixels inside the masks
            // around it. When the graphic is not to be shown, its shape still goes to the stencil
            // with colour writes off.
            usesMasks_ = true;
            items_.push_back(
                {graphic, here, alpha, maskDepth, StencilStep::Write, mask->showsGraphic()});
        } else if (graphic) {
            items_.push_back({graphic, here, alpha, maskDepth, StencilStep::Test, true});
        }
        const int childDepth = masking ? maskDepth + 1 : maskDepth;
        for (std::size_t i = 0; i < node.childCount(); ++i)
            visit(node.child(i), here, alpha, childDepth);
        // Must come after all children. For an outermost mask the count goes from 0 to 1, the
        // children test for 1, and this brings it back to 0 so that later siblings are not clipped
        // by it.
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

    std::vector<GpuVertex> vertices;
    std::vector<Command> commands;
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
        // Erase repeats a graphic that Write has already counted.
        if (step != StencilStep::Erase)
            ++stats.graphics;
        if (mesh.empty())
            return;
        // The white texture remains in use when the graphic has no texture or its texture yields
        // no GL name.
        GLuint texture = white_;
        if (auto source = graphic.mainTexture()) {
            if (GLuint name = source->textureForSampling())
                texture = name;
        }
        const gfx::Material* material = graphic.material().get();
        const int first = static_cast<int>(vertices.size());
        const gfx::Rgba8 tint = graphic.tint();
        const bool tinted = tint != gfx::Rgba8{255, 255, 255, 255};
        const Affine2& m = placed.toScreen;
        // Maps pixels to clip space: on a screen 800 wide, 0 becomes -1, 400 becomes 0 and 800
        // becomes 1. Both spaces have y going up, so nothing is flipped.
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
        // Merges only with the last command, which keeps the paint order: textures A, B, A make
        // three commands, while A, A, B make two. Mask steps and graphics with a material get
        // commands of their own.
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
    GLuint white_;
    bool usesMasks_ = false;
    std::vector<Item> items_;
};

void applyStencil(const Command& command) {
    // Outside all masks no test is needed, so a canvas without masks draws on a target that has no
    // stencil buffer.
    if (command.step == StencilStep::Test && command.stencilRef == 0) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    // EQUAL against the current depth also keeps overlapping triangles of one
    // mask from stepping a pixel twice.
    glStencilFunc(GL_EQUAL, command.stencilRef, 0xFF);
    // The count changes only where the stencil test passes, which is the third operation. A
    // fragment the shader discards leaves it alone, so transparent parts of a graphic can be cut
    // out of a mask's shape.
    switch (command.step) {
        case StencilStep::Test:
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            break;
        case StencilStep::Write:
            glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
            break;
        case StencilStep::Erase:
            glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
            break;
    }
}

// The shader's program must be current, since glUniform calls write to the program in use. A
// shader lacking either uniform is simply not given it.
void setSampler(const gfx::Shader& shader, float alphaClip) {
    const auto& uniforms = shader.uniforms();
    if (auto it = uniforms.find("_MainTex"); it != uniforms.end())
        glUniform1i(it->second.location, 0);
    if (auto it = uniforms.find("_AlphaClip"); it != uniforms.end())
        glUniform1f(it->second.location, alphaClip);
}

}  // namespace

// The GL names are deleted before the struct holding them is reset. A later draw builds everything
// again.
void releaseRendererObjects() {
    if (!gObjects)
        return;
    glDeleteBuffers(1, &gObjects->vbo);
    glDeleteVertexArrays(1, &gObjects->vao);
    gObjects.reset();
    gShaderFailed = false;
}

namespace detail {

DrawStats drawCanvasTree(Canvas& canvas) {
    Objects* gl = objects();
    if (!gl)
        return {};
    // Batcher divides by both dimensions, so an empty screen has to stop here.
    const ScreenSize screen = canvas.engine().screen();
    if (screen.width <= 0 || screen.height <= 0)
        return {};
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    Batcher batcher(static_cast<float>(screen.width), static_cast<float>(screen.height),
                    gl->white ? gl->white->textureForSampling() : 0);
    batcher.visit(canvas.node(), canvas.rootPlacement(), 1.0f, 0);
    batcher.batch();
    // Sampling a released render target makes it again and binds its framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    DrawStats stats = batcher.stats;
    stats.batches = static_cast<int>(batcher.commands.size());
    stats.vertices = static_cast<int>(batcher.vertices.size());
    if (batcher.commands.empty())
        return stats;

    if (batcher.usesMasks()) {
        GLint stencilBits = 0;
        // The default framebuffer reports its stencil size as context state, an offscreen target
        // through its attachment.
        if (framebuffer == 0) {
            glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
        } else {
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                                  GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                                  &stencilBits);
        }
        if (stencilBits == 0 && !gl->stencilWarned) {
            log::warning("[UiRenderer] The target has no stencil buffer; masks do not clip");
            gl->stencilWarned = true;
        }
        // The write mask is set before clearing because glClear obeys it. Zero is the count
        // outside any mask.
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
    }

    // Order alone decides what is on top, so depth testing must be off. Culling would drop
    // elements mirrored by a negative scale, whose triangles wind the other way.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that the target gathers coverage: drawing 0.5 over a
    // clear target leaves 0.5, where GL_SRC_ALPHA would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(gl->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl->vbo);
    // Replaces the whole store each time, which lets the driver supply new memory instead of
    // waiting for earlier draws that still read the old one.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(batcher.vertices.size() * sizeof(GpuVertex)),
                 batcher.vertices.data(), GL_STREAM_DRAW);

    // These two track what is bound, so runs of commands with the same material or the built-in
    // shader do not bind it again. Setting one clears the other.
    const gfx::Material* boundMaterial = nullptr;
    bool defaultBound = false;
    for (const Command& command : batcher.commands) {
        // Write and Erase use the same threshold so that they cover the same pixels. A difference
        // would leave counts behind and clip later elements wrongly.
        const float alphaClip = command.step == StencilStep::Test ? 0.0f : kMaskAlphaClip;
        const gfx::Shader* shader = gl->shader.get();
        if (command.material && command.material->shader()) {
            if (boundMaterial != command.material) {
                command.material->apply(1);
                boundMaterial = command.material;
                defaultBound = false;
            }
            shader = command.material->shader().get();
        } else if (!defaultBound) {
            glUseProgram(gl->shader->program());
            defaultBound = true;
            boundMaterial = nullptr;
        }
        // Set for every command, since the threshold can change while the program stays the same.
        setSampler(*shader, alphaClip);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, command.texture);
        // Unbinds any sampler object from unit 0, which would otherwise override the texture's own
        // filter and wrap settings.
        glBindSampler(0, 0);
        applyStencil(command);
        const GLboolean write = command.colourWrite ? GL_TRUE : GL_FALSE;
        glColorMask(write, write, write, write);
        glDrawArrays(GL_TRIANGLES, command.first, command.count);
    }

    // The last command may have had colour writes off, and the colour mask would also block a
    // later glClear.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Sets fixed values and does not restore what the caller had; depth testing, culling and the
    // scissor test stay off.
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    return stats;
}

}  // namespace detail

}  // namespace engine::ui
