#version 330 core
// Untextured lit meshes: the material colours alone.
#include "Lighting.glsl"

in vec3 Position;
in vec2 UV;
in vec3 Normal;

uniform vec4 matAmbient;
uniform vec4 matDiffuse;
uniform vec4 matSpecular;
uniform float Transparency;
uniform float a;

out vec4 FragmentColor;

void main()
{
    LightSum light = gatherLights(Position, normalize(Normal));
    vec3 color = light.ambient * matAmbient.rgb + light.diffuse * matDiffuse.rgb +
                 light.specular * matSpecular.rgb;
    FragmentColor = vec4(color, a);
}
