#version 330 core
// Foliage swaying in the wind. The wind vector d moves each vertex in the
// model's own frame by an amount that grows with the square of its height
// above the model's origin, so the trunk's foot stays put and the crown
// swings most.

layout(location = 0) in vec3 VertexPosition;
layout(location = 1) in vec2 VertexUV;
layout(location = 2) in vec3 VertexNormal;

uniform mat4 MVP;
uniform mat4 ModelMatrix;
uniform mat4 NormalMatrix;
uniform vec3 CameraPositionWorldspace;
uniform vec3 d;

out vec3 Position;
out vec2 UV;
out vec3 Normal;

// A ten-metre tree's crown moves half a metre per unit of wind.
const float SWAY_PER_SQUARED_METRE = 0.005;

void main()
{
    float height = max(VertexPosition.y, 0.0);
    vec3 swayed = VertexPosition + d * (SWAY_PER_SQUARED_METRE * height * height);

    gl_Position = MVP * vec4(swayed, 1.0);
    Position = (ModelMatrix * vec4(swayed, 1.0)).xyz;
    UV = VertexUV;

    // Leaves are thin cards seen from either side: turn the normal towards
    // the viewer so the side in view is the lit one.
    vec3 normal = (NormalMatrix * vec4(VertexNormal, 0.0)).xyz;
    if (dot(normal, CameraPositionWorldspace - Position) < 0.0)
        normal = -normal;
    Normal = normal;
}
