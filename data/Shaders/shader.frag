#version 330 core
// Textured lit meshes. The variants differ by the regions kept: normal
// mapping, alpha test (cut-out, also the trees) and transparency. MIRROR is
// a mirror's glass, which shows its picture tinted by the diffuse colour and
// is not lit again.
#include "Lighting.glsl"

in vec3 Position;
in vec2 UV;
in vec3 Normal;
#ifdef NORMALMAPPING
in vec3 Tangent;
in vec3 Bitangent;
uniform sampler2D NormalmapTexture;
#endif

uniform sampler2D Texture;
uniform sampler2D AlphaTexture;
// Set by the renderer: whether AlphaTexture is bound for this mesh. Without
// one the cut-out and see-through amount come from the texture's own alpha.
uniform int UseAlphaTexture;

uniform vec4 matAmbient;
uniform vec4 matDiffuse;
uniform vec4 matSpecular;
uniform float Transparency;
uniform float a;

out vec4 FragmentColor;

// Coverage of this fragment: the texture's alpha, times the alpha texture
// (a grey mask: white keeps, black cuts) when there is one.
float coverage(vec4 texColor)
{
    float alpha = texColor.a;
    if (UseAlphaTexture != 0)
    {
        vec4 mask = texture(AlphaTexture, UV);
        alpha *= mask.r * mask.a;
    }
    return alpha;
}

void main()
{
    vec4 texColor = texture(Texture, UV);
#ifdef MIRROR
    FragmentColor = vec4(texColor.rgb * matDiffuse.rgb, 1.0);
    return;
#endif
    float alpha = 1.0;
#ifdef ALPHA_TEST
    if (coverage(texColor) < 0.5)
        discard;
#endif
#ifdef TRANSPARENCY
    alpha = coverage(texColor) * (1.0 - Transparency);
#endif

    vec3 normal = normalize(Normal);
#ifdef NORMALMAPPING
    // Without tangents (a mesh the generator could not give them) the
    // vertex normal stands.
    if (dot(Tangent, Tangent) > 0.000001 && dot(Bitangent, Bitangent) > 0.000001)
    {
        vec3 mapped = texture(NormalmapTexture, UV).rgb * 2.0 - 1.0;
        normal = normalize(normalize(Tangent) * mapped.x + normalize(Bitangent) * mapped.y + normal * mapped.z);
    }
#endif

    LightSum light = gatherLights(Position, normal);
    vec3 color = texColor.rgb * (light.ambient * matAmbient.rgb + light.diffuse * matDiffuse.rgb) +
                 light.specular * matSpecular.rgb;
    FragmentColor = vec4(color, alpha * a);
}
