/*
 * Keeps one vertex array and one buffer on the GPU, made by the first upload and reused until
 * release. create records the attribute layout in the vertex array, upload replaces the contents
 * and derives the vertex count, and drawTriangles cuts its range to that count. A non-zero
 * vertexArray_ stands for both objects, so the methods test it alone.
 */
#include "engine/gfx/vertex_buffer.h"

#include <algorithm>

#include "engine/gfx/gl.h"

namespace engine::gfx {

VertexBuffer::~VertexBuffer() {
    release();
}

void VertexBuffer::create() {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vertexArray_);
    // Each pointer call below stores the buffer bound at that moment in the vertex array, so this
    // bind must come first.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const auto stride = static_cast<GLsizei>(layout_.stride);
    for (const VertexAttribute& attribute : layout_.attributes) {
        const auto location = static_cast<GLuint>(attribute.location);
        const bool bytes = attribute.type == AttributeType::UnsignedByteFraction;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, attribute.components, bytes ? GL_UNSIGNED_BYTE : GL_FLOAT,
                              bytes ? GL_TRUE : GL_FALSE, stride,
                              reinterpret_cast<const void*>(attribute.offset));
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void VertexBuffer::upload(std::span<const std::byte> vertices) {
    if (!vertexArray_)
        create();
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // New storage each time: a draw still reading the old contents does not
    // make this wait for it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size()), vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    count_ = layout_.stride ? static_cast<int>(vertices.size() / layout_.stride) : 0;
    detail::debugCheck("VertexBuffer::upload");
}

void VertexBuffer::drawTriangles(int first, int count) const {
    first = std::max(first, 0);
    // With 6 vertices, first 3 and count 9 draw 3; first 8 leaves -2 and draws nothing.
    count = std::min(count, count_ - first);
    if (!vertexArray_ || count <= 0)
        return;
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_TRIANGLES, first, count);
}

void VertexBuffer::release() {
    if (!vertexArray_)
        return;
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    buffer_ = 0;
    vertexArray_ = 0;
    count_ = 0;
}

}  // namespace engine::gfx
