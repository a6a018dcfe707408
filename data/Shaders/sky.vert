#version 330 core
// The sky cube, centred on the eye by the renderer. Its depth is pinned just
// short of the far plane, so the sky stays behind everything else drawn up
// to nearly the far plane, while still passing the depth test against a
// cleared buffer.

layout(location = 0) in vec3 VertexPosition;

uniform mat4 MVP;

out vec3 Direction;

void main()
{
    Direction = VertexPosition;
    vec4 position = MVP * vec4(VertexPosition, 1.0);
    gl_Position = vec4(position.xy, position.w * 0.99999, position.w);
}
