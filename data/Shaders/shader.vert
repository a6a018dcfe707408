#version 330 core
// Lit meshes: world-space position, normal and, for normal mapping, the
// tangent frame, handed to the fragment shader.

layout(location = 0) in vec3 VertexPosition;
layout(location = 1) in vec2 VertexUV;
layout(location = 2) in vec3 VertexNormal;
#ifdef NORMALMAPPING
layout(location = 3) in vec3 VertexTangent;
layout(location = 4) in vec3 VertexBitangent;
#endif

uniform mat4 MVP;
uniform mat4 ModelMatrix;
uniform mat4 NormalMatrix;

out vec3 Position;
out vec2 UV;
out vec3 Normal;
#ifdef NORMALMAPPING
out vec3 Tangent;
out vec3 Bitangent;
#endif

void main()
{
    gl_Position = MVP * vec4(VertexPosition, 1.0);
    Position = (ModelMatrix * vec4(VertexPosition, 1.0)).xyz;
    UV = VertexUV;
    Normal = (NormalMatrix * vec4(VertexNormal, 0.0)).xyz;
#ifdef NORMALMAPPING
    // Tangents lie in the surface, so they follow the model matrix itself.
    Tangent = (ModelMatrix * vec4(VertexTangent, 0.0)).xyz;
    Bitangent = (ModelMatrix * vec4(VertexBitangent, 0.0)).xyz;
#endif
}
