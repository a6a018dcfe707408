#version 330 core
// GUI quads in window pixels: VerticesTransformMatrix already holds the
// orthographic projection.

layout(location = 0) in vec3 VertexPosition;
layout(location = 1) in vec2 VertexUV;

uniform mat4 VerticesTransformMatrix;
uniform mat4 TexCoordTransformMatrix;

out vec2 UV;

void main()
{
    gl_Position = VerticesTransformMatrix * vec4(VertexPosition, 1.0);
    UV = (TexCoordTransformMatrix * vec4(VertexUV, 0.0, 1.0)).xy;
}
