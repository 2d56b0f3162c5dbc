#pragma once
// Vertices on the GPU for the engine's own draws (the UI's triangles): one
// buffer with its attribute layout, kept between frames and refilled when the
// geometry changes.
//
// Main thread only, with the window's GL context current. The GL objects are
// made on the first upload and go with the buffer or with release(); a
// released buffer makes them again on its next upload.

#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

namespace engine::gfx {

// How one attribute's components are stored: 32-bit floats, or bytes that
// reach the shader as fractions 0 to 1.
enum class AttributeType { Float, UnsignedByteFraction };

// One input of the vertex stage: "layout(location = N)" of the shader.
struct VertexAttribute {
    int location = 0;
    int components = 1;  // 1 to 4
    AttributeType type = AttributeType::Float;
    std::size_t offset = 0;  // bytes from the start of a vertex
};

struct VertexLayout {
    std::size_t stride = 0;  // bytes from one vertex to the next
    std::vector<VertexAttribute> attributes;
};

class VertexBuffer {
public:
    explicit VertexBuffer(VertexLayout layout) : layout_(std::move(layout)) {}
    ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    const VertexLayout& layout() const { return layout_; }
    // Vertices uploaded last (0 before the first upload and after release).
    int vertexCount() const { return count_; }

    // Replaces every vertex with these bytes, whole vertices of the layout's
    // stride; the GL objects stay, only their contents change.
    void upload(std::span<const std::byte> vertices);
    template <typename Vertex>
    void uploadVertices(std::span<const Vertex> vertices) {
        static_assert(std::is_trivially_copyable_v<Vertex>, "vertices are copied as bytes");
        upload(std::as_bytes(vertices));
    }

    // Draws count vertices from first as triangles, three each, with the
    // shader in use and the draw state set; a range past the uploaded
    // vertices is cut to them.
    void drawTriangles(int first, int count) const;

    // Frees the GL objects and keeps the layout.
    void release();

private:
    void create();
    VertexLayout layout_;
    unsigned vertexArray_ = 0;
    unsigned buffer_ = 0;
    int count_ = 0;
};

}  // namespace engine::gfx
